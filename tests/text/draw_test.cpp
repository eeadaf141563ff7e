// Text: drawn pixels, through fontconfig and FreeType.
// Fonts: DejaVu Sans and DejaVu Serif (Debian's fonts-dejavu-core), a Song
// face with the ideographs, AR PL UMing (fonts-arphic-uming), and a
// sans-serif one, WenQuanYi Micro Hei (fonts-wqy-microhei): the figures
// below are DejaVu's, and fontconfig must find UMing for "宋体" and zh-cn,
// WenQuanYi for "黑体". scripts/setup installs all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <utility>

#include "support/files.h"
#include "support/temp_folder.h"
#include "support/without_fonts.h"
#include "text/decode.h"
#include "text/text.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::TextRenderer;

// Every pixel differs from its neighbours and red runs across while green
// runs down, so a flipped, shifted or channel-swapped result cannot pass.
Canvas asymmetricCanvas(int width, int height) {
    Canvas c(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            c.set(x, y, static_cast<Color>(((x * 5) & 0xFF) << 16 | ((y * 9) & 0xFF) << 8 | 0x30));
        }
    }
    return c;
}

struct Box {
    std::int64_t count = 0;
    std::int64_t left = std::numeric_limits<std::int64_t>::max();
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t right = -1;  // inclusive
    std::int64_t bottom = -1;
    std::int64_t width() const { return count ? right - left + 1 : 0; }
    std::int64_t height() const { return count ? bottom - top + 1 : 0; }
};

// The box around every pixel that differs between the two canvases.
Box changed(const Canvas& before, const Canvas& after) {
    Box b;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.get(x, y) == after.get(x, y)) continue;
            ++b.count;
            b.left = std::min<std::int64_t>(b.left, x);
            b.right = std::max<std::int64_t>(b.right, x);
            b.top = std::min<std::int64_t>(b.top, y);
            b.bottom = std::max<std::int64_t>(b.bottom, y);
        }
    }
    return b;
}

bool channelBetween(Color v, Color a, Color b, int shift) {
    const unsigned cv = (v >> shift) & 0xFF, ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    return cv >= std::min(ca, cb) && cv <= std::max(ca, cb);
}

// Ink of `text` drawn black on white at (x, y).
Box inkOf(TextRenderer& r, std::u32string_view text, int width = 400, int height = 200, int x = 10, int y = 10) {
    const Canvas blank(width, height, 0xFFFFFF);
    Canvas c = blank;
    EXPECT_EQ(r.draw(c, x, y, text, 0x000000).message(), "");
    return changed(blank, c);
}

TEST(TextDraw, InkStaysInTheLineBoxInTheGivenColourOverWhatIsThere) {
    const Canvas before = asymmetricCanvas(300, 80);
    Canvas after = before;
    TextRenderer r;
    r.setFont(24, 0, U"DejaVu Sans");
    const Color ink = 0x2060E0;  // red and blue far apart: a swap shows
    const int x = 20, y = 15;
    ASSERT_EQ(r.draw(after, x, y, U"hc27dem", ink).message(), "");

    const Box box = changed(before, after);
    ASSERT_GT(box.count, 50);
    EXPECT_GE(box.left, x - 1);
    EXPECT_LE(box.left, x + 4);  // 'h' starts at the pen
    EXPECT_GE(box.top, y);
    EXPECT_LE(box.bottom, y + 24);
    EXPECT_LT(box.right, x + 7 * 24);
    std::int64_t solid = 0;
    for (int py = 0; py < after.height(); ++py) {
        for (int px = 0; px < after.width(); ++px) {
            const Color was = before.get(px, py), now = after.get(px, py);
            if (now == ink) ++solid;
            for (const int shift : {0, 8, 16}) {
                ASSERT_TRUE(channelBetween(now, was, ink, shift)) << "pixel " << px << "," << py << " is not a mix of "
                                                                  << std::hex << was << " and " << ink << ": " << now;
            }
        }
    }
    EXPECT_GT(solid, 20) << "stems of a 24 px face are fully covered";
}

