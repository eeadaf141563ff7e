// Arcs: quadrants counter-clockwise on screen, the sweep of any angles, whole and empty sweeps.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;
using scn::test::inSweep;
using scn::test::onCircle;
using scn::test::onRoundEnd;

// Pixels of a full circle that fall in a closed quadrant (y up).
Pixels quadrantOf(const Pixels& circle, int64_t cx, int64_t cy, int sx, int sy) {
    Pixels out;
    for (const auto& [x, y] : circle)
        if ((x - cx) * sx >= 0 && (cy - y) * sy >= 0) out.emplace(x, y);
    return out;
}

// The pen's dot around the end pixels of the arc from a1 to a2 (0 .. 359).
Pixels roundEnds(int64_t cx, int64_t cy, int64_t a1, int64_t a2, int64_t r, int w, int side) {
    Pixels out;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (scn::test::onRoundEnd(x - cx, y - cy, a1, a2, r, r, w)) out.emplace(x, y);
    return out;
}

TEST(Arc, QuadrantsAreCounterClockwiseOnScreen) {
    struct Quadrant {
        int deg1, deg2, sx, sy;
    };
    const Quadrant quadrants[] = {{0, 90, 1, 1}, {90, 180, -1, 1}, {180, 270, -1, -1}, {270, 360, 1, -1}};
    for (int w : {1, 3, 4})
        for (int r = 0; r <= 24; ++r) {
            const int side = 2 * r + w + 4, cx = side / 2, cy = side / 2;
            const Pixels circle = inked(drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, cx, cy, r, ink(w)); }));
            Pixels all;
            for (const auto& q : quadrants) {
                const Pixels arc =
                    inked(drawn(side, side, [&](Canvas& k) { scn::drawArc(k, cx, cy, q.deg1, q.deg2, r, ink(w)); }));
                // A wide arc adds the pen's dot at each end, which on the axes lies within the band.
                Pixels expected = quadrantOf(circle, cx, cy, q.sx, q.sy);
                if (w > 1) {
                    const Pixels ends = roundEnds(cx, cy, q.deg1, q.deg2 % 360, r, w, side);
                    expected.insert(ends.begin(), ends.end());
                }
                ASSERT_EQ(arc, expected) << q.deg1 << ".." << q.deg2 << " r " << r << " w " << w;
                all.insert(arc.begin(), arc.end());
            }
            EXPECT_EQ(all, circle) << "r " << r << " w " << w;
        }
    // The first quadrant is the upper right one: y grows downwards.
    const Canvas c = drawn(21, 21, [](Canvas& k) { scn::drawArc(k, 10, 10, 0, 90, 8, ink()); });
    EXPECT_EQ(c.get(10, 2), kInk);
    EXPECT_EQ(c.get(18, 10), kInk);
    EXPECT_EQ(c.get(10, 18), kPaper);
    EXPECT_EQ(c.get(2, 10), kPaper);
}

TEST(Arc, FollowsTheSweepOfItsAngles) {
    std::mt19937_64 rng(17);
    std::uniform_int_distribution<int> angle(-720, 720);
    // Then a few broad pens on larger circles, where a sweep's rows and the
    // band's half-widths, stepped from row to row, have room to go wrong.
    for (int i = 0; i < 340; ++i) {
        const bool broad = i >= 300;
        const int deg1 = angle(rng), deg2 = angle(rng);
        const int r = broad ? 20 + i * 7 % 90 : 1 + i % 30, w = broad ? 5 + i * 5 % 33 : 1 + i % 4;
        const int side = 2 * r + w + 4, cx = side / 2, cy = side / 2;
        const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawArc(k, cx, cy, deg1, deg2, r, ink(w)); });
        const bool full = deg2 - deg1 >= 360;
        const int a1 = ((deg1 % 360) + 360) % 360, a2 = ((deg2 % 360) + 360) % 360;
        const int sweep = (a2 - a1 + 360) % 360;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool want =
                    (onCircle(x - cx, y - cy, r, w) && (full || (sweep != 0 && inSweep(x - cx, cy - y, a1, sweep)))) ||
                    (w > 1 && !full && sweep != 0 && onRoundEnd(x - cx, y - cy, a1, a2, r, r, w));
                ASSERT_EQ(c.get(x, y) == kInk, want)
                    << "pixel " << x << "," << y << " arc " << deg1 << ".." << deg2 << " r " << r << " w " << w;
            }
    }
}

