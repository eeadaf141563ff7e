// Lines, thin and wide: exact pixels, the rule column by column, the clip, huge coordinates and the capsule.
#include "line_steps_p.h"
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;
using scn::test::capsuleDistance;
using scn::test::withinCapsule;

// Draws thin and wide lines with scn::drawLine on fresh canvases and checks the pixels that come
// out. The expected pixels come from short lists written by hand, from a reference that applies
// the rounding rule to thin lines, or from the distance to the segment for wide ones. Other checks
// compare two drawings that must agree, such as a line and its reverse, or a clipped line and a
// crop of the whole. Random cases take their numbers from a fixed seed, so a failure comes back on
// the next run, and its message names the coordinates.
struct LineCase {
    int64_t x1, y1, x2, y2;
    // Listed by rising x for flat lines and rising y for steep ones, whichever end the line starts
    // from.
    Pixels expected;
};

// The minor coordinate is the exact one rounded to the nearest integer. For 0,0 -> 6,2 the exact y
// at x = 1, 2, 4 and 5 is 1/3, 2/3, 4/3 and 5/3, which gives 0, 1, 1 and 2.
TEST(Line, ExactPixels) {
    const LineCase cases[] = {
        {2, 2, 2, 2, {{2, 2}}},
        {1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {3, 4, 3, 0, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {0, 2, 6, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {6, 0}}},
        {0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
        {2, 0, 0, 6, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 5}, {0, 6}}},
        // The eight octants out of (3, 3).
        {3, 3, 6, 4, {{3, 3}, {4, 3}, {5, 4}, {6, 4}}},
        {3, 3, 6, 2, {{3, 3}, {4, 3}, {5, 2}, {6, 2}}},
        {3, 3, 0, 4, {{0, 4}, {1, 4}, {2, 3}, {3, 3}}},
        {3, 3, 0, 2, {{0, 2}, {1, 2}, {2, 3}, {3, 3}}},
        {3, 3, 4, 6, {{3, 3}, {3, 4}, {4, 5}, {4, 6}}},
        {3, 3, 2, 6, {{3, 3}, {3, 4}, {2, 5}, {2, 6}}},
        {3, 3, 4, 0, {{4, 0}, {4, 1}, {3, 2}, {3, 3}}},
        {3, 3, 2, 0, {{2, 0}, {2, 1}, {3, 2}, {3, 3}}},
        // Exact ties go to the larger y (x), whichever end comes first.
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
        {0, 1, 2, 0, {{0, 1}, {1, 1}, {2, 0}}},
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        // Partly off the canvas: only the visible pixels of the same line.
        {-2, -1, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {-5, 3, 9, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    };
    for (const auto& t : cases) {
        const Canvas c = drawn(7, 7, [&](Canvas& k) { scn::drawLine(k, t.x1, t.y1, t.x2, t.y2, ink()); });
        EXPECT_EQ(inked(c), t.expected) << t.x1 << "," << t.y1 << " -> " << t.x2 << "," << t.y2;
    }
}

TEST(Line, DrawsNothingButItsPixels) {
    const Canvas c = drawn(5, 3, [](Canvas& k) { scn::drawLine(k, 0, 0, 4, 2, ink()); });
    // The whole canvas is compared, so a stray pixel anywhere fails. The exact y at x = 3 is 1.5,
    // a second tie, and it goes to 2.
    EXPECT_EQ(picture(c), (std::vector<std::string>{"#....", ".##..", "...##"}));  // the tie at x = 1 goes down
}

// Ties must be settled by coordinate and not by the direction of the walk, or the reversed line
// would differ wherever the exact value falls halfway. Ends lie up to 20 pixels or more outside
// the canvas, so clipping must not depend on the order either.
TEST(Line, SameWhicheverEndComesFirst) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int64_t> coord(-20, 60);
    for (int i = 0; i < 3000; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const int width = 1 + i % 5;
        const Canvas ab = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        const Canvas ba = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x2, y2, x1, y1, ink(width)); });
        ASSERT_EQ(ab.pixels(), ba.pixels()) << x1 << "," << y1 << " " << x2 << "," << y2 << " w" << width;
    }
}

