// The canvas: colour replacement over every pixel, spans and blended rows of coverage, and pixel memory of every size.
#include "core/canvas.h"
#include "raster_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;

TEST(Canvas, ReplaceChangesExactlyThePixelsOfThatColour) {
    // Odd sizes leave a tail after any vector width; the large canvas lies on
    // huge pages, the small ones do not.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{37, 5}, {1, 1}, {1027, 769}}) {
        Canvas c(w, h, kPaper);
        std::mt19937_64 rng(static_cast<std::uint64_t>(w));
        const Color colours[] = {kPaper, kInk, kFill, 0x000000, 0xFFFFFF};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) c.set(x, y, colours[rng() % 5]);
        const Canvas before = c;
        c.replace(kInk, kFill);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color was = before.get(x, y);
                ASSERT_EQ(c.get(x, y), was == kInk ? kFill : was) << x << "," << y << " of " << w << "x" << h;
            }
        c.replace(kFill, kFill);
        ASSERT_EQ(c.get(w - 1, h - 1), before.get(w - 1, h - 1) == kInk ? kFill : before.get(w - 1, h - 1));
    }
}

TEST(Canvas, LargeAndSmallCanvasesHoldTheirPixels) {
    // 1024 x 512 is just over 2 MiB with its rows' padding, the smallest canvas placed on huge pages.
    const std::pair<int, int> sizes[] = {{1023, 512}, {1024, 512}, {1024, 768}, {2049, 1025}};
    for (const auto& [w, h] : sizes) {
        Canvas c(w, h, kPaper);
        const scn::CanvasPixels painted = c.pixels();
        ASSERT_TRUE(std::all_of(painted.begin(), painted.end(), [](Color p) { return p == kPaper; }));
        c.set(0, 0, kInk);
        c.set(w - 1, h - 1, kFill);
        Canvas copy = c;
        EXPECT_EQ(copy.pixels(), c.pixels());
        copy.set(w / 2, h / 2, kInk);
        EXPECT_EQ(c.get(w / 2, h / 2), kPaper);  // a copy owns its own pixels
        Canvas moved = std::move(copy);
        EXPECT_EQ(moved.get(0, 0), kInk);
        EXPECT_EQ(moved.get(w - 1, h - 1), kFill);
        moved = c;
        EXPECT_EQ(moved.pixels(), c.pixels());
    }
}

// A canvas painted whole takes the colour on every pixel: one small enough
// for one thread, one on huge pages, one on ordinary pages painted by one
// thread, one shared among several; rows of widths with and without their
// padding; painted again over drawing.
TEST(Canvas, PaintAllPaintsEveryPixelAtEverySize) {
    const std::pair<int, int> sizes[] = {{37, 5}, {1024, 768}, {2049, 2048}, {4096, 2100}};
    for (const auto& [w, h] : sizes) {
        Canvas c(w, h, 0);
        c.paintAll(kPaper);
        {
            const scn::CanvasPixels pixels = c.pixels();
            ASSERT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](Color p) { return p == kPaper; })) << w;
        }
        c.set(w - 1, h - 1, kInk);
        c.span(0, w / 2, h / 2, kFill);
        c.paintAll(kInk);
        const scn::CanvasPixels pixels = c.pixels();
        ASSERT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](Color p) { return p == kInk; })) << w;
    }
}

// A black canvas is left as its memory comes; that memory must be cleared
// however it was used before, by a canvas of the same size drawn on and
// freed, whose blocks the allocator would hand out again.
TEST(Canvas, ABlackCanvasIsBlackWhateverItsMemoryHeldBefore) {
    for (const auto& [w, h] : {std::pair{300, 200}, std::pair{1024, 768}}) {
        for (int round = 0; round < 3; ++round) {
            {
                Canvas used(w, h, kPaper);
                for (int y = 0; y < h; ++y) used.span(0, w - 1, y, kInk);
            }
            const Canvas fresh(w, h, 0);
            const scn::CanvasPixels pixels = fresh.pixels();
            ASSERT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](Color p) { return p == 0; }))
                << w << " x " << h << ", round " << round;
        }
    }
}

// Rounded (ink * c + under * (255 - c)) / 255, channel by channel, with
// halves rounded up: the rule text has always been blended by.
Color roundedMix(Color under, Color ink, unsigned c) {
    Color out = 0;
    for (const int shift : {0, 8, 16}) {
        const unsigned x = ((ink >> shift) & 0xFF) * c + ((under >> shift) & 0xFF) * (255 - c);
        out |= static_cast<Color>((2 * x + 255) / 510) << shift;
    }
    return out;
}