// The exact bytes of blending: partly covered pixels of a Latin glyph cut
// by the left edge and of thin-stroked hanzi, over a background whose every
// pixel differs, pinned as the renderer has always made them.
TEST(TextDraw, BlendedPixelsKeepTheirExactValues) {
    Canvas c = asymmetricCanvas(120, 40);
    const Canvas before = c;
    TextRenderer r;
    r.setFont(24, 0, U"DejaVu Sans");
    ASSERT_EQ(r.draw(c, -3, 4, U"eg", 0x2060E0).message(), "");
    r.setFont(16, 0, U"宋体");
    ASSERT_EQ(r.draw(c, 40, 6, U"水木", 0x2060E0).message(), "");
    const struct {
        int x, y;
        Color expected;
    } pins[] = {
        {0, 14, 0x1F61DD},  {1, 14, 0x0E7469},  {8, 14, 0x287D36},  {19, 14, 0x2060E0}, {3, 12, 0x2060DC},
        {6, 12, 0x1E6A51},  {12, 18, 0x2060E0}, {13, 18, 0x3E9C41}, {44, 14, 0x5669AE}, {50, 14, 0xF57D34},
        {61, 14, 0x317D34}, {48, 12, 0x8B6686}, {41, 18, 0xB0974E}, {69, 18, 0x4C9359},
    };
    for (const auto& p : pins) {
        EXPECT_EQ(c.get(p.x, p.y), p.expected)
            << std::hex << "pixel " << std::dec << p.x << "," << p.y << " over " << std::hex << before.get(p.x, p.y);
    }
    EXPECT_EQ(c.get(30, 30), before.get(30, 30));
}

TEST(TextDraw, BaselineSitsAtTheAscender) {
    TextRenderer r;
    r.setFont(40, 0, U"DejaVu Sans");
    const Box x = inkOf(r, U"x");  // sits on the baseline
    const Box p = inkOf(r, U"p");  // descends below it
    // DejaVu Sans: ascender 1901 of 2384 units of line height.
    const std::int64_t baseline = 10 + (40 * 1901 + 2383) / 2384;
    EXPECT_NEAR(x.bottom + 1, baseline, 1);
    EXPECT_GT(p.bottom, x.bottom + 5);
    EXPECT_LE(p.bottom, 10 + 40);
}

TEST(TextDraw, SameInkWhereverTheLineStarts) {
    TextRenderer r;
    r.setFont(20, 0, U"DejaVu Serif");
    const std::u32string text = U"AV To, kerning; 宋体";
    const Canvas blank(400, 60, 0xFFFFFF);
    Canvas a = blank, b = blank, clipped = blank;
    ASSERT_EQ(r.draw(a, 30, 10, text, 0x102030).message(), "");
    ASSERT_EQ(r.draw(b, 57, 23, text, 0x102030).message(), "");
    ASSERT_EQ(r.draw(clipped, -40, 10, text, 0x102030).message(), "");  // starts off the left edge
    ASSERT_GT(changed(blank, a).count, 100);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 400; ++x) {
            const Color inA = a.get(x, y);
            if (x + 27 < 400 && y + 13 < 60) {
                ASSERT_EQ(b.get(x + 27, y + 13), inA) << x << "," << y;
            }
            if (x >= 70) {
                ASSERT_EQ(clipped.get(x - 70, y), inA) << x << "," << y;
            }
        }
    }
}