// Ends fall well outside the 40 x 30 canvas on every side, so the lines include clipped ones, and
// a line that misses the canvas must give an empty set.
TEST(Line, FollowsTheRuleColumnByColumn) {
    std::mt19937_64 rng(12);
    std::uniform_int_distribution<int64_t> coord(-30, 70);
    for (int i = 0; i < 3000; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink()); });
        ASSERT_EQ(inked(c), referenceLinePixels(x1, y1, x2, y2, 40, 30)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

// A line clipped by a small canvas keeps exactly the pixels the same line has
// on a canvas large enough to hold all of it.
TEST(Line, ClippedEqualsCroppedFromALargeCanvas) {
    // The offset moves coordinates from -150..190 to 10..350. That leaves at least 9 pixels of
    // margin on the large canvas, more than the half width of 3 of the widest pen here, so nothing
    // is clipped there.
    constexpr int kW = 40, kH = 30, kOffset = 160, kBig = 360;
    Canvas big(kBig, kBig, kPaper);
    std::mt19937_64 rng(13);
    std::uniform_int_distribution<int64_t> coord(-150, 190);
    for (int i = 0; i < 400; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const int width = 1 + i % 6;
        const Canvas small = drawn(kW, kH, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        // The large canvas is reused, so the previous line has to be wiped before the next one is
        // drawn.
        big.replace(kInk, kPaper);
        scn::drawLine(big, x1 + kOffset, y1 + kOffset, x2 + kOffset, y2 + kOffset, ink(width));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(small.get(x, y), big.get(x + kOffset, y + kOffset))
                    << "pixel " << x << "," << y << " of " << x1 << "," << y1 << " " << x2 << "," << y2 << " w"
                    << width;
    }
}

// Every line with both ends in a 9 x 9 square, and longer random ones.
TEST(Line, WholeOnCanvasMatchesTheClippedPath) {
    // An ASSERT inside this lambda returns only from the lambda, so the loops below must ask
    // HasFatalFailure after each call to stop at the first bad line.
    auto check = [](int width, int height, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        // The shift is a parameter so that the helpers can draw the same line at another place and
        // compare.
        auto draw = [&](Canvas& k, int64_t dx, int64_t dy) {
            scn::drawLine(k, x1 + dx, y1 + dy, x2 + dx, y2 + dy, ink());
        };
        const std::string what =
            std::to_string(x1) + "," + std::to_string(y1) + " -> " + std::to_string(x2) + "," + std::to_string(y2);
        ASSERT_EQ(inkedMovedBack(width, height, 0, 0, draw), referenceLinePixels(x1, y1, x2, y2, width, height))
            << what;
        expectSameWhenMovedOffTheCanvas(width, height, draw, what);
    };
    // Each number from 0 to 80 stands for one point of the square, x as the remainder and y as the
    // quotient by 9. All 6561 ordered pairs are drawn, so both directions and single points are
    // included.
    for (int64_t a = 0; a < 81; ++a)
        for (int64_t b = 0; b < 81; ++b) {
            check(9, 9, a % 9, a / 9, b % 9, b / 9);
            if (HasFatalFailure()) return;
        }
    std::mt19937_64 rng(18);
    std::uniform_int_distribution<int64_t> x(0, 199), y(0, 149);
    for (int i = 0; i < 300; ++i) {
        check(200, 150, x(rng), y(rng), x(rng), y(rng));
        if (HasFatalFailure()) return;
    }
}

// A line on the canvas takes its steps' minor offsets from one multiply
// (walkWithin): exact while n e < 2^47, which the longest lines a canvas
// holds come closest to. Every numerator of the shortest lines, and the top
// of the range, where n is largest, with a sample below it, of the longest.
TEST(Line, StepsFromOneMultiplyAreExactUpToTheLongestLines) {
    // Dividing n = 2 i db + da by 2 da rounds i db / da to the nearest integer, ties upward: da =
    // 2, db = 1, i = 1 gives 4 / 4 = 1 for the exact 0.5. With i and db at most da, n is at most 2
    // da da + da. The product n r is then about da times 2^47, so it fits in 64 bits only while da
    // stays below roughly 2^17.
    auto check = [](int64_t da, uint64_t n) {
        const uint64_t r = scn::raster_detail::stepReciprocal(da);
        return (n * r) >> 47 == n / static_cast<uint64_t>(2 * da);
    };
    // Starts at 1, since da = 0 would divide by zero.
    for (int64_t da = 1; da <= 200; ++da)
        for (uint64_t n = 0; n <= static_cast<uint64_t>(2 * da * da + da); ++n)
            ASSERT_TRUE(check(da, n)) << "da " << da << ", n " << n;
    std::mt19937_64 rng(47);
    // A side of kMaxSide pixels has kMaxSide - 1 steps from end to end, so that is the largest da.
    for (int64_t da = scn::kMaxSide - 1; da > scn::kMaxSide - 40; --da) {
        const auto most = static_cast<uint64_t>(2 * da * da + da);
        // The quotient changes only at multiples of 2 da, and an inexact reciprocal goes wrong
        // first beside one. This stretch holds the last two, 2 da (da - 1) and 2 da da.
        for (uint64_t n = most - static_cast<uint64_t>(4 * da); n <= most; ++n)
            ASSERT_TRUE(check(da, n)) << "da " << da << ", n " << n;
        std::uniform_int_distribution<uint64_t> any(0, most);
        for (int i = 0; i < 20000; ++i) {
            const uint64_t n = any(rng);
            ASSERT_TRUE(check(da, n)) << "da " << da << ", n " << n;
        }
    }
}

// The longest lines a canvas holds, both ends on it, along each axis.
TEST(Line, LongestLinesOnTheCanvasFollowTheRule) {
    constexpr int kLong = scn::kMaxSide;
    constexpr int kShort = 40;
    std::mt19937_64 rng(15);
    std::uniform_int_distribution<int64_t> across(0, kShort - 1);
    for (int i = 0; i < 12; ++i) {
        const int64_t b1 = across(rng), b2 = across(rng);
        const Canvas wide = drawn(kLong, kShort, [&](Canvas& k) { scn::drawLine(k, 0, b1, kLong - 1, b2, ink()); });
        ASSERT_EQ(inked(wide), referenceLinePixels(0, b1, kLong - 1, b2, kLong, kShort)) << b1 << " to " << b2;
        // Runs from the bottom up, so the long walk is also tried with its ends in falling order.
        const Canvas tall = drawn(kShort, kLong, [&](Canvas& k) { scn::drawLine(k, b1, kLong - 1, b2, 0, ink()); });
        ASSERT_EQ(inked(tall), referenceLinePixels(b1, kLong - 1, b2, 0, kShort, kLong)) << b1 << " to " << b2;
    }
}

TEST(Line, HugeCoordinatesDrawOnlyWhatIsVisible) {
    {
        const Canvas c = drawn(1024, 768, [](Canvas& k) { scn::drawLine(k, -2000000000, 0, 2000000000, 5, ink()); });
        const Pixels got = inked(c);
        EXPECT_EQ(got, referenceLinePixels(-2000000000, 0, 2000000000, 5, 1024, 768));
        // The exact y at x = 0 is 2.5, a tie that goes to 3, and it grows by only about 0.000001
        // by x = 1023.
        EXPECT_EQ(got.size(), 1024u);  // y = 3 all across the canvas
    }
    // Lines through a point near the canvas with far ends anywhere in int32.
    std::mt19937_64 rng(14);
    std::uniform_int_distribution<int64_t> far(-1000000000, 1000000000);
    std::uniform_int_distribution<int64_t> near(-10, 74);
    for (int i = 0; i < 500; ++i) {
        const int64_t px = near(rng), py = near(rng), x1 = far(rng), y1 = i % 3 == 0 ? py : far(rng);
        // Mirroring the first end makes px,py the exact midpoint, so the line passes close to the
        // canvas however far its ends are. With y1 = py, every third line is horizontal.
        const int64_t x2 = 2 * px - x1, y2 = 2 * py - y1;
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink()); });
        ASSERT_EQ(inked(c), referenceLinePixels(x1, y1, x2, y2, 64, 48)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
    // The extremes of int32, and beyond it (which draws nothing).
    const int64_t extremes[][4] = {{kMin32, kMin32, kMax32, kMax32},
                                   {kMax32, kMin32, kMin32, kMax32},
                                   {kMin32, 3, kMax32, 3},
                                   {5, kMin32, 6, kMax32},
                                   {kMin32, kMax32, 0, 0}};
    // The second line keeps x + y = -1 and so misses the canvas. The fourth has x just above 5.5
    // at y = 0, which rounds to 6.
    for (const auto& e : extremes) {
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, e[0], e[1], e[2], e[3], ink()); });
        EXPECT_EQ(inked(c), referenceLinePixels(e[0], e[1], e[2], e[3], 64, 48));
    }
    // One step past int32 at one end drops the whole line, even though the other end is on the
    // canvas.
    const Canvas beyond = drawn(8, 8, [](Canvas& k) { scn::drawLine(k, 0, 0, kMax32 + 1, 0, ink(3)); });
    EXPECT_TRUE(inked(beyond).empty());
}

