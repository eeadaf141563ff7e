// Text: lines turned by whole degrees about their point, against the same lines unturned.
// Fonts: DejaVu Sans and WenQuanYi Micro Hei (黑体), as in draw_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "text/decode.h"
#include "text/text.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::JustifyAcross;
using scn::JustifyDown;
using scn::TextJustify;
using scn::TextRenderer;

constexpr Color kWhite = 0xFFFFFF;

struct Box {
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = std::numeric_limits<std::int64_t>::min();  // inclusive
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    bool empty() const { return right < left; }
};

Box inkedBox(const Canvas& c) {
    Box b;
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (c.get(x, y) == kWhite) continue;
            b.left = std::min<std::int64_t>(b.left, x);
            b.right = std::max<std::int64_t>(b.right, x);
            b.top = std::min<std::int64_t>(b.top, y);
            b.bottom = std::max<std::int64_t>(b.bottom, y);
        }
    }
    return b;
}

// Pixel (i, j) is the unit square whose top-left corner is the point (i, j),
// and a line is turned about the corner (x, y), as its box is placed from
// it: a quarter turn counter-clockwise takes the square to the one whose
// top-left corner is (x + (j - y), y - 1 - (i - x)).
std::pair<std::int64_t, std::int64_t> turnedPixel(std::int64_t i, std::int64_t j, std::int64_t x, std::int64_t y,
                                                  int quarters) {
    for (int q = 0; q < quarters; ++q) {
        const std::int64_t ni = x + (j - y);
        const std::int64_t nj = y - 1 - (i - x);
        i = ni;
        j = nj;
    }
    return {i, j};
}

Box turnedBox(const Box& b, std::int64_t x, std::int64_t y, int quarters) {
    const auto [i1, j1] = turnedPixel(b.left, b.top, x, y, quarters);
    const auto [i2, j2] = turnedPixel(b.right, b.bottom, x, y, quarters);
    return Box{std::min(i1, i2), std::min(j1, j2), std::max(i1, i2), std::max(j1, j2)};
}

Canvas drawn(TextRenderer& r, int angle, std::u32string_view text, std::int64_t x, std::int64_t y,
             TextJustify justify = {}, int size = 400) {
    Canvas c(size, size, kWhite);
    r.setAngle(angle);
    EXPECT_EQ(r.draw(c, x, y, text, 0x000000, justify).message(), "");
    return c;
}

// At each quarter turn the ink's box is the unturned ink's box turned about
// the point, give or take a pixel at each edge (each glyph's origin is
// rounded to a whole pixel after turning), whatever the justification.
TEST(TurnedText, AQuarterTurnTurnsTheInksBoxAboutThePoint) {
    const struct {
        std::u32string face;
        std::u32string text;
        int height;
        TextJustify justify;
    } cases[] = {
        {U"DejaVu Sans", U"H", 40, {}},
        {U"DejaVu Sans", U"AV To, Wave", 23, {}},
        {U"DejaVu Sans", U"office fifty", 31, {JustifyAcross::Centre, JustifyDown::Centre}},
        {U"黑体", U"你好，世界 Hi", 28, {JustifyAcross::Right, JustifyDown::Bottom}},
        {U"DejaVu Sans", U"gjpqy", 17, {JustifyAcross::Left, JustifyDown::Bottom}},
    };
    const std::int64_t x = 200, y = 200;
    for (const auto& c : cases) {
        TextRenderer r("", 1);
        r.setFont(c.height, 0, c.face);
        const Box unturned = inkedBox(drawn(r, 0, c.text, x, y, c.justify));
        ASSERT_FALSE(unturned.empty());
        for (const int quarters : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << scn::toUtf8(c.text) << " at " << 90 * quarters);
            const Box expected = turnedBox(unturned, x, y, quarters);
            const Box turned = inkedBox(drawn(r, 90 * quarters, c.text, x, y, c.justify));
            ASSERT_FALSE(turned.empty());
            EXPECT_LE(std::abs(turned.left - expected.left), 1);
            EXPECT_LE(std::abs(turned.right - expected.right), 1);
            EXPECT_LE(std::abs(turned.top - expected.top), 1);
            EXPECT_LE(std::abs(turned.bottom - expected.bottom), 1);
        }
    }
}

// Half a turn of one glyph, its origin on the point's corner, is its
// outline turned about that corner: where the outline is made of straight
// edges ("H") FreeType's coverage comes out the unturned pixels turned,
// byte for byte; curves ("o") are flattened along the way they run, so
// their partly covered pixels may differ by a few levels of 255 (a pixel
// barely touched may come out untouched).
TEST(TurnedText, HalfATurnInksTheUnturnedPixelsTurned) {
    const struct {
        std::u32string text;
        int mostDifference;
    } cases[] = {{U"H", 0}, {U"I", 0}, {U"o", 8}, {U"宋", 8}};
    const std::int64_t x = 200, y = 200;
    for (const auto& c : cases) {
        for (const int height : {13, 24, 61}) {
            SCOPED_TRACE(testing::Message() << scn::toUtf8(c.text) << " at " << height);
            TextRenderer r("", 1);
            r.setFont(height, 0, U"DejaVu Sans");
            const Canvas unturned = drawn(r, 0, c.text, x, y);
            const Canvas turned = drawn(r, 180, c.text, x, y);
            int inked = 0;
            for (std::int64_t j = 0; j < 400; ++j) {
                for (std::int64_t i = 0; i < 400; ++i) {
                    const auto [ti, tj] = turnedPixel(i, j, x, y, 2);
                    const int before = static_cast<int>(unturned.get(i, j) & 0xFF);
                    const int after = static_cast<int>(turned.get(ti, tj) & 0xFF);
                    inked += before != 0xFF;
                    ASSERT_LE(std::abs(before - after), c.mostDifference) << "pixel " << i << "," << j;
                }
            }
            EXPECT_GT(inked, height);
        }
    }
}