// A line drawn again is laid out from what the renderer kept: the same ink
// as the first time, also after so many other sizes that every size (and
// everything looked up with them) was dropped. Forty heights of a Latin face
// with hanzi from another make 80 sizes, more than the face cache keeps,
// and fewer strikes than are kept, so that the line's own strike survives.
TEST(TextDraw, ALineDrawnAgainInksTheSameAfterOtherSizesWereDropped) {
    const std::u32string line = U"AV To, 宋体 Wave";
    const Canvas blank(400, 60, 0xFFFFFF);
    Canvas first = blank;
    TextRenderer r;
    r.setFont(28, 0, U"DejaVu Serif");
    ASSERT_EQ(r.draw(first, 5, 10, line, 0x334455).message(), "");
    ASSERT_GT(changed(blank, first).count, 200);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int h = 8; h < 8 + 40; ++h) {
            r.setFont(h, 0, U"DejaVu Sans");
            Canvas scratch = blank;
            ASSERT_EQ(r.draw(scratch, 0, 0, U"x" + line, 0).message(), "");
        }
        r.setFont(28, 0, U"DejaVu Serif");
        for (int again = 0; again < 3; ++again) {
            Canvas c = blank;
            ASSERT_EQ(r.draw(c, 5, 10, line, 0x334455).message(), "");
            ASSERT_EQ(c.pixels(), first.pixels()) << "drawn again, " << again;
        }
    }
}

TEST(TextDraw, TallerFontTallerInk) {
    TextRenderer r;
    std::int64_t previous = 0;
    for (const int h : {8, 16, 32, 64, 128}) {
        SCOPED_TRACE(h);
        r.setFont(h, 0, U"DejaVu Sans");
        const Box box = inkOf(r, U"H", 400, 200, 10, 10);
        // DejaVu's capitals are 1493 of its 2384 units of line height.
        EXPECT_NEAR(static_cast<double>(box.height()), h * 1493.0 / 2384.0, 2 + 0.03 * h);
        EXPECT_GE(box.top, 10);
        EXPECT_LE(box.bottom, 10 + h);
        EXPECT_GT(box.height(), previous);
        previous = box.height();
    }
}

TEST(TextDraw, AverageWidthStretchesOnlyAcross) {
    TextRenderer r;
    r.setFont(40, 10, U"DejaVu Sans");
    const Box narrow = inkOf(r, U"HHHH");
    r.setFont(40, 20, U"DejaVu Sans");
    const Box wide = inkOf(r, U"HHHH");
    r.setFont(40, 0, U"DejaVu Sans");
    const Box own = inkOf(r, U"HHHH");
    EXPECT_NEAR(static_cast<double>(wide.width()) / static_cast<double>(narrow.width()), 2.0, 0.15);
    EXPECT_NEAR(wide.height(), narrow.height(), 1);
    EXPECT_NEAR(own.height(), narrow.height(), 1);
    // DejaVu's own average width at 40 px is about 17 px.
    EXPECT_LT(narrow.width(), own.width());
    EXPECT_LT(own.width(), wide.width());
}

TEST(TextDraw, ChineseTextDrawsDistinctGlyphsInASongFace) {
    TextRenderer r;
    r.setFont(32, 0, scn::decodeGbk("\xCB\xCE\xCC\xE5").text);
    const Canvas blank(100, 60, 0xFFFFFF);
    Canvas song = blank, body = blank, missing = blank;
    ASSERT_EQ(r.draw(song, 10, 10, U"宋", 0).message(), "");
    ASSERT_EQ(r.draw(body, 10, 10, U"体", 0).message(), "");
    ASSERT_EQ(r.draw(missing, 10, 10, U"\uFFFD", 0).message(), "");
    const Box s = changed(blank, song);
    EXPECT_GT(s.count, 100);
    EXPECT_GT(s.width(), 20);  // an ideograph fills most of its square
    EXPECT_NE(song.pixels(), body.pixels());
    EXPECT_NE(song.pixels(), missing.pixels());
    EXPECT_GT(changed(blank, missing).count, 20) << "U+FFFD shows the missing-glyph box";
}

