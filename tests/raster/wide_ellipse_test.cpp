// Wide ellipse outlines against the exact rule: every band up to radius 100, the known ties, large radii, sectors.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/ellipse_pen.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace rastertest;
using scn::test::ellipsePenSide;
using scn::test::withinEllipsePen;

// Every pixel of the canvas against the rule, for an ellipse centred at
// (cx, cy): the band's four quarters are checked against one evaluation.
void expectBandIsThePenReach(const Canvas& c, int64_t cx, int64_t cy, int64_t rx, int64_t ry, int w,
                             const std::string& what) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const bool want = withinEllipsePen(x - cx, y - cy, rx, ry, w);
            ASSERT_EQ(c.get(x, y) == kInk, want) << what << ": pixel " << x << "," << y << " (offset " << x - cx << ","
                                                 << y - cy << ") rx " << rx << " ry " << ry << " w " << w;
        }
}

// Under the sanitizers, which run this some eight times slower, one pair of
// radii in three.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kPairStride = 3;
#else
constexpr int64_t kPairStride = 1;
#endif

// All radii up to 100, each pair with one of the widths 2 to 20 in turn
// (every width meets some 520 pairs), all pixels of each band: the whole
// outline, its four quarters against one evaluation of the rule, as the
// band is symmetric.
TEST(WideEllipse, EveryBandUpToRadius100IsThePenReach) {
    for (int64_t rx = 1; rx <= 100; ++rx)
        for (int64_t ry = 1; ry <= 100; ++ry) {
            if (rx == ry || (rx * 101 + ry) % kPairStride != 0) continue;
            const int w = static_cast<int>(2 + (rx * 101 + ry * 7) % 19);
            const int64_t reachX = rx + w / 2 + 1, reachY = ry + w / 2 + 1;
            const int64_t cx = reachX, cy = reachY;
            const Canvas c = drawn(static_cast<int>(2 * reachX + 1), static_cast<int>(2 * reachY + 1),
                                   [&](Canvas& k) { scn::fillEllipse(k, cx, cy, rx, ry, kPaper, ink(w)); });
            for (int64_t y = 0; y <= reachY; ++y)
                for (int64_t x = 0; x <= reachX; ++x) {
                    const bool want = withinEllipsePen(x, y, rx, ry, w);
                    for (const int64_t sx : {-1, 1})
                        for (const int64_t sy : {-1, 1})
                            ASSERT_EQ(c.get(cx + sx * x, cy + sy * y) == kInk, want)
                                << "offset " << sx * x << "," << sy * y << " rx " << rx << " ry " << ry << " w " << w;
                }
        }
}