TEST(WideLine, IsTheCapsuleOfItsSegment) {
    std::mt19937_64 rng(15);
    std::uniform_int_distribution<int64_t> coord(-10, 50);
    for (int i = 0; i < 600; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng);
        // Every seventh line is vertical and every fifth horizontal, so every 35th is a single
        // point.
        const int64_t x2 = i % 7 == 0 ? x1 : coord(rng), y2 = i % 5 == 0 ? y1 : coord(rng);
        const int width = 2 + i % 9;
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(c.get(x, y) == kInk, withinCapsule(x, y, x1, y1, x2, y2, width))
                    << "pixel " << x << "," << y << " of " << x1 << "," << y1 << " " << x2 << "," << y2 << " w"
                    << width;
    }
}

TEST(WideLine, ShapesOfSmallPens) {
    // Width 2 covers what lies within 1 of the segment; width 3 within 1.5.
    const Canvas dot2 = drawn(5, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 2, 2, ink(2)); });
    // The edge counts as inside: the four neighbours at distance exactly 1 are painted, the
    // diagonal ones at about 1.41 are not.
    EXPECT_EQ(picture(dot2), (std::vector<std::string>{".....", "..#..", ".###.", "..#..", "....."}));
    const Canvas dot3 = drawn(5, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 2, 2, ink(3)); });
    // Half the width is now 1.5, which takes in the diagonals at 1.41 but not the pixels at
    // distance 2.
    EXPECT_EQ(picture(dot3), (std::vector<std::string>{".....", ".###.", ".###.", ".###.", "....."}));
    const Canvas bar = drawn(8, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 5, 2, ink(4)); });
    // Within 2 of the segment: one row away the caps reach 1.73 past the ends, so one more pixel
    // each side, and two rows away they add none.
    EXPECT_EQ(picture(bar), (std::vector<std::string>{"..####..", ".######.", "########", ".######.", "..####.."}));
}

