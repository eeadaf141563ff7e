// Commands as messages show them: their words, and the bytes of a line made safe to print.
#include "script/command.h"

#include <charconv>
#include <system_error>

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

// The list was checked by the parser: each integer is there and fits.
bool PointReader::nextInteger(std::int32_t& value) {
    const std::size_t start = rest_.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(rest_.data() + start, rest_.data() + rest_.size(), value);
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return error == std::errc{};
}

}  // namespace scn