// Every pixel exactly w/2 from the ellipse off the axes, for radii up to
// 100 and widths up to 20, in the first quarter (x, y): found by the
// exact rule over every pixel of every such band (the search is
// DISABLED_FindTheTies below). Each is painted, with its mirror images,
// by the whole outline, the arc of its quarter and the slice's outline.
struct Tie {
    int64_t rx, ry;
    int w;
    int64_t x, y;
};
constexpr Tie kTies[] = {
    {7, 32, 10, 9, 27},    {9, 16, 4, 7, 14},     {9, 16, 6, 3, 11},    {9, 16, 14, 11, 17},  {14, 36, 10, 16, 23},
    {14, 64, 20, 18, 54},  {16, 9, 4, 14, 7},     {16, 9, 6, 11, 3},    {16, 9, 14, 17, 11},  {18, 32, 2, 10, 25},
    {18, 32, 8, 14, 28},   {18, 32, 12, 6, 22},   {18, 32, 18, 18, 31}, {21, 54, 10, 12, 31}, {21, 96, 20, 3, 74},
    {27, 48, 2, 17, 39},   {27, 48, 8, 13, 36},   {27, 48, 12, 21, 42}, {27, 48, 18, 9, 33},  {28, 72, 20, 32, 46},
    {32, 7, 10, 27, 9},    {32, 18, 2, 25, 10},   {32, 18, 8, 28, 14},  {32, 18, 12, 22, 6},  {32, 18, 18, 31, 18},
    {34, 85, 10, 12, 72},  {34, 85, 10, 20, 78},  {34, 85, 20, 24, 81}, {34, 85, 20, 8, 69},  {35, 90, 4, 11, 88},
    {35, 90, 6, 8, 84},    {35, 90, 14, 14, 92},  {35, 90, 16, 5, 80},  {36, 14, 10, 23, 16}, {36, 64, 4, 20, 50},
    {36, 64, 6, 24, 53},   {36, 64, 14, 16, 47},  {36, 64, 16, 28, 56}, {45, 80, 10, 23, 61}, {45, 80, 10, 31, 67},
    {45, 80, 20, 19, 58},  {45, 80, 20, 35, 70},  {48, 27, 2, 39, 17},  {48, 27, 8, 36, 13},  {48, 27, 12, 42, 21},
    {48, 27, 18, 33, 9},   {54, 21, 10, 31, 12},  {54, 96, 4, 34, 78},  {54, 96, 6, 30, 75},  {54, 96, 14, 38, 81},
    {54, 96, 16, 26, 72},  {64, 14, 20, 54, 18},  {64, 36, 4, 50, 20},  {64, 36, 6, 53, 24},  {64, 36, 14, 47, 16},
    {64, 36, 16, 56, 28},  {70, 99, 20, 32, 100}, {72, 28, 20, 46, 32}, {80, 45, 10, 61, 23}, {80, 45, 10, 67, 31},
    {80, 45, 20, 58, 19},  {80, 45, 20, 70, 35},  {85, 34, 10, 72, 12}, {85, 34, 10, 78, 20}, {85, 34, 20, 69, 8},
    {85, 34, 20, 81, 24},  {90, 35, 4, 88, 11},   {90, 35, 6, 84, 8},   {90, 35, 14, 92, 14}, {90, 35, 16, 80, 5},
    {96, 21, 20, 74, 3},   {96, 54, 4, 78, 34},   {96, 54, 6, 75, 30},  {96, 54, 14, 81, 38}, {96, 54, 16, 72, 26},
    {99, 70, 20, 100, 32},
};

TEST(WideEllipse, KnownTiesArePainted) {
    for (const Tie& t : kTies) {
        ASSERT_EQ(ellipsePenSide(t.x, t.y, t.rx, t.ry, t.w), 0) << t.rx << " " << t.ry << " " << t.w;
        const int64_t side = 2 * std::max(t.rx, t.ry) + t.w + 4, c0 = side / 2;
        const auto n = static_cast<int>(side);
        const Canvas whole = drawn(n, n, [&](Canvas& k) { scn::fillEllipse(k, c0, c0, t.rx, t.ry, kFill, ink(t.w)); });
        const Canvas arc = drawn(n, n, [&](Canvas& k) { scn::drawEllipseArc(k, c0, c0, 0, 90, t.rx, t.ry, ink(t.w)); });
        const Canvas slice =
            drawn(n, n, [&](Canvas& k) { scn::fillSector(k, c0, c0, 0, 90, t.rx, t.ry, kFill, ink(t.w)); });
        for (const int64_t sx : {-1, 1})
            for (const int64_t sy : {-1, 1})
                EXPECT_EQ(whole.get(c0 + sx * t.x, c0 + sy * t.y), kInk)
                    << "outline rx " << t.rx << " ry " << t.ry << " w " << t.w << " at " << sx * t.x << "," << sy * t.y;
        EXPECT_EQ(arc.get(c0 + t.x, c0 - t.y), kInk) << "arc rx " << t.rx << " ry " << t.ry << " w " << t.w;
        EXPECT_EQ(slice.get(c0 + t.x, c0 - t.y), kInk) << "slice rx " << t.rx << " ry " << t.ry << " w " << t.w;
    }
}

// The search that found kTies, some minutes on one core: run it with
// --gtest_also_run_disabled_tests after a change to the rule.
TEST(WideEllipse, DISABLED_FindTheTies) {
    for (int64_t rx = 1; rx <= 100; ++rx)
        for (int64_t ry = 1; ry <= 100; ++ry)
            for (int w = 2; w <= 20 && rx != ry; ++w)
                for (int64_t y = 1; y <= ry + w; ++y)
                    for (int64_t x = 1; x <= rx + w; ++x)
                        if (withinEllipsePen(x, y, rx, ry, w) && ellipsePenSide(x, y, rx, ry, w) == 0)
                            std::printf("    {%lld, %lld, %d, %lld, %lld},\n", static_cast<long long>(rx),
                                        static_cast<long long>(ry), w, static_cast<long long>(x),
                                        static_cast<long long>(y));
}

