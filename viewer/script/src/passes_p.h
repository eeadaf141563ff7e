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

// The quick pass over a line not yet cut from the reader's bytes, from `p`
// with `end` the end of those bytes (at least kQuickMinLine of them): when
// the line there is good, has no text field, and ends (at an LF, or a CR
// and an LF, as the reader cuts lines) before `end`, returns where its LF
// is, `out` holding what parseQuickly would give for the line; else
// nullptr, and `out` is unspecified. Spares a good line the reader's search
// for its end, which the fields find as they are read.
const char* parseQuicklyInChunk(const char* p, const char* end, Command& out);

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
