// Bytes from a command file as messages and reports show them: the UTF-8 sequence at a point, control bytes escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scn {

// The length (1 to 4) of the valid UTF-8 sequence at the start of `bytes`,
// with its code point in `code`; 0 when none starts there. The second
// byte's range depends on the first, which rules out overlong forms,
// surrogates and code points past U+10FFFF.
std::size_t utf8SequenceAt(std::string_view bytes, char32_t& code);

// At most `limit` of `bytes`, "..." after a cut, control bytes written as
// \xNN: safe to print in a message whatever the file held. 40 bytes keep a
// message on one line.
std::string printable(std::string_view bytes, std::size_t limit = 40);

}  // namespace scn
