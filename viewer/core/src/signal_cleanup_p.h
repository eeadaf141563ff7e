// Temporary files removed when SIGINT, SIGTERM or SIGHUP ends the process (private to core).
#pragma once

#include <string_view>

namespace scn {

// Registers the file `name` in the folder `folder` (a descriptor kept open
// until released) for removal if one of those signals arrives; returns a
// ticket for releaseTemporaryName, or -1 when kMaxGuardedNames names are
// already held (that file then goes unguarded) or the name is too long.
//
// On the first call the handler is installed for each of the three signals
// whose action is still the default one; a signal the process ignores, or
// handles itself, is left alone. The handler removes every registered name,
// then restores the default action and raises the signal again, so that the
// process ends by it, as its parent expects. Outside a save nothing is
// registered, and the handler only passes the signal on. The same handler
// puts back a terminal's settings (core/terminal_guard.h), and is installed
// for a few more signals once a terminal is guarded, where it removes the
// registered names too.
int guardTemporaryName(int folder, std::string_view name);

// Forgets the name: called after the file was renamed into place or removed.
void releaseTemporaryName(int ticket);

inline constexpr int kMaxGuardedNames = 64;

}  // namespace scn