// 黑体 and the other sans-serif Windows faces reach a sans-serif Chinese
// face, not the Song face that 宋体 reaches.
TEST(TextDraw, HeiTiAndSongTiDrawTheSameTextInDifferentFaces) {
    TextRenderer song;
    song.setFont(32, 0, U"宋体");
    const Canvas blank(100, 60, 0xFFFFFF);
    Canvas inSong = blank;
    ASSERT_EQ(song.draw(inSong, 10, 10, U"中文", 0).message(), "");
    for (const std::u32string& face : {std::u32string(U"黑体"), std::u32string(U"SimHei"), std::u32string(U"微软雅黑"),
                                       std::u32string(U"Microsoft YaHei")}) {
        SCOPED_TRACE(scn::toUtf8(face));
        TextRenderer hei;
        hei.setFont(32, 0, face);
        Canvas inHei = blank;
        ASSERT_EQ(hei.draw(inHei, 10, 10, U"中文", 0).message(), "");
        EXPECT_GT(changed(blank, inHei).width(), 50) << "two ideographs drawn";
        EXPECT_NE(inHei.pixels(), inSong.pixels());
    }
}

TEST(TextDraw, CharacterMissingFromTheFaceComesFromAnotherFont) {
    TextRenderer r;
    r.setFont(32, 0, U"DejaVu Sans");  // has no ideographs
    const Canvas blank(120, 60, 0xFFFFFF);
    Canvas fallback = blank, box = blank;
    ASSERT_EQ(r.draw(fallback, 10, 10, U"A宋", 0).message(), "");
    ASSERT_EQ(r.draw(box, 10, 10, U"A\uFFFD", 0).message(), "");
    EXPECT_NE(fallback.pixels(), box.pixels());
    EXPECT_GT(changed(blank, fallback).width(), 40);
}

TEST(TextDraw, UnknownOrPatternLikeFaceStillDrawsAtTheAskedHeight) {
    for (const std::u32string& face :
         {std::u32string(U"no such face \u00a7\u00a7"), std::u32string(U"Sans:pixelsize=1e30"), std::u32string(U"")}) {
        SCOPED_TRACE(scn::toUtf8(face));
        TextRenderer r;
        r.setFont(20, 0, face);
        const Box box = inkOf(r, U"Hello");
        EXPECT_GT(box.count, 50);
        EXPECT_GE(box.top, 10);
        EXPECT_LE(box.bottom, 10 + 20);
    }
}

TEST(TextDraw, BeforeAnySetFontTheDefaultIsSixteenPixelSansSerif) {
    TextRenderer fresh, explicitDefault;
    explicitDefault.setFont(16, 0, U"sans-serif");
    const Canvas blank(200, 40, 0xFFFFFF);
    Canvas a = blank, b = blank;
    ASSERT_EQ(fresh.draw(a, 5, 5, U"Default 16", 0).message(), "");
    ASSERT_EQ(explicitDefault.draw(b, 5, 5, U"Default 16", 0).message(), "");
    EXPECT_GT(changed(blank, a).count, 50);
    EXPECT_EQ(a.pixels(), b.pixels());
    EXPECT_LE(changed(blank, a).bottom, 5 + 16);
}

TEST(TextDraw, OffTheCanvasDrawsNothingAndReturns) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::u32string longText(100000, U'W');
    const struct {
        const char* name;
        std::int64_t x, y;
        const std::u32string* text;
    } cases[] = {
        {"right of it", 64, 0, nullptr},
        {"below it", 0, 48, nullptr},
        {"line box just above", 0, -24, nullptr},
        {"far left, long text", -2000000000, 10, &longText},
        {"int64 max", kMax, kMax, nullptr},
        {"int64 min", kMin, kMin, nullptr},
        {"x min, y on canvas", kMin, 5, &longText},
        {"y min", 0, kMin, nullptr},
    };
    TextRenderer r;
    r.setFont(24, 0, U"DejaVu Sans");
    const Canvas before = asymmetricCanvas(64, 48);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas after = before;
        EXPECT_EQ(r.draw(after, c.x, c.y, c.text ? *c.text : U"Wg", 0xFF0000).message(), "");
        EXPECT_EQ(after.pixels(), before.pixels());
    }
    Canvas partly = before;  // one pixel row of the line box on the canvas
    EXPECT_EQ(r.draw(partly, 0, -23, U"g", 0xFF0000).message(), "");
}

