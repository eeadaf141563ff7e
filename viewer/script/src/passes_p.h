// The two passes parseCommand is made of: the quick one for good lines, the careful one that names faults.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/status.h"

#include "command_p.h"

namespace scn::parsing {

// The lines the quick pass takes at all: at least kQuickMinLine bytes (every
// good line is longer), every integer written in at most kQuickMaxDigits
// digits, leading zeros included. It declines every other line, good or
// bad, and leaves it to the careful pass.
inline constexpr std::size_t kQuickMinLine = 8;
inline constexpr std::size_t kQuickMaxDigits = 8;

// True when the line is good; `out` then holds it. False when the line is
// bad or beyond what the quick pass takes; `out` is then unspecified.
bool parseQuickly(std::string_view line, Command& out);

// Parses any line and, when it is bad, says what is wrong with it, in the
// order the messages promise: the command word, the field count, then each
// field in turn.
Status parseCarefully(std::string_view line, Command& out);

// The careful pass's messages that its files share.

// `bytes` in single quotes, made printable, as every message quotes a line's words.
std::string quoted(std::string_view bytes);

// A tab at column `at` (from 0) where fields are separated by spaces.
Status tabBetweenFields(std::size_t at);

// The word at column `start` is no command: says what hides one in it, or
// which command it is a slip of (unknown_word.cpp).
Status unknownCommand(std::size_t start, std::string_view word);

}  // namespace scn::parsing
