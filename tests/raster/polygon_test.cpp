// Filled polygons: the even-odd rule against a point-in-polygon reference, the star, the clip and huge or many points.
#include "raster/shapes.h"
#include "raster_checks.h"
#include "support/reference_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace rastertest;
using scn::Point;
using scn::test::Vertex;
using Picture = std::vector<std::string>;

// A pen that draws nothing: the fill alone.
constexpr Pen kNoOutline{kInk, 1, 0};

std::vector<Vertex> verticesOf(const std::vector<Point>& points) {
    std::vector<Vertex> out;
    for (const Point& p : points) out.push_back({p.x, p.y});
    return out;
}

Canvas referenceFill(int w, int h, const std::vector<Point>& points) {
    return drawn(w, h, [&](Canvas& k) { scn::test::referenceFillPolygon(k, verticesOf(points), kFill); });
}

// A polygon over more than 8 MiB of canvas has its rows shared out in
// bands among threads, each band's crossings made at its first row: the
// same inside, on the canvas and cut by its sides, convex or crossing itself.
TEST(FillPolygon, LargeOnesSharedAmongThreadsFollowTheReference) {
    constexpr int kW = 2100, kH = 1400;
    std::mt19937_64 rng(60);
    std::uniform_int_distribution<int64_t> x(-300, kW + 300), y(-300, kH + 300);
    const std::vector<std::vector<Point>> fixed = {{{0, 0}, {kW - 1, 0}, {kW - 1, kH - 1}, {0, kH - 1}},
                                                   {{1050, -400}, {2500, 1300}, {-100, 1600}}};
    for (int i = 0; i < 8; ++i) {
        std::vector<Point> points = i < 2 ? fixed[static_cast<std::size_t>(i)] : std::vector<Point>(3 + i);
        if (i >= 2)
            for (Point& p : points) p = {x(rng), y(rng)};
        const Canvas c = drawn(kW, kH, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
        ASSERT_EQ(c.pixels(), referenceFill(kW, kH, points).pixels()) << "case " << i;
    }
}

TEST(FillPolygon, ExactPixels) {
    struct Case {
        std::vector<Point> points;
        Pen pen;
        Picture expected;
    };
    const Case cases[] = {
        // Centres on the left and top edges are inside, on the right and bottom ones outside.
        {{{1, 1}, {5, 1}, {5, 4}, {1, 4}}, kNoOutline, {".......", ".oooo..", ".oooo..", ".oooo..", "......."}},
        {{{1, 1}, {5, 1}, {5, 4}, {1, 4}}, ink(), {".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####."}},
        {{{0, 0}, {6, 0}, {0, 4}}, kNoOutline, {"oooooo.", "ooooo..", "ooo....", "oo.....", "......."}},
        {{{0, 0}, {6, 0}, {0, 4}}, ink(), {"#######", "#ooo##.", "#oo#...", "###....", "#......"}},
        // Fewer than three points, or none: no inside, the outline only.
        {{}, ink(), {".......", ".......", ".......", ".......", "......."}},
        {{{3, 2}}, ink(), {".......", ".......", "...#...", ".......", "......."}},
        {{{1, 1}, {5, 3}}, ink(), {".......", ".#.....", "..##...", "....##.", "......."}},
        {{{1, 1}, {5, 3}, {3, 2}}, kNoOutline, {".......", ".......", ".......", ".......", "......."}},
        // The closing edge is drawn whether or not the last point repeats the first.
        {{{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}}, ink(), {".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####."}},
        // Twice round the same square: every centre inside is crossed an even number of times.
        {{{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}, {5, 1}, {5, 4}, {1, 4}},
         kNoOutline,
         {".......", ".......", ".......", ".......", "......."}},
        {{{1, 1}, {5, 1}, {5, kMax32 + 1}}, ink(), {".......", ".......", ".......", ".......", "......."}},
    };
    for (const auto& t : cases) {
        const Canvas c = drawn(7, 5, [&](Canvas& k) { scn::fillPolygon(k, t.points, kFill, t.pen); });
        EXPECT_EQ(picture(c), t.expected) << t.points.size() << " points";
    }
}

// The five-pointed star drawn in one stroke crosses itself: its pentagon in
// the middle is crossed twice from outside and stays empty.
TEST(FillPolygon, EvenOddLeavesTheSelfCrossingStarsMiddleEmpty) {
    const std::vector<Point> star = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    const Canvas c = drawn(21, 20, [&](Canvas& k) { scn::fillPolygon(k, star, kFill, kNoOutline); });
    EXPECT_EQ(c.pixels(), referenceFill(21, 20, star).pixels());
    EXPECT_EQ(c.get(10, 11), kPaper);  // the middle
    EXPECT_EQ(c.get(10, 4), kFill);    // the top point
    EXPECT_EQ(c.get(3, 8), kFill);     // the left point
    EXPECT_EQ(c.get(15, 16), kFill);   // the lower right point
    EXPECT_EQ(
        picture(c),
        (Picture{".....................", "..........o..........", "..........o..........", "..........o..........",
                 ".........ooo.........", ".........ooo.........", ".........ooo.........", "oooooooo.....ooooooo.",
                 "..oooooo.....oooooo..", "...ooooo.....ooooo...", "....ooo.......oo.....", "......o.......o......",
                 ".....................", "......oo....ooo......", "......oooo.oooo......", "......oooo.oooo......",
                 ".....ooo....oooo.....", ".....oo.......oo.....", ".....o.........o.....", "....................."}));
}

TEST(FillPolygon, FollowsThePointInPolygonReference) {
    std::mt19937_64 rng(61);
    std::uniform_int_distribution<int64_t> coord(-20, 60);
    for (int i = 0; i < 600; ++i) {
        // Up to 12 points, rows crossed by few edges; up to 60, by more than
        // sixteen, which the fill counts instead of sorting.
        std::vector<Point> points(i % 3 == 0 ? 13 + i % 48 : 3 + i % 10);
        for (Point& p : points) p = {coord(rng), i % 11 == 0 ? coord(rng) / 8 * 8 : coord(rng)};
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
        ASSERT_EQ(c.pixels(), referenceFill(40, 30, points).pixels()) << "case " << i;
        // With a pen: that inside, then the outline over it, closed unless it is already.
        if (i % 7 == 0) points.push_back(points.front());
        const Pen pen{kInk, 1 + i % 3, static_cast<std::uint16_t>(i % 2 ? 0xFFFF : rng())};
        Canvas outlined = referenceFill(40, 30, points);
        std::vector<Point> closed = points;
        if (points.back() != points.front()) closed.push_back(points.front());
        scn::drawPolyline(outlined, closed, pen);
        const Canvas both = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, pen); });
        ASSERT_EQ(both.pixels(), outlined.pixels()) << "case " << i;
    }
}

