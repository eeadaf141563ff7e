// Text: face names to fontconfig queries, and the pattern built for one.
// Fonts: none; the pattern is built before fontconfig looks at any font.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/decode.h"
#include "text/text.h"

namespace {

TEST(MapFace, Table) {
    const struct {
        std::u32string face;
        std::u32string text;
        std::string family;
        bool chinese;
    } cases[] = {
        {U"宋体", U"", "serif", true},
        {U"新宋体", U"", "serif", true},
        {U"SimSun", U"", "serif", true},
        {U"simsun", U"", "serif", true},
        {U"NSIMSUN", U"", "serif", true},
        {U"黑体", U"", "sans-serif", true},
        {U"SimHei", U"", "sans-serif", true},
        {U"微软雅黑", U"", "sans-serif", true},
        {U"microsoft yahei", U"", "sans-serif", true},
        {U"楷体", U"", "serif", true},
        {U"KaiTi", U"", "serif", true},
        {U"仿宋", U"", "serif", true},
        {U"FANGSONG", U"", "serif", true},
        {U"", U"", "sans-serif", false},
        {U"", U"中", "sans-serif", true},
        {U"DejaVu Serif", U"hc27dem", "DejaVu Serif", false},
        {U"DejaVu Serif", U"X轴", "DejaVu Serif", true},
        {U"DejaVu Serif", U"\uFF01", "DejaVu Serif", true},  // full-width punctuation
        {U"某字体", U"", "\xE6\x9F\x90\xE5\xAD\x97\xE4\xBD\x93", true},
        {U"SimSunX", U"", "SimSunX", false},  // only whole names are aliases
        {U"Sim Sun", U"", "Sim Sun", false},
        {U"Sans:pixelsize=1e30", U"", "Sans:pixelsize=1e30", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(scn::toUtf8(c.face) + " / " + scn::toUtf8(c.text));
        const scn::FontQuery q = scn::mapFace(c.face, c.text);
        EXPECT_EQ(q.family, c.family);
        EXPECT_EQ(q.chinese, c.chinese);
    }
}

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(FontPattern, PatternSyntaxInAFaceStaysAFamilyName) {
    const Fields fields = scn::fontPatternFields(scn::mapFace(U"Sans:pixelsize=1e30", U""));
    EXPECT_EQ(fields, (Fields{{"family", "Sans:pixelsize=1e30"}}));
    const Fields more = scn::fontPatternFields(scn::mapFace(U"Serif:weight=200:slant=100", U""));
    EXPECT_EQ(more, (Fields{{"family", "Serif:weight=200:slant=100"}}));
}

TEST(FontPattern, ChineseFaceAsksForZhCn) {
    EXPECT_EQ(scn::fontPatternFields(scn::mapFace(U"宋体", U"")), (Fields{{"family", "serif"}, {"lang", "zh-cn"}}));
    EXPECT_EQ(scn::fontPatternFields(scn::mapFace(U"", U"hc27dem")), (Fields{{"family", "sans-serif"}}));
}

}  // namespace
