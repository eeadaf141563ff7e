// Text: strikes (characters to glyph numbers), the set that bounds them, and the lines kept shaped.
// Fonts: none.
#include "shaped_lines_p.h"
#include "strike_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using scn::FontSize;
using scn::PlacedGlyph;
using scn::ShapedLines;
using scn::Strike;
using scn::StrikeGlyph;
using scn::StrikeSet;

StrikeGlyph glyphNumbered(std::uint32_t n) {
    StrikeGlyph g;
    g.ref.glyph = n;
    return g;
}

TEST(Strike, FindsEveryCharacterAddedAndNoOther) {
    // ASCII, a run of hanzi long enough to grow the slots several times,
    // characters beyond the BMP, and ones whose hashes land together.
    std::vector<char32_t> added = {U'\0', U'A', U'~', 0x7F, 0x80, 0xFFFD, 0x10FFFF};
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) added.push_back(c);
    for (char32_t c = 0x20000; c < 0x20000 + (1u << 16); c += 1u << 12) added.push_back(c);
    Strike strike(1, FontSize{24, 0}, 0, 7);
    for (const char32_t c : added) {
        ASSERT_EQ(strike.find(c), -1) << std::hex << static_cast<std::uint32_t>(c);
        const std::int64_t n = strike.add(c, glyphNumbered(static_cast<std::uint32_t>(c)));
        ASSERT_EQ(strike.at(n).ref.glyph, static_cast<std::uint32_t>(c));
    }
    EXPECT_EQ(strike.glyphCount(), added.size());
    for (const char32_t c : added) {
        const std::int64_t n = strike.find(c);
        ASSERT_GE(n, 0) << std::hex << static_cast<std::uint32_t>(c);
        EXPECT_EQ(strike.at(n).ref.glyph, static_cast<std::uint32_t>(c));
    }
    for (const char32_t absent : {U'B', char32_t{0x4E00 + 3000}, char32_t{0x20001}, char32_t{0x10FFFE}}) {
        EXPECT_EQ(strike.find(absent), -1) << std::hex << static_cast<std::uint32_t>(absent);
    }
    strike.reset(8);
    EXPECT_EQ(strike.serial(), 8u);
    EXPECT_EQ(strike.glyphCount(), 0u);
    EXPECT_EQ(strike.find(U'A'), -1);
    EXPECT_EQ(strike.find(0x4E00), -1);
}

TEST(StrikeSet, KeepsTheMostRecentStrikes) {
    StrikeSet set;
    Strike& first = set.strikeFor(1, FontSize{12, 0});
    const std::uint64_t firstSerial = first.serial();
    EXPECT_EQ(&set.strikeFor(1, FontSize{12, 0}), &first);
    EXPECT_NE(set.strikeFor(1, FontSize{12, 5}).serial(), firstSerial);      // the width counts
    EXPECT_NE(set.strikeFor(2, FontSize{12, 0}).serial(), firstSerial);      // and so does the choice
    EXPECT_NE(set.strikeFor(1, FontSize{12, 0}, 90).serial(), firstSerial);  // and the angle
    EXPECT_EQ(set.strikeFor(1, FontSize{12, 0}, 90).angle(), 90);
    for (int h = 13; h < 13 + static_cast<int>(StrikeSet::kMaxStrikes); ++h) set.strikeFor(1, FontSize{h, 0});
    const Strike& again = set.strikeFor(1, FontSize{12, 0});
    EXPECT_NE(again.serial(), firstSerial) << "the least recently used strike went";
    EXPECT_EQ(again.glyphCount(), 0u);
}

