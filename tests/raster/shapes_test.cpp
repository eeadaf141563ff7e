// Pixels, bars, rectangles and polylines: corners in either order, zero and negative sizes, the clip, huge values.
#include "raster/shapes.h"
#include "raster_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;
using scn::Point;
using Picture = std::vector<std::string>;

// Draws shapes on small canvases through drawn() and checks the result in two ways. The case
// tables compare picture() rows with hand-written ones, where '.' is paper, '#' is kInk and 'o' is
// kFill. The random tests compare pixel buffers instead: a rectangle or polyline must match the
// same shape built from drawLine calls. Seeds are fixed, and the failure messages identify the
// failing case or round.
TEST(PutPixel, SetsOnePixelOnTheCanvasOnly) {
    struct Case {
        // Coordinates stay 64-bit up to the call. Cut to 32 bits, the 1 << 40 case would become x
        // = 0 and paint (0,1), which its blank picture rules out.
        int64_t x, y;
        Picture expected;
    };
    const Case cases[] = {
        {0, 0, {"#...", "....", "...."}},
        {3, 2, {"....", "....", "...#"}},
        {4, 0, {"....", "....", "...."}},
        {-1, 1, {"....", "....", "...."}},
        {1, 3, {"....", "....", "...."}},
        {kMax32, kMin32, {"....", "....", "...."}},
        {int64_t{1} << 40, 1, {"....", "....", "...."}},
    };
    for (const auto& t : cases)
        EXPECT_EQ(picture(drawn(4, 3, [&](Canvas& k) { scn::putPixel(k, t.x, t.y, kInk); })), t.expected)
            << t.x << "," << t.y;
}

TEST(Bar, FillsItsCornersInclusiveInEitherOrder) {
    struct Case {
        int64_t l, t, r, b;
        Picture expected;
    };
    // Corners off the canvas but within int32 are cut to it, while one beyond int32 drops the
    // whole bar. Wrapped to 32 bits, kMax32 + 1 would turn into kMin32 and fill column 0 of the
    // last case.
    const Case cases[] = {
        {1, 1, 3, 2, {"......", ".ooo..", ".ooo..", "......"}},
        {3, 2, 1, 1, {"......", ".ooo..", ".ooo..", "......"}},
        {3, 1, 1, 2, {"......", ".ooo..", ".ooo..", "......"}},
        {1, 2, 3, 1, {"......", ".ooo..", ".ooo..", "......"}},
        {2, 2, 2, 2, {"......", "......", "..o...", "......"}},  // zero size: the one pixel
        {0, 3, 5, 3, {"......", "......", "......", "oooooo"}},
        {5, 3, 0, 0, {"oooooo", "oooooo", "oooooo", "oooooo"}},  // the canvas's own corners
        {5, 0, 5, 3, {".....o", ".....o", ".....o", ".....o"}},
        {-5, -5, 1, 0, {"oo....", "......", "......", "......"}},  // clipped
        {4, 2, 100, 100, {"......", "......", "....oo", "....oo"}},
        {kMin32, kMin32, kMax32, kMax32, {"oooooo", "oooooo", "oooooo", "oooooo"}},
        {kMax32, kMax32, kMin32, kMin32, {"oooooo", "oooooo", "oooooo", "oooooo"}},
        {6, 0, 9, 3, {"......", "......", "......", "......"}},           // wholly off the canvas
        {0, 0, kMax32 + 1, 3, {"......", "......", "......", "......"}},  // beyond int32: nothing
    };
    for (const auto& t : cases)
        EXPECT_EQ(picture(drawn(6, 4, [&](Canvas& k) { scn::fillBar(k, t.l, t.t, t.r, t.b, kFill); })), t.expected)
            << t.l << "," << t.t << " " << t.r << "," << t.b;
}