// A wide pen is round: the minimal cases once drawn with square radial ends.
TEST(Arc, WidePensHaveRoundEnds) {
    const Canvas quarter = drawn(11, 10, [](Canvas& k) { scn::drawArc(k, 2, 7, 0, 90, 6, ink(3)); });
    for (int y = 6; y <= 8; ++y)
        for (int x = 7; x <= 9; ++x) EXPECT_EQ(quarter.get(x, y), kInk) << x << "," << y;  // the dot around (8, 7)
    for (int y = 0; y <= 2; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(quarter.get(x, y), kInk) << x << "," << y;  // and around (2, 1)
    const Canvas dot = drawn(9, 9, [](Canvas& k) { scn::drawLine(k, 4, 4, 4, 4, ink(5)); });
    for (const auto& [deg1, deg2] : std::vector<std::pair<int64_t, int64_t>>{{0, 90}, {10, 11}, {300, 30}}) {
        const Canvas arc = drawn(9, 9, [&](Canvas& k) { scn::drawArc(k, 4, 4, deg1, deg2, 0, ink(5)); });
        EXPECT_EQ(arc.pixels(), dot.pixels()) << deg1 << ".." << deg2;
    }
    // A thin arc keeps its pixels: a quarter of the thin circle, nothing more.
    const Canvas thin = drawn(11, 10, [](Canvas& k) { scn::drawArc(k, 2, 7, 0, 90, 6, ink()); });
    EXPECT_EQ(thin.get(8, 7), kInk);
    EXPECT_EQ(thin.get(8, 8), kPaper);
    EXPECT_EQ(thin.get(1, 1), kPaper);
}

// The dots at a wide arc's ends are painted straight into the canvas's rows
// when they lie wholly on it and the pen is of everyday width (up to 129),
// and clipped otherwise: both ways, on both sides of that width and of the
// canvas's edges, they are the pixels within w/2 of the ends.
TEST(Arc, RoundEndsOnAndAcrossTheCanvasEdge) {
    struct Case {
        int w, r, deg1, deg2, margin;  // margin: the canvas's room beyond the band, < 0 to cut it
    };
    const Case cases[] = {{2, 5, 10, 100, 2},      {3, 9, 200, 20, 2},      {50, 60, 30, 300, 2},
                          {50, 60, 30, 300, -20},  {20, 30, 180, 270, 0},   {20, 30, 180, 270, -1},
                          {21, 30, 0, 90, 0},      {21, 30, 270, 0, -1},    {128, 20, 0, 135, 2},
                          {129, 20, 45, 170, 2},   {130, 20, 45, 170, 2},   {131, 3, 91, 89, 2},
                          {129, 40, 250, 10, -70}, {160, 30, 300, 100, -50}};
    for (const Case& k : cases) {
        // The band's box touches the canvas's edges at margin 0.
        const int cx = k.r + k.w / 2 + k.margin, cy = cx, side = std::max(1, 2 * cx + 1);
        const Canvas c = drawn(side, side, [&](Canvas& v) { scn::drawArc(v, cx, cy, k.deg1, k.deg2, k.r, ink(k.w)); });
        const int a1 = ((k.deg1 % 360) + 360) % 360, a2 = ((k.deg2 % 360) + 360) % 360, sweep = (a2 - a1 + 360) % 360;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool want = (onCircle(x - cx, y - cy, k.r, k.w) && inSweep(x - cx, cy - y, a1, sweep)) ||
                                  onRoundEnd(x - cx, y - cy, a1, a2, k.r, k.r, k.w);
                ASSERT_EQ(c.get(x, y) == kInk, want) << "pixel " << x << "," << y << " w " << k.w << " r " << k.r
                                                     << " arc " << k.deg1 << ".." << k.deg2 << " margin " << k.margin;
            }
    }
}