TEST(TextDraw, HugeTextAtTheLargestHeightReturns) {
    // Half a million ideographs (1 MiB of GBK) at 2048 px: only what fits on
    // the canvas is rendered, and a start far to the left costs advances only.
    std::u32string text = U"\u25A0";  // a black square: ink across the glyph's middle
    for (char32_t i = 1; i < (1u << 19); ++i) text.push_back(0x4E00 + i % 0x5000);
    TextRenderer r;
    r.setFont(2048, 0, U"宋体");
    Canvas c(300, 200, 0xFFFFFF);
    EXPECT_EQ(r.draw(c, 0, -900, text, 0).message(), "");
    EXPECT_GT(changed(Canvas(300, 200, 0xFFFFFF), c).count, 1000) << "part of the square";
    Canvas far(300, 200, 0xFFFFFF);
    EXPECT_EQ(r.draw(far, -4000000, -300, text, 0).message(), "");
}

TEST(TextDraw, MarksPiledOnOneSpotAreCutShort) {
    // Zero-width combining marks never move the pen; without a bound each
    // would blend its whole bitmap again.
    std::u32string text = U"a";
    text.append(200000, U'\u0301');
    TextRenderer r;
    r.setFont(64, 0, U"DejaVu Sans");
    Canvas c(64, 64, 0xFFFFFF);
    const std::string note = r.draw(c, 0, 0, text, 0).message();
    EXPECT_NE(note.find("cut short"), std::string::npos) << note;
    EXPECT_NE(changed(Canvas(64, 64, 0xFFFFFF), c).count, 0);
}

TEST(TextDraw, HeightsOutOfRangeAreClampedNotTrusted) {
    TextRenderer r;
    r.setFont(0, -5, U"DejaVu Sans");
    Canvas c(64, 64, 0xFFFFFF);
    EXPECT_EQ(r.draw(c, 0, 0, U"Hg", 0).message(), "");
    r.setFont(1 << 30, 1 << 30, U"DejaVu Sans");
    EXPECT_EQ(r.draw(c, -100, -100, U"Hg", 0).message(), "");
}

// ------------------------------------------------------------ justification

// Each justification draws exactly the left/top ink, moved by the box's
// advance and height as text.h says, even where the move takes ink off the canvas.
TEST(TextJustify, MovesTheLeftTopInkByTheBoxSize) {
    using scn::JustifyAcross;
    using scn::JustifyDown;
    TextRenderer r;
    r.setFont(21, 0, U"DejaVu Serif");
    const std::u32string text = U"AV To 宋";
    std::int64_t advance = 0;
    ASSERT_EQ(r.measure(text, advance).message(), "");
    ASSERT_EQ(r.lineHeight(), 21);
    const struct {
        JustifyAcross across;
        JustifyDown down;
        std::int64_t dx, dy;  // the top-left corner from the point
    } cases[] = {
        {JustifyAcross::Left, JustifyDown::Top, 0, 0},
        {JustifyAcross::Centre, JustifyDown::Top, -(advance / 2), 0},
        {JustifyAcross::Right, JustifyDown::Top, -advance, 0},
        {JustifyAcross::Left, JustifyDown::Centre, 0, -10},
        {JustifyAcross::Centre, JustifyDown::Centre, -(advance / 2), -10},
        {JustifyAcross::Right, JustifyDown::Bottom, -advance, -21},
        {JustifyAcross::Left, JustifyDown::Bottom, 0, -21},
    };
    const Canvas before = asymmetricCanvas(160, 50);
    for (const auto& c : cases) {
        for (const auto& [x, y] : {std::pair{80, 30}, std::pair{3, 8}, std::pair{159, 49}}) {
            SCOPED_TRACE(testing::Message() << int(c.across) << " " << int(c.down) << " at " << x << "," << y);
            Canvas justified = before;
            Canvas moved = before;
            ASSERT_EQ(r.draw(justified, x, y, text, 0x2060E0, {c.across, c.down}).message(), "");
            ASSERT_EQ(r.draw(moved, x + c.dx, y + c.dy, text, 0x2060E0).message(), "");
            EXPECT_EQ(justified.pixels(), moved.pixels());
            if (x == 80) {
                EXPECT_NE(justified.pixels(), before.pixels()) << "some of it shows";
            }
        }
    }
}

