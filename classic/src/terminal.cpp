// The classic layer's terminal: no echo and no line editing while the program reads its keys, its own settings back
// after.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "core/terminal_guard.h"
#include "graph_p.h"

namespace hc27dem::classic {
namespace {

struct Terminal {
    bool raw = false;
    termios own{};  // the settings it had, put back by restoreTerminal
};

Terminal& terminal() {
    static Terminal theTerminal;
    return theTerminal;
}

// A job in the background that changed its terminal would be stopped for it
// (SIGTTOU); a terminal that is not the process's own has no foreground.
bool inTheForeground() {
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == -1 || foreground == getpgrp();
}

void restoreAtExit() { restoreTerminal(); }

}  // namespace

// Each key as it is pressed, not echoed, Enter as 13 (CR) as the classic
// console gives it; Ctrl-C and Ctrl-\ still end the program, which puts the
// settings back first (core's signal handler). Keys typed before are kept.
void makeTerminalRaw() {
    Terminal& t = terminal();
    if (t.raw || isatty(STDIN_FILENO) == 0 || !inTheForeground()) return;
    termios own{};
    if (tcgetattr(STDIN_FILENO, &own) != 0) return;
    termios raw = own;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    scn::guardTerminalSettings(STDIN_FILENO, own);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        scn::releaseTerminalSettings();
        return;
    }
    t.own = own;
    t.raw = true;
    static bool exitHandled = false;
    if (!exitHandled) exitHandled = std::atexit(restoreAtExit) == 0;
}

void restoreTerminal() {
    Terminal& t = terminal();
    if (!t.raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &t.own);
    scn::releaseTerminalSettings();
    t.raw = false;
}

}  // namespace hc27dem::classic
