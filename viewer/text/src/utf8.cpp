// UTF-8 text: decoding, the test for text that is very likely UTF-8, and UTF-8 for fontconfig.
#include <cstddef>

#include "text/decode.h"

namespace scn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid sequence at the start of `bytes` (1 to 4), and its
// code point; 0 when no valid sequence starts there. The second byte's range
// depends on the first, which rules out overlong forms, surrogates and code
// points past U+10FFFF.
std::size_t sequenceAt(std::string_view bytes, char32_t& code) {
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
        if (!isContinuation(at(i))) return 0;
        code = (code << 6) | (at(i) & 0x3F);
    }
    return length;
}

void appendUtf8(char32_t c, std::string& out) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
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
    out.text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        std::size_t length = sequenceAt(bytes, code);
        if (length == 0) {
            code = kReplacement;
            out.hadInvalidBytes = true;
            length = 1;
        }
        out.text.push_back(code);
        bytes.remove_prefix(length);
    }
    return out;
}

bool looksMeantAsUtf8(std::string_view bytes) {
    if (readsAsGb2312(bytes)) return false;
    bool multiByte = false;
    while (!bytes.empty()) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(bytes, code);
        if (length == 0) return false;
        multiByte = multiByte || length > 1;
        bytes.remove_prefix(length);
    }
    return multiByte;
}

std::string toUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) appendUtf8(c, out);
    return out;
}

}  // namespace scn
