// The texts of a command file decoded: GBK, or UTF-8 in a file that says so, and which one a text was likely meant as.
#pragma once

#include <string>
#include <string_view>

namespace scn {

struct DecodedText {
    std::u32string text;
    bool hadInvalidBytes = false;  // each invalid byte became U+FFFD
    // Not 0: the errno of the converter that could not be opened (EMFILE when
    // the process is out of file descriptors); every byte past ASCII then
    // became U+FFFD, whatever it was, and hadInvalidBytes says nothing.
    int converterError = 0;
};

// Decodes GBK bytes as GB18030, its superset. Each byte that does not start a
// complete, valid sequence becomes U+FFFD and decoding goes on at the next byte.
// The converter (iconv's) is opened on a thread's first text past ASCII.
DecodedText decodeGbk(std::string_view bytes);

// Decodes UTF-8 bytes the same way: each byte that does not start a complete,
// valid sequence (an overlong form, a surrogate, past U+10FFFF) becomes
// U+FFFD and decoding goes on at the next byte.
DecodedText decodeUtf8(std::string_view bytes);

// True when every byte pair past ASCII is a GB2312 character (lead A1-F7,
// trail A1-FE): the text a GBK file most often holds. Plain ASCII is.
bool readsAsGb2312(std::string_view bytes);

// True when the bytes are valid UTF-8 with at least one multi-byte sequence
// and do not read as GB2312: text very likely written as UTF-8. A third of
// GB2312's characters are also valid two-byte UTF-8 (匹 is C6 A5, U+01A5), so
// valid UTF-8 alone says little; real UTF-8 hanzi almost always hold a byte
// pair GB2312 has not. The price: an accented Latin letter that happens to
// pair as a GB2312 character (é is C3 A9) is not warned about.
bool looksMeantAsUtf8(std::string_view bytes);

// UTF-8 for handing names to fontconfig; code points that are not Unicode
// scalar values become U+FFFD.
std::string toUtf8(std::u32string_view text);

}  // namespace scn