TEST(TextJustify, TheAdvanceIsThePensWayKerningIncluded) {
    TextRenderer r;
    r.setFont(40, 0, U"DejaVu Sans");
    std::int64_t h = 0, hhhh = 0, none = -1;
    ASSERT_EQ(r.measure(U"H", h).message(), "");
    ASSERT_EQ(r.measure(U"HHHH", hhhh).message(), "");
    ASSERT_EQ(r.measure(U"", none).message(), "");
    EXPECT_EQ(none, 0);
    EXPECT_GT(h, 20);
    EXPECT_NEAR(hhhh, 4 * h, 2);  // each glyph's advance rounds on its own
    // The ink of "HHHH" lies within its box, give or take the side bearings.
    const Box ink = inkOf(r, U"HHHH");
    EXPECT_LE(ink.width(), hhhh);
    EXPECT_GT(ink.width(), hhhh - h / 2);
    // DejaVu kerns "AV" closer than "A" and "V" apart.
    std::int64_t a = 0, v = 0, av = 0;
    ASSERT_EQ(r.measure(U"A", a).message(), "");
    ASSERT_EQ(r.measure(U"V", v).message(), "");
    ASSERT_EQ(r.measure(U"AV", av).message(), "");
    EXPECT_LT(av, a + v);
}

TEST(TextJustify, RightToTheCanvasEdgeEndsThere) {
    TextRenderer r;
    r.setFont(24, 0, U"DejaVu Sans");
    const Canvas blank(120, 40, 0xFFFFFF);
    Canvas c = blank;
    ASSERT_EQ(r.draw(c, 120, 40, U"HH", 0, {scn::JustifyAcross::Right, scn::JustifyDown::Bottom}).message(), "");
    const Box ink = changed(blank, c);
    ASSERT_GT(ink.count, 50);
    EXPECT_GE(ink.right, 110);
    EXPECT_GE(ink.top, 40 - 24);
    // Off the left edge, however long the text: nothing, and no error.
    Canvas off = blank;
    EXPECT_EQ(
        r.draw(off, 0, 20, std::u32string(5000, U'W'), 0, {scn::JustifyAcross::Right, scn::JustifyDown::Top}).message(),
        "");
    EXPECT_EQ(off.pixels(), blank.pixels());
}

// fontconfig reads FONTCONFIG_FILE when a renderer loads its configuration;
// an empty configuration has no fonts at all.
TEST(TextDraw, NoFontsAtAllIsAnErrorNotACrash) {
    std::string error;
    Canvas c(64, 32, 0xFFFFFF);
    {
        const hc::test::WithoutFonts noFonts;
        TextRenderer r;
        r.setFont(16, 0, U"宋体");
        error = r.draw(c, 0, 0, U"text", 0).message();
        std::cerr << "without fonts: " << error << "\n";
        EXPECT_EQ(r.draw(c, 0, 0, U"again", 0).message(), error);
    }
    EXPECT_NE(error, "");
    EXPECT_EQ(c.pixels(), Canvas(64, 32, 0xFFFFFF).pixels());
}

}  // namespace