TEST(WideLine, HugeCoordinatesAndWidths) {
    std::mt19937_64 rng(16);
    std::uniform_int_distribution<int64_t> far(-1000000000, 1000000000);
    std::uniform_int_distribution<int64_t> near(-30, 90);
    const int widths[] = {2, 5, 16, 41, 100};
    for (int i = 0; i < 120; ++i) {
        const int64_t px = near(rng), py = near(rng), x1 = far(rng), y1 = far(rng);
        const int64_t x2 = 2 * px - x1, y2 = 2 * py - y1;
        const int width = widths[i % 5];
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // Signed distance from the pen's edge, negative inside. Dividing by 2.0L keeps the
                // half of odd widths, 2.5 for a pen of 5.
                const long double off = capsuleDistance(x, y, x1, y1, x2, y2) - width / 2.0L;
                if (std::fabs(off) < 1e-6L) continue;  // too close to the edge to judge in floating point
                ASSERT_EQ(c.get(x, y) == kInk, off < 0) << "pixel " << x << "," << y << " of " << x1 << "," << y1 << " "
                                                        << x2 << "," << y2 << " w" << width;
            }
    }
    // The widest pen there is: on the longest line, and on a far one whose
    // near end is still within half that width of every pixel.
    constexpr int kWidest = std::numeric_limits<int>::max();
    const Canvas longest =
        drawn(32, 24, [](Canvas& k) { scn::drawLine(k, kMin32, kMin32, kMax32, kMax32, ink(kWidest)); });
    EXPECT_EQ(inked(longest).size(), 32u * 24u);
    // Half the widest pen is 1073741823.5. The farthest column, x = 31, is 1073741031 from the
    // near end, and the few rows up or down add next to nothing.
    const Canvas nearEnd =
        drawn(32, 24, [](Canvas& k) { scn::drawLine(k, -1073741000, 10, kMin32, 10, ink(kWidest)); });
    EXPECT_EQ(inked(nearEnd).size(), 32u * 24u);
    // Now even column 0 is 1073742000 from the near end, 176.5 beyond the pen's reach.
    const Canvas farEnd = drawn(32, 24, [](Canvas& k) { scn::drawLine(k, -1073742000, 10, kMin32, 10, ink(kWidest)); });
    EXPECT_TRUE(inked(farEnd).empty());
    // A pen of 1000 reaches 500 pixels from a vertical line at the far left of int32, nowhere near
    // the canvas.
    const Canvas none = drawn(32, 24, [](Canvas& k) { scn::drawLine(k, kMin32, kMin32, kMin32, kMax32, ink(1000)); });
    EXPECT_TRUE(inked(none).empty());
}

}  // namespace
