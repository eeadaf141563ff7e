// Commands as messages show them: their words, and the bytes of a line made safe to print.
#include "script/command.h"

#include <cstdint>

#include "script/syntax_p.h"

namespace scn {

std::string printable(std::string_view bytes, std::size_t limit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

std::string_view commandWord(Op op) { return parsing::syntaxOf(op).word; }

// The list was checked by the parser: each integer is there, decimal, and
// within int32, so its digits (leading zeros aside) cannot overflow 64 bits.
bool PointReader::nextInteger(std::int32_t& value) {
    const char* p = rest_.data();
    const char* const end = p + rest_.size();
    while (p != end && *p == ' ') ++p;
    if (p == end) return false;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::int64_t magnitude = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) magnitude = magnitude * 10 + (*p - '0');
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    rest_ = std::string_view(p, static_cast<std::size_t>(end - p));
    return true;
}

}  // namespace scn
