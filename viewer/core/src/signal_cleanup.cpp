// What a signal must not leave behind: temporary names, and a terminal's changed settings, in slots a handler can read.
#include "signal_cleanup_p.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "core/terminal_guard.h"

namespace scn {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// A terminal left without echo is as bad after Ctrl-\ (SIGQUIT) or a crash.
constexpr int kTerminalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// A slot goes free -> filling (its owner writes the name) -> armed; the
// owner takes it back from armed to free, or the handler from armed to
// taken, so that the two never use one name at once. The handler only loads
// and swaps lock-free atomics and calls unlinkat, sigaction and raise, all
// async-signal-safe.
enum SlotState : int { kFree, kFilling, kArmed, kTaken };
static_assert(std::atomic<int>::is_always_lock_free);

struct Slot {
    std::atomic<int> state{kFree};
    int folder = -1;
    char name[64] = {};
};

std::array<Slot, kMaxGuardedNames> slots;

struct TerminalSlot {
    std::atomic<int> state{kFree};
    int fd = -1;
    termios own{};
};

TerminalSlot terminal;

extern "C" void cleanUpAndPassOn(int signal) {
    for (Slot& slot : slots) {
        int armed = kArmed;
        if (slot.state.compare_exchange_strong(armed, kTaken, std::memory_order_acquire)) {
            ::unlinkat(slot.folder, slot.name, 0);
        }
    }
    int armed = kArmed;
    if (terminal.state.compare_exchange_strong(armed, kTaken, std::memory_order_acquire))
        ::tcsetattr(terminal.fd, TCSANOW, &terminal.own);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    // Blocked while this handler runs: it ends the process on return.
    ::raise(signal);
}

// Our handler goes only where the action is still the default one (which
// also leaves a signal alone that has it already).
template <std::size_t N>
void installHandlers(const int (&signals)[N]) {
    for (const int signal : signals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = cleanUpAndPassOn;
        // No second of the signals interrupts the handler while it runs.
        sigemptyset(&cleanup.sa_mask);
        for (const int other : kTerminalSignals) sigaddset(&cleanup.sa_mask, other);
        ::sigaction(signal, &cleanup, nullptr);
    }
}

}  // namespace

int guardTemporaryName(int folder, std::string_view name) {
    static std::once_flag installed;
    std::call_once(installed, [] { installHandlers(kSignals); });
    if (name.size() >= sizeof(Slot::name)) return -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kFilling, std::memory_order_acquire)) continue;
        slot.folder = folder;
        std::memcpy(slot.name, name.data(), name.size());
        slot.name[name.size()] = '\0';
        slot.state.store(kArmed, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

// A slot the handler has taken stays taken: the process is ending.
void releaseTemporaryName(int ticket) {
    if (ticket < 0) return;
    int armed = kArmed;
    slots[static_cast<std::size_t>(ticket)].state.compare_exchange_strong(armed, kFree, std::memory_order_release);
}

void guardTerminalSettings(int fd, const termios& own) {
    static std::once_flag installed;
    std::call_once(installed, [] { installHandlers(kTerminalSignals); });
    releaseTerminalSettings();
    int free = kFree;
    if (!terminal.state.compare_exchange_strong(free, kFilling, std::memory_order_acquire)) return;
    terminal.fd = fd;
    terminal.own = own;
    terminal.state.store(kArmed, std::memory_order_release);
}

void releaseTerminalSettings() {
    int armed = kArmed;
    terminal.state.compare_exchange_strong(armed, kFree, std::memory_order_release);
}

}  // namespace scn
