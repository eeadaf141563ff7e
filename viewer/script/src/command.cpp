// Commands as messages show them: their words, and the bytes of a line made safe to print.
#include "command_p.h"

#include <cstdint>

#include "syntax_p.h"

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

}  // namespace scn
