// Circles: the digital disc and the band, closed and symmetric outlines, the unclipped path, huge radii.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace rastertest;
using scn::test::onCircle;
using scn::test::onThinCircle;

TEST(Circle, SmallRadii) {
    const std::vector<std::vector<std::string>> expected = {
        {"..", ".#"},
        {"...", ".###", ".#.#", ".###"},
        {"......", "..###.", ".#...#", ".#...#", ".#...#", "..###."},
        {"........", "...###..", "..#...#.", ".#.....#", ".#.....#", ".#.....#", "..#...#.", "...###.."},
    };
    for (int r = 0; r <= 3; ++r) {
        const int side = 2 * r + 2;
        const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, r + 1, r + 1, r, ink()); });
        std::vector<std::string> want = expected[static_cast<std::size_t>(r)];
        for (auto& row : want) row.resize(static_cast<std::size_t>(side), '.');
        EXPECT_EQ(picture(c), want) << "r " << r;
    }
}

TEST(Circle, MatchesTheDigitalDiscAndTheBand) {
    for (int w = 1; w <= 5; ++w)
        for (int r = 0; r <= 60; ++r) {
            const int side = 2 * r + w + 5, cx = side / 2 - 1, cy = side / 2;
            const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, cx, cy, r, ink(w)); });
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    ASSERT_EQ(c.get(x, y) == kInk, onCircle(x - cx, y - cy, r, w))
                        << "pixel " << x << "," << y << " r " << r << " w " << w;
        }
}

// Every outline must hold a 4-connected fill from outside away from the
// inside, look the same under the eight symmetries, and (thin) be one
// 8-connected ring.
TEST(Circle, ClosedSymmetricAndConnected) {
    for (int w = 1; w <= 5; ++w)
        for (int r = 0; r <= 60; ++r) {
            const int centre = r + w + 2, side = 2 * centre + 1;  // odd, so every mirror image is on it
            const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, centre, centre, r, ink(w)); });
            const auto outside = paperReachable(c, 0, 0);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const int64_t dx = x - centre, dy = y - centre;
                    if (dx * dx + dy * dy < int64_t{r} * r) {
                        ASSERT_FALSE(outside[static_cast<std::size_t>(y) * side + x])
                            << "fill leaked to " << x << "," << y << " r " << r << " w " << w;
                    }
                    const bool on = c.get(x, y) == kInk;
                    ASSERT_EQ(on, c.get(centre - dx, centre + dy) == kInk) << "r " << r << " w " << w;
                    ASSERT_EQ(on, c.get(centre + dx, centre - dy) == kInk) << "r " << r << " w " << w;
                    ASSERT_EQ(on, c.get(centre + dy, centre + dx) == kInk) << "r " << r << " w " << w;
                }
            if (w == 1) {
                EXPECT_EQ(inkComponents(c), 1) << "r " << r;
            }
        }
}

TEST(Circle, WholeOnCanvasMatchesTheClippedPath) {
    for (int64_t r = 0; r <= 40; ++r) {
        const int side = static_cast<int>(2 * r + 3);
        for (int64_t off = 0; off <= 1; ++off) {  // centred, and touching the left and top edges
            const int64_t cx = off ? r : r + 1, cy = off ? r : r + 1;
            auto draw = [&](Canvas& k, int64_t dx, int64_t dy) { scn::drawCircle(k, cx + dx, cy + dy, r, ink()); };
            const Pixels whole = inkedMovedBack(side, side, 0, 0, draw);
            for (int64_t y = 0; y < side; ++y)
                for (int64_t x = 0; x < side; ++x)
                    ASSERT_EQ(whole.count({x, y}) == 1, onThinCircle(x - cx, y - cy, r)) << x << "," << y << " r " << r;
            expectSameWhenMovedOffTheCanvas(side, side, draw, "circle r " + std::to_string(r));
            if (HasFatalFailure()) return;
        }
    }
    // Thin ellipses took the same row rule: there it is always the clipped path.
    for (int64_t rx = 0; rx <= 12; ++rx)
        for (int64_t ry = 0; ry <= 12; ++ry) {
            const int w = static_cast<int>(2 * rx + 3), h = static_cast<int>(2 * ry + 3);
            auto draw = [&](Canvas& k, int64_t dx, int64_t dy) {
                scn::fillEllipse(k, rx + 1 + dx, ry + 1 + dy, rx, ry, kFill, ink());
            };
            expectSameWhenMovedOffTheCanvas(w, h, draw, "ellipse " + std::to_string(rx) + " " + std::to_string(ry));
            if (HasFatalFailure()) return;
        }
}

TEST(Circle, HugeRadiiDrawOnlyWhatIsVisible) {
    const Canvas inside = drawn(1024, 768, [](Canvas& k) { scn::drawCircle(k, 0, 0, 2000000000, ink()); });
    EXPECT_TRUE(inked(inside).empty());  // the whole canvas lies inside that circle
    struct Huge {
        int64_t cx, cy, r;
        int w;
    };
    const Huge cases[] = {
        {100, 2000000040, 2000000000, 1},  // its top, nearly flat, crosses the canvas
        {-2000000000, 30, 2000000070, 1},  // its right side
        {60, -1999999980, 2000000000, 1},  // its bottom
        {kMax32, kMax32, kMax32, 1},       // the largest circle there is, through (0, kMax32)...
        {100, 2000000040, 2000000000, 7}, {-2000000000, 30, 2000000070, 12},
    };
    for (const auto& h : cases) {
        const Canvas c = drawn(160, 90, [&](Canvas& k) { scn::drawCircle(k, h.cx, h.cy, h.r, ink(h.w)); });
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(c.get(x, y) == kInk, onCircle(x - h.cx, y - h.cy, h.r, h.w))
                    << "pixel " << x << "," << y << " of r " << h.r << " w " << h.w;
        if (h.cx != kMax32) {
            EXPECT_FALSE(inked(c).empty());
        }
    }
    const Canvas negative = drawn(8, 8, [](Canvas& k) { scn::drawCircle(k, 4, 4, -1, ink()); });
    EXPECT_TRUE(inked(negative).empty());
}

}  // namespace