TEST(Canvas, BlendRowIsTheRoundedMixForEveryCoverageAndChannelValue) {
    // Every value of a channel under the ink meets every coverage, for inks
    // across the range. Rows of one coverage take the shortcuts for none and
    // full; the mixed rows change coverage pixel by pixel, start at odd
    // places and end in every tail length.
    constexpr int kWidth = 256 + 7;
    Canvas c(kWidth, 1, 0);
    std::vector<std::uint8_t> coverage(kWidth);
    for (unsigned ink = 0; ink < 256; ink += 5) {
        const Color inkColour = ink << 16 | (255 - ink) << 8 | (ink ^ 0x5A);
        for (int pattern = 0; pattern < 256 + 16; ++pattern) {
            for (int x = 0; x < kWidth; ++x) {
                c.set(x, 0, static_cast<Color>((x & 0xFF) << 16 | ((x * 7) & 0xFF) << 8 | (255 - (x & 0xFF))));
                coverage[x] = static_cast<std::uint8_t>(pattern < 256 ? pattern : (x * 37 + pattern * 11) % 256);
            }
            const Canvas before = c;
            const int start = pattern % 5, count = kWidth - start - pattern % 7;
            c.blendRow(start, 0, coverage.data() + start, count, inkColour);
            for (int x = 0; x < kWidth; ++x) {
                const bool blended = x >= start && x < start + count;
                const Color want = blended ? roundedMix(before.get(x, 0), inkColour, coverage[x]) : before.get(x, 0);
                ASSERT_EQ(c.get(x, 0), want) << "ink " << ink << ", pattern " << pattern << ", x " << x;
            }
        }
    }
}

// Short spans are painted by stores of four pixels that may overlap, and
// of one pixel that may repeat: every length up to past the long spans',
// from every start, either way round and unclipped alike, paints exactly
// its pixels and leaves its neighbours, on the row and the rows beside it.
TEST(Canvas, SpansOfEveryShortLengthPaintExactlyTheirPixels) {
    constexpr int kWidth = 40;
    for (int length = 1; length <= 20; ++length) {
        for (int start = 0; start + length <= kWidth; ++start) {
            const int last = start + length - 1;
            Canvas forwards(kWidth, 3, kPaper), backwards(kWidth, 3, kPaper), unclipped(kWidth, 3, kPaper);
            forwards.span(start, last, 1, kInk);
            backwards.span(last, start, 1, kInk);
            unclipped.spanWithin(start, last, 1, kInk);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Color want = y == 1 && x >= start && x <= last ? kInk : kPaper;
                    ASSERT_EQ(forwards.get(x, y), want) << "span " << start << ".." << last << " at " << x << "," << y;
                    ASSERT_EQ(backwards.get(x, y), want) << "span " << last << ".." << start << " at " << x << "," << y;
                    ASSERT_EQ(unclipped.get(x, y), want) << "unclipped " << start << ".." << last << " at " << x;
                }
        }
    }
}

TEST(Canvas, SpanKeepsToTheCanvas) {
    const struct {
        const char* name;
        int64_t x0, x1, y;
        int firstChanged, lastChanged;  // on row 2 of a 10 x 4 canvas; -1: none
    } cases[] = {
        {"over the left edge", -3, 1, 2, 0, 1},
        {"over the right edge", 8, 12, 2, 8, 9},
        {"over both, reversed", 30, -20, 2, 0, 9},
        {"wholly left", -64, -1, 2, -1, -1},
        {"wholly right", 10, 14, 2, -1, -1},
        {"far off", std::numeric_limits<int64_t>::min() / 2, std::numeric_limits<int64_t>::max() / 2, 2, 0, 9},
        {"above", 0, 9, -1, -1, -1},
        {"below", 0, 9, 4, -1, -1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Canvas c(10, 4, kPaper);
        c.span(t.x0, t.x1, t.y, kInk);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inked = y == 2 && t.firstChanged >= 0 && x >= t.firstChanged && x <= t.lastChanged;
                ASSERT_EQ(c.get(x, y), inked ? kInk : kPaper) << x << "," << y;
            }
    }
}

TEST(Canvas, BlendRowKeepsToTheCanvas) {
    const std::vector<std::uint8_t> full(64, 255);
    const struct {
        const char* name;
        int64_t x, y, count;
        int firstChanged, lastChanged;  // on row 2 of a 10 x 4 canvas; -1: none
    } cases[] = {
        {"inside", 2, 2, 5, 2, 6},
        {"over the left edge", -3, 2, 5, 0, 1},
        {"over the right edge", 8, 2, 5, 8, 9},
        {"over both", -20, 2, 64, 0, 9},
        {"wholly left", -64, 2, 64, -1, -1},
        {"wholly right", 10, 2, 5, -1, -1},
        {"far left", std::numeric_limits<int64_t>::min() / 2, 2, 64, -1, -1},
        {"above", 0, -1, 10, -1, -1},
        {"below", 0, 4, 10, -1, -1},
        {"no pixels", 3, 2, 0, -1, -1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Canvas c(10, 4, kPaper);
        c.blendRow(t.x, t.y, full.data(), t.count, kInk);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool inked = y == 2 && t.firstChanged >= 0 && x >= t.firstChanged && x <= t.lastChanged;
                ASSERT_EQ(c.get(x, y), inked ? kInk : kPaper) << x << "," << y;
            }
        }
    }
}

}  // namespace
