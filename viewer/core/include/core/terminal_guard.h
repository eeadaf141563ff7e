// A terminal's own settings, put back when a signal ends the process while a program has changed them.
#pragma once

#include <termios.h>

namespace scn {

// Keeps `own`, the settings of the terminal open as `fd`, to be put back
// (tcsetattr, TCSANOW) if SIGINT, SIGTERM, SIGHUP or SIGQUIT, or a crash
// (SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL), ends the process before
// releaseTerminalSettings. The handler is the one that removes temporary
// files (atomic_file.h), installed for each of those signals whose action
// is still the default one, and the process then ends by the signal as it
// would have. One terminal at a time: a second call replaces the first.
void guardTerminalSettings(int fd, const termios& own);

// Forgets them: called once the caller has put them back itself.
void releaseTerminalSettings();

}  // namespace scn
