// Text: GB18030 decoding, and the test for GB2312 text.
// Fonts: none.
#include <gtest/gtest.h>

#include <string>

#include "text/decode.h"

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string text;
    bool invalid;
    bool gb2312;  // as readsAsGb2312 says
};

TEST(DecodeGbk, Table) {
    const DecodeCase cases[] = {
        {"empty", "", U"", false, true},
        {"ascii", "hc27dem X", U"hc27dem X", false, true},
        {"song ti", "\xCB\xCE\xCC\xE5", U"宋体", false, true},
        {"mixed",
         "a\xCB\xCE"
         "b",
         U"a宋b", false, true},
        {"four-byte U+0080", "\x81\x30\x81\x30", U"\u0080", false, false},
        {"four-byte U+10000", std::string("\x90\x30\x81\x30"), U"\U00010000", false, false},
        {"invalid lead 0x80",
         "a\x80"
         "b",
         U"a\uFFFD"
         "b",
         true, false},
        {"invalid lead 0xFF", "\xFF", U"\uFFFD", true, false},
        // A bad trail byte costs only the lead: the space after it survives.
        {"invalid trail",
         "\xCB\x20"
         "x",
         U"\uFFFD x", true, false},
        {"truncated two-byte", "ab\xCB", U"ab\uFFFD", true, false},
        // One byte at a time: the "0" inside the cut-off sequence is a digit again.
        {"truncated four-byte", "\x81\x30\x81",
         U"\uFFFD"
         "0\uFFFD",
         true, false},
        {"gbk beyond gb2312", "\x81\x40", U"\u4E02", false, false},
        {"gb2312's first and last", "\xA1\xA1\xF7\xFE", U"\u3000\u9F44", false, true},
        {"invalid then valid", "\xFF\xCB\xCE", U"\uFFFD宋", true, false},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const scn::DecodedText d = scn::decodeGbk(c.bytes);
        EXPECT_EQ(d.text, c.text);
        EXPECT_EQ(d.hadInvalidBytes, c.invalid);
        EXPECT_EQ(scn::readsAsGb2312(c.bytes), c.gb2312);
    }
}

TEST(DecodeGbk, LongTextCrossesConversionBuffers) {
    std::string bytes;
    std::u32string expected;
    for (int i = 0; i < 5000; ++i) {
        bytes +=
            "\xCB\xCE"
            "a";
        expected += U"宋a";
    }
    bytes += "\xFF";
    expected += U"\uFFFD";
    const scn::DecodedText d = scn::decodeGbk(bytes);
    EXPECT_EQ(d.text, expected);
    EXPECT_TRUE(d.hadInvalidBytes);
}

}  // namespace