TEST(Rectangle, OutlinesItsCornersInclusiveInEitherOrder) {
    struct Case {
        int64_t l, t, r, b;
        int width;
        // Bits are used from the highest down: 0xA000 starts 1010, so pixels 0 and 2 of a side are
        // inked. The lone '#' at the right of the top row in that case is pixel 0 of the right
        // side.
        std::uint16_t dash;
        Picture expected;
    };
    // A pen of 2 inks pixels up to 1 away from the side, so a side at row 1 covers rows 0 to 2. In
    // the width 2 case from 1,1 to 5,3 this fills the inside, yet (0,0) stays paper because it
    // lies about 1.41 from the corner (1,1).
    const Case cases[] = {
        {1, 1, 5, 3, 1, 0xFFFF, {".......", ".#####.", ".#...#.", ".#####.", "......."}},
        {5, 3, 1, 1, 1, 0xFFFF, {".......", ".#####.", ".#...#.", ".#####.", "......."}},
        {5, 1, 1, 3, 1, 0xFFFF, {".......", ".#####.", ".#...#.", ".#####.", "......."}},
        {3, 2, 3, 2, 1, 0xFFFF, {".......", ".......", "...#...", ".......", "......."}},
        {1, 2, 5, 2, 1, 0xFFFF, {".......", ".......", ".#####.", ".......", "......."}},
        {-1, -1, 7, 5, 1, 0xFFFF, {".......", ".......", ".......", ".......", "......."}},  // around the canvas
        {-1, 1, 3, 9, 1, 0xFFFF, {".......", "####...", "...#...", "...#...", "...#..."}},
        {1, 1, 5, 3, 2, 0xFFFF, {".#####.", "#######", "#######", "#######", ".#####."}},
        {-1, -1, 7, 5, 2, 0xFFFF, {"#######", "#.....#", "#.....#", "#.....#", "#######"}},
        // Each side is a segment of its own, its dashes counted from its left or top end.
        {0, 0, 6, 4, 1, 0xA000, {"#.#...#", ".......", "#.....#", ".......", "#.#...."}},
        {0, 0, 6, 4, 1, 0x0000, {".......", ".......", ".......", ".......", "......."}},
    };
    for (const auto& t : cases) {
        const Pen pen{kInk, t.width, t.dash};
        EXPECT_EQ(picture(drawn(7, 5, [&](Canvas& k) { scn::drawRectangle(k, t.l, t.t, t.r, t.b, pen); })), t.expected)
            << t.l << "," << t.t << " " << t.r << "," << t.b << " w " << t.width;
    }
}

// A rectangle's reference: its four sides as lines, on a 40 x 30 canvas.
Canvas fourSides(int64_t l, int64_t t, int64_t r, int64_t b, const Pen& pen) {
    return drawn(40, 30, [&](Canvas& k) {
        scn::drawLine(k, l, t, r, t, pen);
        scn::drawLine(k, r, t, r, b, pen);
        // This side and the next run back towards the start, while a rectangle counts dashes from
        // the left or top end. The reference therefore holds only if drawLine gives the same
        // pixels from either end, which the backwards polyline test also relies on.
        scn::drawLine(k, r, b, l, b, pen);
        scn::drawLine(k, l, b, l, t, pen);
    });
}

TEST(Rectangle, IsItsFourSidesAndClipsLikeThem) {
    std::mt19937_64 rng(51);
    // The range reaches past all four edges of the 40 x 30 canvas, and l may exceed r or t exceed
    // b, so corner order is mixed as well.
    std::uniform_int_distribution<int64_t> coord(-30, 70);
    for (int i = 0; i < 300; ++i) {
        const int64_t l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
        // Widths run from 1 to 6. Odd rounds are solid; even rounds keep the low 16 bits of a
        // fresh random number, so the generator advances further in those rounds.
        const Pen pen{kInk, 1 + i % 6, static_cast<std::uint16_t>(i % 2 ? 0xFFFF : rng())};
        const Canvas sides = fourSides(l, t, r, b, pen);
        const Canvas rect = drawn(40, 30, [&](Canvas& k) { scn::drawRectangle(k, l, t, r, b, pen); });
        ASSERT_EQ(rect.pixels(), sides.pixels()) << l << "," << t << " " << r << "," << b;
        const std::string what = "rectangle " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(r) +
                                 "," + std::to_string(b);
        // The callback has to move both corners by the same dx, dy, or the two drawings would
        // differ in shape. Coordinates end at 70, 41 rows below the last canvas row, so a margin
        // of 80 leaves room for the widest pen too.
        expectClippedEqualsCropped(
            40, 30, 80,
            [&](Canvas& k, int64_t dx, int64_t dy) { scn::drawRectangle(k, l + dx, t + dy, r + dx, b + dy, pen); },
            what);
        // A fatal assertion inside a helper returns only from that helper, so the loop has to stop
        // itself here.
        if (HasFatalFailure()) return;
    }
}

