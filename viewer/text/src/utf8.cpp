// UTF-8 text: decoding, the test for text that is very likely UTF-8, and UTF-8 for fontconfig.
#include <cstddef>

#include "core/shown_bytes.h"
#include "text/decode.h"

namespace scn {
namespace {

// Stands in for each byte that fails to decode and for each value that cannot be encoded.
constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(char32_t c, std::string& out) {
    // Surrogates and values past 0x10FFFF have no UTF-8 form; replacing them first keeps the
    // four-byte lead at 0xF4 or below.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // For example, U+20AC gives 0xE2, 0x82, 0xAC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

DecodedText decodeUtf8(std::string_view bytes) {
    DecodedText out;
    // Enough room for good: each pass takes at least one byte and adds one character.
    out.text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        std::size_t length = utf8SequenceAt(bytes, code);
        if (length == 0) {
            code = kReplacement;
            out.hadInvalidBytes = true;
            // Only one byte is dropped, so decoding tries again at the very next one and the loop
            // always moves on.
            length = 1;
        }
        out.text.push_back(code);
        bytes.remove_prefix(length);
    }
    return out;
}

bool looksMeantAsUtf8(std::string_view bytes) {
    // Asked first, so bytes that also read as GB2312 are refused even when they are valid UTF-8.
    if (readsAsGb2312(bytes)) return false;
    bool multiByte = false;
    while (!bytes.empty()) {
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(bytes, code);
        if (length == 0) return false;
        multiByte = multiByte || length > 1;
        bytes.remove_prefix(length);
    }
    // Empty or pure ASCII input gives false: nothing in it tells UTF-8 apart.
    return multiByte;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    // A lower bound: characters from 0x80 up take two to four bytes, and the string grows for
    // them.
    out.reserve(text.size());
    for (const char32_t c : text) appendUtf8(c, out);
    return out;
}

}  // namespace scn
