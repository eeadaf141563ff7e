// Tests of the classic layer's keyboard, in programs run as processes: keys from standard input, the frame limit, the
// terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/apng_reader.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::uint32_t kRed = 0xFFA80000u;
const std::uint32_t kBlack = 0xFF000000u;

// What standard input the program gets when nobody types.
enum class Idle { Closed, DevNull, Pipe };

struct IdleCase {
    const char* name;
    Idle input;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

// Both ends are closed on exec: the program gets only the read end, as its standard input.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    ~Pipe() {
        for (const int end : ends)
            if (end >= 0) ::close(end);
    }
};

class Keyboard : public ::testing::Test {
protected:
    hc::test::Exit run(const std::vector<std::string>& args, std::vector<std::string> env,
                       hc::test::ChildOptions options = {}) {
        options.workDir = folder_.path();
        env.push_back("HC27DEM_NAME=p");
        options.env = env;
        return hc::test::runProgram(CLASSIC_C_PROGRAM, args, options);
    }
    hc::test::TempFolder folder_{"classic_keyboard"};
};

class IdleInput : public Keyboard, public ::testing::WithParamInterface<IdleCase> {};

// The loop draws a bar a pixel further on each turn: its animation has a
// frame a turn, the same as scnplay writes for the file.
TEST_P(IdleInput, ALoopWaitingForAKeyEndsAtTheFrameLimit) {
    Pipe idle;
    hc::test::ChildOptions options;
    if (GetParam().input == Idle::Closed) options.beforeExec = [] { ::close(STDIN_FILENO); };
    if (GetParam().input == Idle::Pipe) options.beforeExec = [&] { ::dup2(idle.ends[0], STDIN_FILENO); };
    const hc::test::Exit exit = run({"loop"}, {"HC27DEM_FRAMES=5"}, options);
    ASSERT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.out, "5 27\n");
    EXPECT_EQ(exit.err, "");
    const std::string lines = hc::test::readFile(folder_ / "p.txt");
    std::size_t delays = 0;
    for (std::size_t at = 0; (at = lines.find("\ndelay 40\n", at)) != std::string::npos; ++at) ++delays;
    EXPECT_EQ(delays, 5u) << lines;
    EXPECT_TRUE(lines.ends_with("saveimg p.png\nsaveimg p.png\nsaveanim p-anim.png\n")) << lines;

    const hc::test::ApngFile own = hc::test::readApngFile(folder_ / "p-anim.png");
    ASSERT_TRUE(own.ok()) << own.error;
    ASSERT_EQ(own.frames.size(), 5u);
    for (std::size_t k = 0; k < own.frames.size(); ++k) {
        EXPECT_EQ(own.frames[k].image[15 * 64 + k], kRed) << "frame " << k;
        EXPECT_EQ(own.frames[k].image[15 * 64 + k + 4], kBlack) << "frame " << k;
        EXPECT_DOUBLE_EQ(own.frames[k].delayMs(), 40) << "frame " << k;
    }

    const fs::path again = folder_ / "again";
    fs::create_directory(again);
    const hc::test::Exit drawn =
        hc::test::runProgram(SCNPLAY_BIN, {"--output-dir", again.string(), (folder_ / "p.txt").string()});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    const hc::test::ApngFile replayed = hc::test::readApngFile(again / "p-anim.png");
    ASSERT_TRUE(replayed.ok()) << replayed.error;
    ASSERT_EQ(replayed.frames.size(), own.frames.size());
    for (std::size_t k = 0; k < own.frames.size(); ++k) {
        EXPECT_EQ(replayed.frames[k].image, own.frames[k].image) << "frame " << k;
        EXPECT_EQ(replayed.frames[k].delayMs(), own.frames[k].delayMs()) << "frame " << k;
    }
    EXPECT_EQ(hc::test::readFileBytes(again / "p-anim.png"), hc::test::readFileBytes(folder_ / "p-anim.png"));
    EXPECT_EQ(hc::test::readFileBytes(again / "p.png"), hc::test::readFileBytes(folder_ / "p.png"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, IdleInput,
                         ::testing::Values(IdleCase{"Closed", Idle::Closed}, IdleCase{"DevNull", Idle::DevNull},
                                           IdleCase{"IdlePipe", Idle::Pipe}),
                         [](const auto& info) { return std::string(info.param.name); });

// A loop with no delay counts its kbhit calls instead; HC27DEM_FRAMES is a
// plain number of frames, 0 to 100000, and anything else is said and gives 600.
TEST_F(Keyboard, TheFrameLimitIsHC27DEM_FRAMESOr600) {
    struct LimitCase {
        std::optional<std::string> asked;
        int turns;
        bool refused;
    };
    const LimitCase cases[] = {
        {std::nullopt, 600, false}, {"12", 12, false}, {"0", 0, false},       {"0007", 7, false},
        {"100000", 100000, false},  {"", 600, true},   {"100001", 600, true}, {"-1", 600, true},
        {"1e3", 600, true},         {" 5", 600, true}, {"5 ", 600, true},     {"9999999999999999999", 600, true},
    };
    for (const LimitCase& c : cases) {
        std::vector<std::string> env;
        if (c.asked) env.push_back("HC27DEM_FRAMES=" + *c.asked);
        const hc::test::Exit exit = run({"busy"}, env);
        const std::string shown = c.asked ? "'" + *c.asked + "'" : "unset";
        EXPECT_EQ(exit.code, 0) << shown << ": " << exit.err;
        EXPECT_EQ(exit.out, std::to_string(c.turns) + " 27\n") << shown;
        EXPECT_EQ(exit.err.find("HC27DEM_FRAMES") != std::string::npos, c.refused) << shown << ": " << exit.err;
        if (c.refused) {
            EXPECT_NE(exit.err.find("not a number of frames from 0 to 100000; kbhit reports a key after 600"),
                      std::string::npos)
                << exit.err;
        }
    }
}

// Each loop gets its frames: the count starts again once getch took the key.
TEST_F(Keyboard, EachLoopWaitingForAKeyGetsTheFrameLimit) {
    const hc::test::Exit exit = run({"twice"}, {"HC27DEM_FRAMES=3"});
    ASSERT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.out, "3 27\n3 27\n");
}