// With both corners on the canvas and a thin pen, the sides are drawn as a
// row and a column each way: still the four lines, dashed or not, up to
// the canvas's sides, flat or a single pixel.
TEST(Rectangle, OnTheCanvasIsItsFourSides) {
    std::mt19937_64 rng(52);
    std::uniform_int_distribution<int64_t> x(0, 39), y(0, 29);
    for (int i = 0; i < 300; ++i) {
        int64_t l = x(rng), t = y(rng), r = x(rng), b = y(rng);
        if (i % 5 == 0) r = l;
        if (i % 7 == 0) b = t;
        // Runs after the flattening above and overrides its columns: round 0 becomes a full-width
        // row, round 35 stays a single pixel, and round 55 spans the full width although 5 divides
        // it.
        if (i % 11 == 0) std::tie(l, r) = std::pair<int64_t, int64_t>{0, 39};
        // The random entry is drawn in each round, used or not, so the choice of dash does not
        // shift the coordinates of later rounds.
        const std::uint16_t dashes[] = {0xFFFF, 0, 0x8000, static_cast<std::uint16_t>(rng())};
        const Pen pen{kInk, 1, dashes[i % 4]};
        const Canvas sides = fourSides(l, t, r, b, pen);
        const Canvas rect = drawn(40, 30, [&](Canvas& k) { scn::drawRectangle(k, l, t, r, b, pen); });
        ASSERT_EQ(rect.pixels(), sides.pixels()) << l << "," << t << " " << r << "," << b << " dash " << pen.dash;
    }
}

// Sides far off the canvas, cut to it: a thin pen's dashes still count
// from each side's own end, and a wide pen's rows are still its sides'.
TEST(Rectangle, FarCornersCutToTheCanvasAreStillItsFourSides) {
    std::mt19937_64 rng(53);
    std::uniform_int_distribution<int64_t> far(kMin32, kMax32), near(-5, 45);
    for (int i = 0; i < 200; ++i) {
        // A far corner can lie some two billion pixels away, and the dash phase at the canvas edge
        // depends on that whole distance. The right side stays near, so there is often something
        // visible to compare.
        const int64_t l = i % 2 ? far(rng) : near(rng), t = i % 3 ? far(rng) : near(rng);
        const int64_t r = near(rng), b = i % 5 ? near(rng) : far(rng);
        // Every fourth round takes a wide pen, 2 to 8 pixels; the others use width 1.
        const Pen pen{kInk, i % 4 == 0 ? 2 + i % 7 : 1, static_cast<std::uint16_t>(i % 3 ? rng() : 0xFFFF)};
        const Canvas rect = drawn(40, 30, [&](Canvas& k) { scn::drawRectangle(k, l, t, r, b, pen); });
        ASSERT_EQ(rect.pixels(), fourSides(l, t, r, b, pen).pixels())
            << l << "," << t << " " << r << "," << b << " width " << pen.width << " dash " << pen.dash;
    }
}

TEST(Rectangle, HugeCornersDrawOnlyTheVisibleSides) {
    // Only the top side from x = 2 and the left side from y = 1 cross the canvas; the other two
    // are far off it.
    const Canvas c = drawn(6, 4, [](Canvas& k) { scn::drawRectangle(k, 2, 1, kMax32, kMax32, ink()); });
    EXPECT_EQ(picture(c), (Picture{"......", "..####", "..#...", "..#..."}));
    const Canvas around = drawn(6, 4, [](Canvas& k) { scn::drawRectangle(k, kMin32, kMin32, kMax32, kMax32, ink(9)); });
    EXPECT_TRUE(inked(around).empty());
    // The top side from (1,1) to (4,1) would be visible, but one coordinate beyond int32
    // suppresses the whole outline.
    const Canvas beyond = drawn(6, 4, [](Canvas& k) { scn::drawRectangle(k, 1, 1, 4, kMax32 + 1, ink()); });
    EXPECT_TRUE(inked(beyond).empty());
}

