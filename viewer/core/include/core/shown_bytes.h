// Bytes from a command file as messages and reports show them: the UTF-8 sequence at a point, control bytes escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scn {

// The length (1 to 4) of the valid UTF-8 sequence at the start of `bytes`,
// with its code point in `code`; 0 when none starts there. The second
// byte's range depends on the first, which rules out overlong forms,
// surrogates and code points past U+10FFFF. Inline: the text decoder asks
// it of every character it reads.
inline std::size_t utf8SequenceAt(std::string_view bytes, char32_t& code) {
    if (bytes.empty()) return 0;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the second byte's range
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (at(i) & 0x3F);
    }
    return length;
}

// At most `limit` of `bytes`, "..." after a cut, control bytes written as
// \xNN: safe to print in a message whatever the file held. 40 bytes keep a
// message on one line.
std::string printable(std::string_view bytes, std::size_t limit = 40);

}  // namespace scn