// One byte a key, in order, whatever the byte; at the input's end, Esc, every time.
TEST_F(Keyboard, KeysPipedInAreReadInOrderAndTheEndIsEsc) {
    struct KeysCase {
        std::string input;
        int count;
        std::string keys;
    };
    const KeysCase cases[] = {
        {"ab\x1bq\n", 7, "97 98 27 113 10 27 27"},
        {std::string("\0\xFF\r", 3), 4, "0 255 13 27"},
        {"", 2, "27 27"},
    };
    for (const KeysCase& c : cases) {
        hc::test::ChildOptions options;
        options.input = c.input;
        const hc::test::Exit exit = run({"keys", std::to_string(c.count)}, {}, options);
        EXPECT_EQ(exit.code, 0) << exit.err;
        EXPECT_EQ(exit.out, c.keys + "\n");
        EXPECT_EQ(exit.err, "");
    }
}

// A game's loop takes the keys as they come, a frame at a time (kbhit reads
// one ahead, getch gives it); once they are used up it goes on to the limit.
TEST_F(Keyboard, KeysPipedInPlayAGame) {
    struct PlayCase {
        std::string input;
        std::string keysThenPlaceAndFrames;
    };
    const PlayCase cases[] = {
        {"lhl\x1b", "108 104 108 27 1 3"},  // Esc stops the game after three frames
        {"lll", "108 108 108 27 3 4"},      // the input ends; the fourth frame is the limit
        {"", "27 0 4"},
    };
    for (const PlayCase& c : cases) {
        hc::test::ChildOptions options;
        options.input = c.input;
        const hc::test::Exit exit = run({"play"}, {"HC27DEM_FRAMES=4"}, options);
        EXPECT_EQ(exit.code, 0) << exit.err;
        EXPECT_EQ(exit.out, c.keysThenPlaceAndFrames + "\n") << c.input;
    }
}