// Where the ellipse bends exactly as tightly as the pen at the inner
// curve's end (radius of curvature b^2 / a = w/2 at the vertex, or a^2 / b
// at the co-vertex), the curve's slope there is 0 and a Newton step no
// number: the band must still be the rule's.
TEST(WideEllipse, InnerCurveBendingAsTightlyAsThePenAtItsEnd) {
    struct Case {
        int64_t rx, ry;
        int w;
    };
    const Case cases[] = {{4, 2, 2}, {9, 3, 2}, {16, 4, 2}, {8, 4, 4}, {18, 6, 4}, {2, 4, 2}, {3, 9, 2}, {50, 10, 4}};
    for (const Case& k : cases) {
        const int64_t reachX = k.rx + k.w, reachY = k.ry + k.w;
        const Canvas c = drawn(static_cast<int>(2 * reachX + 1), static_cast<int>(2 * reachY + 1), [&](Canvas& canvas) {
            scn::fillEllipse(canvas, reachX, reachY, k.rx, k.ry, kPaper, ink(k.w));
        });
        expectBandIsThePenReach(c, reachX, reachY, k.rx, k.ry, k.w, "curvature w/2");
        if (HasFatalFailure()) return;
    }
}

// Large radii, where the offset curves' columns carry large rounding and
// the pixel bounds' margins grow: views on the band's edge, in 64-bit and
// 128-bit sizes, against the rule.
TEST(WideEllipse, LargeRadiiFollowTheRule) {
    struct Case {
        int64_t rx, ry;
        int w;
    };
    const Case cases[] = {{30000, 20000, 7}, {20000, 30001, 12},  {1000000, 1000, 40},
                          {999, 1000000, 9}, {700000, 650000, 2}, {1 << 20, (1 << 20) - 3, 25}};
    std::mt19937_64 rng(91);
    for (const Case& k : cases) {
        for (int view = 0; view < 6; ++view) {
            // A point of the ellipse at a random angle, and a small canvas around it.
            const double theta = std::uniform_real_distribution<double>(0, 6.2831853)(rng);
            const auto px = static_cast<int64_t>(static_cast<double>(k.rx) * std::cos(theta));
            const auto py = static_cast<int64_t>(static_cast<double>(k.ry) * std::sin(theta));
            const int64_t cx = 20 - px, cy = 15 - py;
            const Canvas c = drawn(
                40, 30, [&](Canvas& canvas) { scn::drawEllipseArc(canvas, cx, cy, 0, 360, k.rx, k.ry, ink(k.w)); });
            expectBandIsThePenReach(c, cx, cy, k.rx, k.ry, k.w, "view " + std::to_string(view));
            if (HasFatalFailure()) return;
        }
    }
}

// Arcs and slices of the band, clipped or not, are the whole band's pixels
// in the sweep (the round ends aside, which the arc tests check).
TEST(WideEllipse, ArcsAreTheBandInTheSweep) {
    std::mt19937_64 rng(92);
    std::uniform_int_distribution<int64_t> radius(1, 60), angle(0, 359);
    for (int i = 0; i < 300; ++i) {
        const int64_t rx = radius(rng), ry = radius(rng), a1 = angle(rng), a2 = angle(rng);
        const int w = 2 + i % 9;
        if (rx == ry || a1 == a2) continue;
        const int side = static_cast<int>(2 * std::max(rx, ry)) + w + 4, c0 = side / 2;
        const Canvas arc =
            drawn(side, side, [&](Canvas& k) { scn::drawEllipseArc(k, c0, c0, a1, a2, rx, ry, ink(w)); });
        const Canvas whole =
            drawn(side, side, [&](Canvas& k) { scn::drawEllipseArc(k, c0, c0, 0, 360, rx, ry, ink(w)); });
        for (const auto& [x, y] : inked(arc)) {
            const bool end = scn::test::onRoundEnd(x - c0, y - c0, a1, a2, rx, ry, w);
            ASSERT_TRUE(end || whole.get(x, y) == kInk) << "arc " << a1 << ".." << a2 << " rx " << rx << " ry " << ry;
        }
    }
}

}  // namespace