// Angles are taken modulo 360, and a whole turn is no turn: the bytes
// unturned text always had.
TEST(TurnedText, AnglesAreTakenModulo360) {
    TextRenderer r("", 1);
    r.setFont(30, 0, U"DejaVu Sans");
    const std::u32string text = U"Turn 宋";
    const Canvas unturned = [&] {
        TextRenderer fresh("", 1);
        fresh.setFont(30, 0, U"DejaVu Sans");
        Canvas c(400, 400, kWhite);
        EXPECT_EQ(fresh.draw(c, 200, 200, text, 0).message(), "");
        return c;
    }();
    const struct {
        int angle;
        int same;
    } cases[] = {{360, 0},         {-360, 0}, {720, 0},   {450, 90},      {-90, 270},
                 {-270, 90},       {405, 45}, {-315, 45}, {1000000, 280}, {-2147483647 - 1, 232},
                 {2147483647, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const Canvas asked = drawn(r, c.angle, text, 200, 200);
        const Canvas same = drawn(r, c.same, text, 200, 200);
        EXPECT_TRUE(asked.pixels() == same.pixels());
        if (c.same == 0) {
            EXPECT_TRUE(asked.pixels() == unturned.pixels());
        }
    }
}

// Between the quarter turns the line leans as it should: at 45 degrees it
// rises to the right, its ink as wide as it is high within a line's height.
TEST(TurnedText, AnyAngleLeansTheLine) {
    TextRenderer r("", 1);
    r.setFont(20, 0, U"DejaVu Sans");
    const std::u32string text = U"HHHHHHHHHHHH";
    std::int64_t advance = 0;
    ASSERT_EQ(r.measure(text, advance).message(), "");
    for (const int angle : {30, 45, 60, 135, 225, 315}) {
        SCOPED_TRACE(angle);
        const Box box = inkedBox(drawn(r, angle, text, 200, 200));
        ASSERT_FALSE(box.empty());
        const auto [dx, dy] = scn::turnedAdvance(advance, angle);
        // The far end of the baseline lies near the pen's end, turned.
        const std::int64_t farX = dx >= 0 ? box.right : box.left;
        const std::int64_t farY = dy >= 0 ? box.bottom : box.top;
        EXPECT_LE(std::abs(farX - (200 + dx)), 2 * 20);
        EXPECT_LE(std::abs(farY - (200 + dy)), 2 * 20);
    }
}

TEST(TurnedText, TheAdvanceTurnedRoundsHalvesAwayFromZero) {
    const struct {
        std::int64_t advance;
        int degrees;
        std::int64_t dx, dy;
    } cases[] = {
        {100, 0, 100, 0},   {100, 90, 0, -100},  {100, 180, -100, 0},  {100, 270, 0, 100},    {100, 360, 100, 0},
        {100, -90, 0, 100}, {100, 450, 0, -100}, {0, 33, 0, 0},        {1, 60, 1, -1},        {1, 30, 1, -1},
        {3, 60, 2, -3},     {10, 45, 7, -7},     {10, 135, -7, -7},    {10, 225, -7, 7},      {10, 315, 7, 7},
        {2, 150, -2, -1},   {-4, 90, 0, 4},      {1000, 1, 1000, -17}, {1000, 359, 1000, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.advance << " at " << c.degrees);
        EXPECT_EQ(scn::turnedAdvance(c.advance, c.degrees), std::make_pair(c.dx, c.dy));
    }
}

// A turned line far from the canvas, or whose glyphs all fall beside it,
// draws nothing and returns, however long.
TEST(TurnedText, OffTheCanvasDrawsNothing) {
    TextRenderer r("", 1);
    r.setFont(24, 0, U"DejaVu Sans");
    const std::u32string longText(20000, U'W');
    const struct {
        std::int64_t x, y;
        int angle;
    } cases[] = {
        {-100000, 50, 90},
        {50, -100000, 45},
        {std::numeric_limits<std::int64_t>::max(), 0, 30},
        {0, std::numeric_limits<std::int64_t>::min(), 200},
        {400, 400, 270},
        {-30, 30, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " at " << c.angle);
        const Canvas after = drawn(r, c.angle, longText, c.x, c.y, {}, 64);
        EXPECT_TRUE(after.pixels() == Canvas(64, 64, kWhite).pixels());
    }
}

}  // namespace