TEST(Arc, WholeCirclesEmptySweepsAndNormalisedAngles) {
    constexpr int kSide = 31, kC = 15, kR = 12;
    auto arc = [&](int64_t deg1, int64_t deg2, int w = 1) {
        return drawn(kSide, kSide, [&](Canvas& k) { scn::drawArc(k, kC, kC, deg1, deg2, kR, ink(w)); }).pixels();
    };
    const auto circle = drawn(kSide, kSide, [&](Canvas& k) { scn::drawCircle(k, kC, kC, kR, ink()); }).pixels();
    const auto blank = Canvas(kSide, kSide, kPaper).pixels();
    for (const auto& [deg1, deg2] :
         std::vector<std::pair<int64_t, int64_t>>{{0, 360}, {-100, 260}, {5, 1000}, {kMin32, kMax32}, {90, 450}})
        EXPECT_EQ(arc(deg1, deg2), circle) << deg1 << ".." << deg2;
    for (const auto& [deg1, deg2] :
         std::vector<std::pair<int64_t, int64_t>>{{30, 30}, {90, -270}, {400, 40}, {0, -720}, {kMax32, kMax32}})
        EXPECT_EQ(arc(deg1, deg2), blank) << deg1 << ".." << deg2;
    EXPECT_EQ(arc(-90, 0), arc(270, 360));
    EXPECT_EQ(arc(270 + 360 * 1000, 360 * 1001), arc(270, 360));
    EXPECT_EQ(arc(kMax32, kMin32), arc(127, 232));  // 2^31 - 1 = 127 and -2^31 = 232 modulo 360
    EXPECT_EQ(arc(90, 0, 3), arc(90, 360, 3));      // three quarters, not one
    EXPECT_NE(arc(90, 0), arc(0, 90));
}

// Thin arcs large enough that their rays' cuts are kept across rows, cut
// to the canvas's columns and rows once: centres inside, on and beyond each
// edge and corner, sweeps narrow, past a half turn and nearly whole, rays on
// the axes and off them. Each pixel of the canvas is the circle's or the
// ellipse's outline in the sweep, and the clipped arc is the one a larger
// canvas holds whole.
TEST(Arc, LargeThinArcsAcrossTheCanvasEdges) {
    constexpr int kWidth = 120, kHeight = 90;
    struct Case {
        int64_t cx, cy, deg1, deg2, rx, ry;
    };
    const Case cases[] = {
        {60, 45, 0, 90, 24, 24},       {60, 45, 10, 350, 40, 40},    {-10, 45, 300, 420, 50, 50},
        {130, 45, 100, 260, 50, 50},   {60, -20, 200, 340, 60, 60},  {60, 110, 20, 160, 60, 60},
        {-30, -30, 271, 359, 77, 77},  {150, 120, 91, 179, 77, 77},  {0, 0, 45, 315, 150, 150},
        {119, 89, 135, 225, 200, 200}, {60, 45, 359, 1, 200, 200},   {60, 45, 1, 359, 25, 25},
        {-200, 45, 330, 30, 199, 199}, {60, 45, 180, 181, 100, 100}, {60, 45, 89, 271, 30, 30},
        {60, 45, 0, 270, 60, 24},      {5, 80, 30, 300, 24, 90},     {110, 10, 200, 100, 130, 35},
        {60, -40, 250, 290, 80, 100},  {-5, 95, 0, 180, 70, 60},     {60, 45, 45, 225, 200, 31},
    };
    for (const Case& c : cases) {
        const std::string what = "arc " + std::to_string(c.deg1) + ".." + std::to_string(c.deg2) + " at " +
                                 std::to_string(c.cx) + "," + std::to_string(c.cy) + " radii " + std::to_string(c.rx) +
                                 "," + std::to_string(c.ry);
        auto draw = [&](Canvas& k, int64_t dx, int64_t dy) {
            if (c.rx == c.ry) scn::drawArc(k, c.cx + dx, c.cy + dy, c.deg1, c.deg2, c.rx, ink());
            else scn::drawEllipseArc(k, c.cx + dx, c.cy + dy, c.deg1, c.deg2, c.rx, c.ry, ink());
        };
        const Canvas got = drawn(kWidth, kHeight, [&](Canvas& k) { draw(k, 0, 0); });
        const scn::test::Sweep sweep = scn::test::sweepOf(c.deg1, c.deg2);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int64_t u = x - c.cx, v = y - c.cy;
                const bool want = scn::test::onThinEllipse(u, v, c.rx, c.ry) && scn::test::inSweep(sweep, u, v);
                ASSERT_EQ(got.get(x, y) == kInk, want) << what << ": pixel " << x << "," << y;
            }
        expectClippedEqualsCropped(kWidth, kHeight, 260, draw, what);
        if (HasFatalFailure()) return;
    }
}

TEST(Arc, HugeValuesReturn) {
    const Canvas c = drawn(200, 100, [](Canvas& k) {
        scn::drawArc(k, 100, 2000000040, 45, 135, 2000000000, ink(5));
        scn::drawArc(k, 0, 0, kMin32, kMin32 + 100, kMax32, ink());
    });
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(c.get(x, y) == kInk, onCircle(x - 100, y - 2000000040, 2000000000, 5)) << x << "," << y;
}

}  // namespace
