// The classic layer's keyboard: keys from standard input, one byte a key, and the frame limit that ends loops nobody
// types at.
//
// A program that animates until a key comes (while (!kbhit()) { ...;
// delay(50); }) would never end where no key ever comes: an idle pipe, a
// closed input, a terminal nobody types at. So the loop's turns are counted
// as frames (each delay, and each kbhit that found no key with no delay
// since the kbhit before), and once HC27DEM_FRAMES of them have passed,
// kbhit reports a key, which getch gives as Esc; then the count starts
// again, for the program's next loop.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "graph_p.h"

namespace hc27dem::classic {
namespace {

constexpr int kEsc = 27;

// Whether standard input was open when the program started. Once closed,
// its number goes to the next file the program (or the layer) opens, which
// is no keyboard.
const bool inputOpenAtStart = fcntl(STDIN_FILENO, F_GETFD) != -1;

struct Keyboard {
    int ahead = -1;           // the byte kbhit read, for the next getch; -1 none
    bool limitKey = false;    // kbhit reported the frame limit's key, which getch has not taken yet
    std::int64_t frames = 0;  // the loop's turns since the count started, held to the limit
    std::int64_t limit = -1;  // HC27DEM_FRAMES; -1 until read
    bool idlePolled = false;  // kbhit found no key since the last delay
};

Keyboard& keyboard() {
    static Keyboard theKeyboard;
    return theKeyboard;
}

// HC27DEM_FRAMES when it is a number of frames the viewer can keep, said on
// standard error and the default otherwise.
std::int64_t limitFromEnvironment() {
    const char* asked = std::getenv("HC27DEM_FRAMES");
    if (asked == nullptr) return kDefaultFrameLimit;
    const std::string_view digits = asked;
    std::int64_t value = 0;
    bool good = !digits.empty() && digits.size() <= 6;
    for (const char c : digits) {
        good = good && c >= '0' && c <= '9';
        if (good) value = 10 * value + (c - '0');
    }
    if (good && value <= kMostFrameLimit) return value;
    std::fprintf(stderr,
                 "%s: HC27DEM_FRAMES '%s' is not a number of frames from 0 to %d; kbhit reports a key after %d "
                 "frames instead\n",
                 program_invocation_short_name, shown(digits).c_str(), kMostFrameLimit, kDefaultFrameLimit);
    return kDefaultFrameLimit;
}

std::int64_t frameLimit() {
    Keyboard& k = keyboard();
    if (k.limit < 0) k.limit = limitFromEnvironment();
    return k.limit;
}

void restartCount() {
    Keyboard& k = keyboard();
    k.frames = 0;
    k.idlePolled = false;
    k.limitKey = false;
}

enum class Input { Key, None, End };  // a byte read, none waiting yet, no more to come

// One byte of standard input: one already waiting, or (`wait`) once one
// comes. A read that fails is the input's end, as a closed one is.
Input readByte(bool wait, unsigned char& byte) {
    if (!inputOpenAtStart) return Input::End;
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, wait ? -1 : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (input.revents & POLLNVAL) != 0) return Input::End;
        if (ready == 0) return Input::None;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1) return Input::Key;
        if (got == 0) return Input::End;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Input::End;
        if (!wait) return Input::None;
    }
}

}  // namespace

void countFrame() {
    Keyboard& k = keyboard();
    if (k.frames < frameLimit()) ++k.frames;
    k.idlePolled = false;
}

void startFrameCount() {
    keyboard().limit = limitFromEnvironment();
    restartCount();
}

bool keyWaiting() {
    Keyboard& k = keyboard();
    makeTerminalRaw();
    if (k.ahead >= 0 || k.limitKey) return true;
    unsigned char byte = 0;
    if (readByte(false, byte) == Input::Key) {
        k.ahead = byte;
        return true;
    }
    if (k.idlePolled) countFrame();  // a loop without delay: each turn is a frame
    k.idlePolled = true;
    k.limitKey = k.frames >= frameLimit();
    return k.limitKey;
}

// Keys waiting come first; past the frame limit none is waited for, and the
// key is Esc, as it is at the input's end.
int takeKey() {
    Keyboard& k = keyboard();
    makeTerminalRaw();
    if (k.ahead >= 0) {
        const int key = k.ahead;
        k.ahead = -1;
        return key;
    }
    unsigned char byte = 0;
    if (!k.limitKey && k.frames < frameLimit()) return readByte(true, byte) == Input::Key ? byte : kEsc;
    if (!k.limitKey && readByte(false, byte) == Input::Key) return byte;
    restartCount();
    return kEsc;
}

}  // namespace hc27dem::classic