// What a dash pattern alone shows of a polygon's outline: a polygon whose
// last point is its first gets no closing edge of length 0 (which would
// draw that point with the pattern's first bit), and one point is a line of
// one step, drawn only when the pattern's first bit is set.
TEST(FillPolygon, NoZeroLengthClosingEdgeAndOnePointByThePatternsFirstBit) {
    // (10, 10) is step 10 of both its edges, each counted from its left end,
    // and the pattern draws step 0 of every 16 alone.
    const std::vector<Point> closed = {{10, 10}, {0, 10}, {0, 0}, {10, 10}};
    const Pen firstStepOnly{kInk, 1, 0x8000};
    const Canvas outline = drawn(12, 12, [&](Canvas& k) { scn::drawPolyline(k, closed, firstStepOnly); });
    const Canvas filled = drawn(12, 12, [&](Canvas& k) { scn::fillPolygon(k, closed, kFill, firstStepOnly); });
    for (const Canvas* c : {&outline, &filled}) {
        EXPECT_NE(c->get(10, 10), kInk);
        EXPECT_EQ(c->get(0, 10), kInk);
        EXPECT_EQ(c->get(0, 0), kInk);
    }
    for (const std::uint16_t dash : {std::uint16_t{0x7FFF}, std::uint16_t{0x8000}})
        for (const int w : {1, 5}) {
            const Pen pen{kInk, w, dash};
            const std::vector<Point> one = {{5, 5}};
            const Pixels alone = inked(drawn(12, 12, [&](Canvas& k) { scn::drawPolyline(k, one, pen); }));
            const Pixels filledAlone = inked(drawn(12, 12, [&](Canvas& k) { scn::fillPolygon(k, one, kFill, pen); }));
            const Pixels dot = inked(drawn(12, 12, [&](Canvas& k) { scn::drawLine(k, 5, 5, 5, 5, Pen{kInk, w}); }));
            EXPECT_EQ(alone, (dash & 0x8000) ? dot : Pixels{}) << "dash " << dash << " w " << w;
            EXPECT_EQ(filledAlone, alone) << "dash " << dash << " w " << w;
        }
}