// Room is made between lines, never while one is laid out: numbers given
// out stay the glyphs' own, past the limit if need be, until the next line.
TEST(StrikeSet, PastItsGlyphLimitDropsOtherStrikesThenRenewsTheOneInUse) {
    StrikeSet set;
    Strike& other = set.strikeFor(1, FontSize{12, 0});
    set.add(other, U'x', glyphNumbered(1));
    Strike& busy = set.strikeFor(2, FontSize{12, 0});
    const std::uint64_t serial = busy.serial();
    char32_t c = 0x100;
    while (busy.glyphCount() + 2 < StrikeSet::kMaxGlyphs) set.add(busy, c++, glyphNumbered(2));
    set.makeRoom(busy, 0);
    EXPECT_EQ(other.find(U'x'), 0) << "within the limit, nothing dropped";

    set.makeRoom(busy, 1);  // a line of one character may add two glyphs: the other strike goes
    EXPECT_EQ(busy.serial(), serial);
    EXPECT_EQ(busy.glyphCount(), StrikeSet::kMaxGlyphs - 2);
    EXPECT_EQ(set.strikeFor(1, FontSize{12, 0}).glyphCount(), 0u) << "made anew";

    set.add(busy, c++, glyphNumbered(3));
    set.add(busy, c++, glyphNumbered(3));
    set.add(busy, c++, glyphNumbered(4));  // past the limit, within a line
    EXPECT_EQ(busy.serial(), serial);
    EXPECT_EQ(busy.at(busy.find(c - 1)).ref.glyph, 4u);
    EXPECT_EQ(busy.at(busy.find(0x100)).ref.glyph, 2u);

    set.makeRoom(busy, 1);  // the strike alone is full: its glyphs go
    EXPECT_NE(busy.serial(), serial) << "its glyphs were numbered anew";
    EXPECT_EQ(busy.glyphCount(), 0u);
    EXPECT_EQ(busy.find(0x100), -1);
}

TEST(Strike, KeepsGlyphsShapedInPlaceOfCharactersByFaceAndIndex) {
    Strike strike(1, FontSize{24, 0}, 0, 7);
    const std::int64_t a = strike.add(U'f', glyphNumbered(70));
    StrikeGlyph ligature;
    ligature.ref = scn::GlyphRef{3, 70};  // the same index in another face
    EXPECT_EQ(strike.findShaped(ligature.ref), -1);
    const std::int64_t shaped = strike.addShaped(ligature);
    EXPECT_NE(shaped, a);
    EXPECT_EQ(strike.findShaped(scn::GlyphRef{3, 70}), shaped);
    EXPECT_EQ(strike.findShaped(scn::GlyphRef{0, 70}), -1) << "by face too";
    EXPECT_EQ(strike.find(U'f'), a);
    strike.reset(8);
    EXPECT_EQ(strike.findShaped(scn::GlyphRef{3, 70}), -1);
}

std::vector<PlacedGlyph> placedGlyphs(std::size_t n) {
    std::vector<PlacedGlyph> placed;
    for (std::size_t i = 0; i < n; ++i)
        placed.push_back(PlacedGlyph{static_cast<std::uint32_t>(i), 0, 1000 * static_cast<std::int64_t>(i)});
    return placed;
}

TEST(ShapedLines, KeepsALineSeenTwiceAndFindsItByStrikeAndText) {
    ShapedLines shapes;
    const std::u32string text = U"Axis 1 轴";
    EXPECT_FALSE(shapes.find(5, text).keepIt) << "the first sighting is only remembered";
    const ShapedLines::Found second = shapes.find(5, text);
    EXPECT_EQ(second.glyphs, nullptr);
    ASSERT_TRUE(second.keepIt);
    shapes.keep(5, text, placedGlyphs(text.size()), 9000);

    const ShapedLines::Found kept = shapes.find(5, text);
    ASSERT_NE(kept.glyphs, nullptr);
    EXPECT_EQ(kept.pen, 9000);
    EXPECT_EQ(kept.glyphs->size(), text.size());
    EXPECT_EQ((*kept.glyphs)[3].pen, 3000);
    EXPECT_EQ(shapes.find(6, text).glyphs, nullptr) << "another strike";
    EXPECT_EQ(shapes.find(5, U"Axis 1").glyphs, nullptr) << "another text";
    shapes.clear();
    EXPECT_EQ(shapes.find(5, text).glyphs, nullptr);
}

TEST(ShapedLines, KeepsNoLongLineAndAtMostItsCharacters) {
    ShapedLines shapes;
    const std::u32string longLine(ShapedLines::kMaxLineLength + 1, U'x');
    shapes.find(1, longLine);
    EXPECT_FALSE(shapes.find(1, longLine).keepIt);

    const std::u32string line(ShapedLines::kMaxLineLength, U'y');
    const std::size_t fit = ShapedLines::kMaxCharacters / line.size();
    for (std::uint64_t strike = 1; strike <= fit; ++strike) shapes.keep(strike, line, placedGlyphs(line.size()), 0);
    EXPECT_NE(shapes.find(1, line).glyphs, nullptr);
    EXPECT_NE(shapes.find(fit, line).glyphs, nullptr);
    shapes.keep(fit + 1, line, placedGlyphs(line.size()), 0);  // one too many: all go, then it is kept
    EXPECT_EQ(shapes.find(1, line).glyphs, nullptr);
    EXPECT_NE(shapes.find(fit + 1, line).glyphs, nullptr);
}

}  // namespace
