// Text: UTF-8 decoding, the test for text meant as UTF-8, and UTF-8 for fontconfig.
// Fonts: none.
#include <gtest/gtest.h>

#include <string>

#include "text/decode.h"

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string text;  // as decodeUtf8 gives it
    bool invalid;
    bool meantAsUtf8;  // as looksMeantAsUtf8 says
};

TEST(DecodeUtf8, Table) {
    const Utf8Case cases[] = {
        {"empty", "", U"", false, false},
        {"ascii", "hc27dem X", U"hc27dem X", false, false},
        {"song ti", "\xE5\xAE\x8B\xE4\xBD\x93", U"宋体", false, true},
        {"two-byte", "\xC3\x80 la", U"\u00C0 la", false, true},
        // Valid UTF-8 that is also GB2312 stays GBK: 匹 (C6 A5) is U+01A5 and
        // 十 (CA AE) is U+02AE; é (C3 A9) is 脙.
        {"gbk pi", "\xC6\xA5", U"\u01A5", false, false},
        {"gbk shi", "\xCA\xAE", U"\u02AE", false, false},
        {"accent read as gb2312", "caf\xC3\xA9", U"caf\u00E9", false, false},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600", false, true},
        {"last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF", false, true},
        // Each bad byte alone becomes U+FFFD, and what follows it is read again.
        {"lone continuation",
         "a\x80"
         "b",
         U"a\uFFFD"
         "b",
         true, false},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD", true, false},
        {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", true, false},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", true, false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", true, false},
        {"truncated at the end", "ab\xE5\xAE", U"ab\uFFFD\uFFFD", true, false},
        {"bad continuation",
         "\xE5"
         "a\xAE",
         U"\uFFFD"
         "a\uFFFD",
         true, false},
        // GBK text is rarely valid UTF-8: 宋体 in GBK is not.
        {"gbk song ti", "\xCB\xCE\xCC\xE5", U"\uFFFD\uFFFD\uFFFD\uFFFD", true, false},
        {"valid then invalid", "\xE5\xAE\x8B\xFF", U"宋\uFFFD", true, false},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        const scn::DecodedText d = scn::decodeUtf8(c.bytes);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.hadInvalidBytes, c.invalid);
        EXPECT_EQ(scn::looksMeantAsUtf8(c.bytes), c.meantAsUtf8);
    }
}

TEST(ToUtf8, Table) {
    const struct {
        std::u32string text;
        std::string utf8;
    } cases[] = {
        {U"", ""},
        {U"Sans", "Sans"},
        {U"宋体", "\xE5\xAE\x8B\xE4\xBD\x93"},
        {U"\u00E9", "\xC3\xA9"},
        {U"\U00010000", "\xF0\x90\x80\x80"},
        {std::u32string(1, char32_t{0xD800}), "\xEF\xBF\xBD"},    // a surrogate
        {std::u32string(1, char32_t{0x110000}), "\xEF\xBF\xBD"},  // past Unicode
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scn::toUtf8(c.text), c.utf8) << scn::toUtf8(c.text);
        if (c.utf8 != "\xEF\xBF\xBD") {
            EXPECT_EQ(scn::decodeUtf8(c.utf8).text, c.text);  // and back
        }
    }
}

}  // namespace