// Polygons wholly on the canvas skip the clip on their rows: out to its
// first and last column, and a column past either, which takes the clip.
TEST(FillPolygon, OnTheCanvasUpToItsSidesFollowsTheReference) {
    std::mt19937_64 rng(65);
    std::uniform_int_distribution<int64_t> x(0, 39), y(0, 29);
    const int64_t sides[] = {0, 39, -1, 40};
    for (int i = 0; i < 400; ++i) {
        std::vector<Point> points(3 + i % 6);
        for (Point& p : points) p = {x(rng), y(rng)};
        points[static_cast<std::size_t>(i) % points.size()].x = sides[i % 8 < 4 ? i % 4 : 0];
        if (i % 3 == 0) points.back().x = sides[(i / 3) % 2];
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
        ASSERT_EQ(c.pixels(), referenceFill(40, 30, points).pixels()) << "case " << i;
    }
}

// Points round a circle: convex, so every row is met by two edges, which
// begin and end on many rows; 16 points or fewer and more are kept apart by
// the fill, and the canvas cuts some of them at its top, bottom or sides.
TEST(FillPolygon, ConvexPolygonsOfManyPointsFollowTheReference) {
    struct Case {
        int points;
        int64_t cx, cy, r;
    };
    const Case cases[] = {{3, 20, 15, 12},   {5, 20, 15, 14},  {16, 20, 15, 14}, {17, 20, 15, 14}, {64, 20, 15, 30},
                          {500, 20, 15, 13}, {40, -4, 12, 16}, {40, 22, -7, 18}, {40, 30, 33, 20}, {200, 20, 15, 300}};
    for (const Case& t : cases) {
        std::vector<Point> points;
        for (int i = 0; i < t.points; ++i) {
            const double a = 2 * 3.14159265358979 * i / t.points;
            points.push_back({t.cx + std::llround(t.r * std::cos(a)), t.cy + std::llround(t.r * std::sin(a))});
        }
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
        EXPECT_EQ(c.pixels(), referenceFill(40, 30, points).pixels()) << t.points << " points";
    }
}

TEST(FillPolygon, ClippedEqualsCroppedFromALargeCanvas) {
    std::mt19937_64 rng(62);
    std::uniform_int_distribution<int64_t> coord(-100, 140);
    for (int i = 0; i < 200; ++i) {
        std::vector<Point> points(3 + i % 6);
        for (Point& p : points) p = {coord(rng), coord(rng)};
        const Pen pen = ink(1 + i % 4);
        expectClippedEqualsCropped(
            40, 30, 160,
            [&](Canvas& k, int64_t dx, int64_t dy) {
                std::vector<Point> moved = points;
                for (Point& p : moved) p = {p.x + dx, p.y + dy};
                scn::fillPolygon(k, moved, kFill, pen);
            },
            "polygon " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

TEST(FillPolygon, HugeCoordinatesCostOnlyTheCanvas) {
    std::mt19937_64 rng(63);
    std::uniform_int_distribution<int64_t> any(kMin32, kMax32);
    for (int i = 0; i < 100; ++i) {
        std::vector<Point> points(3 + i % 5);
        for (Point& p : points) p = {any(rng), any(rng)};
        if (i % 2 == 0) points[0] = {20, 15};  // one vertex on the canvas
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
        ASSERT_EQ(c.pixels(), referenceFill(40, 30, points).pixels()) << "case " << i;
    }
    const std::vector<Point> around = {{kMin32, kMin32}, {kMax32, kMin32}, {kMax32, kMax32}, {kMin32, kMax32}};
    const Canvas all = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, around, kFill, ink(7)); });
    EXPECT_EQ(all.pixels(), Canvas(40, 30, kFill).pixels());
}

// A zigzag of 20000 points across a small canvas: every edge active on
// every row, their order changing at each crossing.
TEST(FillPolygon, ManyEdgesFollowTheReference) {
    std::mt19937_64 rng(64);
    std::uniform_int_distribution<int64_t> x(-5, 45), y(-10, 40);
    std::vector<Point> zigzag;
    for (int i = 0; i < 20000; ++i) zigzag.push_back({x(rng), i % 2 == 0 ? -10 - y(rng) % 3 : 40 + y(rng) % 3});
    const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, zigzag, kFill, kNoOutline); });
    EXPECT_EQ(c.pixels(), referenceFill(40, 30, zigzag).pixels());
    std::vector<Point> scattered;
    for (int i = 0; i < 5000; ++i) scattered.push_back({x(rng), y(rng)});
    const Canvas d = drawn(40, 30, [&](Canvas& k) { scn::fillPolygon(k, scattered, kFill, kNoOutline); });
    EXPECT_EQ(d.pixels(), referenceFill(40, 30, scattered).pixels());
}

}  // namespace