TEST(Polyline, SegmentsThroughThePointsInOrder) {
    struct Case {
        std::vector<Point> points;
        Picture expected;
    };
    // No points draw nothing and a single point draws one pixel. In the closed case the diagonal
    // passes y = 0.5 at x = 1 and y = 1.5 at x = 3, and both halves go to the lower row. In the
    // last case even the first segment, wholly on the canvas, must not appear, so a bad point
    // counts before anything is drawn.
    const Case cases[] = {
        {{}, {".....", ".....", "....."}},
        {{{2, 1}}, {".....", "..#..", "....."}},
        {{{0, 0}, {4, 0}, {4, 2}}, {"#####", "....#", "....#"}},
        {{{0, 0}, {4, 0}, {4, 2}, {0, 0}}, {"#####", ".##.#", "...##"}},  // closed: last == first
        {{{0, 2}, {2, 0}, {4, 2}, {0, 2}}, {"..#..", ".#.#.", "#####"}},
        {{{-3, 1}, {9, 1}}, {".....", "#####", "....."}},
        {{{0, 0}, {4, 2}, {kMax32 + 1, 0}}, {".....", ".....", "....."}},  // a point beyond int32: nothing
    };
    for (const auto& t : cases)
        EXPECT_EQ(picture(drawn(5, 3, [&](Canvas& k) { scn::drawPolyline(k, t.points, ink()); })), t.expected)
            << t.points.size() << " points";
}

TEST(Polyline, SameBackwardsAndEachSegmentDashedOnItsOwn) {
    std::mt19937_64 rng(52);
    std::uniform_int_distribution<int64_t> coord(-20, 60), x(0, 39), y(0, 29);
    for (int i = 0; i < 300; ++i) {
        // Half of them with every point on the canvas, where a thin pen's
        // lines need no clip.
        std::vector<Point> points(1 + i % 7);
        // Switches every four rounds because the width repeats every four: widths 1 to 4 are each
        // met with points on the canvas and with points around it.
        const bool onCanvas = i / 4 % 2 == 0;
        // Braces evaluate left to right, so x is drawn from the generator before y; constructor
        // parentheses would not fix that order.
        for (Point& p : points) p = onCanvas ? Point{x(rng), y(rng)} : Point{coord(rng), coord(rng)};
        const auto dash = static_cast<std::uint16_t>(i % 11 == 0 ? 0 : i % 3 ? rng() : 0xFFFF);
        const Pen pen{kInk, 1 + i % 4, dash};
        const Canvas forward = drawn(40, 30, [&](Canvas& k) { scn::drawPolyline(k, points, pen); });
        std::vector<Point> reversed(points.rbegin(), points.rend());
        const Canvas backward = drawn(40, 30, [&](Canvas& k) { scn::drawPolyline(k, reversed, pen); });
        // Equality needs halfway pixels and dashes to come out the same whichever end a segment
        // starts from.
        ASSERT_EQ(forward.pixels(), backward.pixels()) << i;
        const Canvas segments = drawn(40, 30, [&](Canvas& k) {
            for (std::size_t j = 0; j < points.size(); ++j) {
                // The clamp pairs the last point with itself, and the condition below skips that
                // pair unless it is the only point. Seven points give six lines; one point gives a
                // zero-length line, its single pixel. The list is never empty here, so size() - 1
                // cannot wrap.
                const Point a = points[j], b = points[std::min(j + 1, points.size() - 1)];
                if (j + 1 < points.size() || points.size() == 1) scn::drawLine(k, a.x, a.y, b.x, b.y, pen);
            }
        });
        // Each drawLine call starts its dash afresh, so a pattern carried on across a corner would
        // fail here.
        ASSERT_EQ(forward.pixels(), segments.pixels()) << i;
    }
}

}  // namespace