// A terminal pair, the program's standard input on its terminal side.
struct Terminal {
    int master = -1;
    int terminal = -1;
    bool open() { return ::openpty(&master, &terminal, nullptr, nullptr, nullptr) == 0; }
    ~Terminal() {
        if (master >= 0) ::close(master);
        if (terminal >= 0) ::close(terminal);
    }
    termios settings() const {
        termios now{};
        ::tcgetattr(terminal, &now);
        return now;
    }
    bool raw() const { return (settings().c_lflag & (ICANON | ECHO)) == 0; }
    // What the terminal's side wrote to it (its echo) and nobody read yet.
    std::string written() const {
        std::string bytes;
        char buffer[256];
        const int flags = ::fcntl(master, F_GETFL);
        ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
        ::fcntl(master, F_SETFL, flags);
        return bytes;
    }
};

bool within(std::chrono::milliseconds time, const std::function<bool()>& done) {
    for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

// True once the child has ended; it is left for runProgram to reap.
bool ended(pid_t child) {
    siginfo_t info{};
    return ::waitid(P_PID, child, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Keys typed at the program come one at a time, with no line end to wait
// for, unechoed, Enter as CR (13) as at the classic console; the program's
// exit leaves the terminal as it found it.
TEST_F(Keyboard, AtATerminalKeysComeAsTypedWithoutEchoAndItsSettingsComeBack) {
    struct TypedCase {
        std::string typed;
        int count;
        std::string keys;
    };
    // Backspace (127) is a key, not an edit of the line.
    const TypedCase cases[] = {{"ab", 2, "97 98"}, {"\r", 1, "13"}, {"x\x7F", 2, "120 127"}};
    for (const TypedCase& c : cases) {
        Terminal terminal;
        if (!terminal.open()) GTEST_SKIP() << "no pseudo-terminal to be had (openpty failed)";
        const termios before = terminal.settings();
        hc::test::ChildOptions options;
        options.beforeExec = [&] { ::dup2(terminal.terminal, STDIN_FILENO); };
        bool wasRaw = false;
        options.whileRunning = [&](pid_t child) {
            wasRaw = within(10s, [&] { return terminal.raw(); });
            EXPECT_EQ(::write(terminal.master, c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
            if (!within(10s, [&] { return ended(child); })) ::kill(child, SIGKILL);
        };
        const hc::test::Exit exit = run({"keys", std::to_string(c.count)}, {}, options);
        EXPECT_TRUE(wasRaw);
        EXPECT_EQ(exit.code, 0) << exit.err << (exit.signal == SIGKILL ? "still waiting for its keys" : "");
        EXPECT_EQ(exit.out, c.keys + "\n");
        EXPECT_EQ(terminal.written(), "") << "echoed";
        const termios after = terminal.settings();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
    }
}

// The usual signals that end a program, and a crash, put the settings back first.
TEST_F(Keyboard, ASignalThatEndsTheProgramLeavesTheTerminalAsItWas) {
    struct SignalCase {
        int signal;
        const char* mode;  // "keys" waits for keys; "crash" aborts once it has one
    };
    const SignalCase cases[] = {
        {SIGINT, "keys"}, {SIGTERM, "keys"}, {SIGHUP, "keys"}, {SIGQUIT, "keys"}, {SIGABRT, "crash"}};
    for (const SignalCase& c : cases) {
        Terminal terminal;
        if (!terminal.open()) GTEST_SKIP() << "no pseudo-terminal to be had (openpty failed)";
        const termios before = terminal.settings();
        hc::test::ChildOptions options;
        options.beforeExec = [&] {
            ::dup2(terminal.terminal, STDIN_FILENO);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
        };
        bool wasRaw = false;
        options.whileRunning = [&](pid_t child) {
            wasRaw = within(10s, [&] { return terminal.raw(); });
            if (c.signal == SIGABRT) ::write(terminal.master, "x", 1);
            else ::kill(child, c.signal);
            if (!within(10s, [&] { return ended(child); })) ::kill(child, SIGKILL);
        };
        const hc::test::Exit exit = run({c.mode, "2"}, {}, options);
        EXPECT_TRUE(wasRaw) << strsignal(c.signal);
        EXPECT_EQ(exit.signal, c.signal) << strsignal(c.signal) << ": " << exit.err;
        const termios after = terminal.settings();
        EXPECT_EQ(after.c_lflag, before.c_lflag) << strsignal(c.signal);
        EXPECT_EQ(after.c_iflag, before.c_iflag) << strsignal(c.signal);
    }
}

}  // namespace
