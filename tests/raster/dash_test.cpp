// Dashed lines: the styles' patterns, the bit each step takes, either way round, the clip, wide runs and huge lines.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace rastertest;

Pen dashed(std::uint16_t dash, int width = 1) { return Pen{kInk, width, dash}; }

Pixels referenceDashed(int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::uint16_t dash, int width, int w, int h) {
    return inked(drawn(w, h, [&](Canvas& k) {
        if (width <= 1) scn::test::referenceLine(k, x1, y1, x2, y2, kInk, dash);
        else scn::test::referenceWideDashedLine(k, x1, y1, x2, y2, width, dash, kInk);
    }));
}

TEST(Dash, PatternsOfTheLineStyles) {
    EXPECT_EQ(scn::dashPatternOf(0, 0x1234), scn::kSolidDash);
    EXPECT_EQ(scn::dashPatternOf(1, 0x1234), 0xCCCC);
    EXPECT_EQ(scn::dashPatternOf(2, 0x1234), 0xFE38);
    EXPECT_EQ(scn::dashPatternOf(3, 0x1234), 0xFFF0);
    EXPECT_EQ(scn::dashPatternOf(4, 0x1234), 0x1234);
    EXPECT_EQ(scn::dashPatternOf(4, 0), 0);
    for (int unknown : {-1, 5, 1000}) EXPECT_EQ(scn::dashPatternOf(unknown, 0x1234), scn::kSolidDash) << unknown;
}

TEST(Dash, EachStepTakesItsBitFromTheTopDown) {
    struct Case {
        int64_t x1, y1, x2, y2;
        std::uint16_t dash;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, 0, 19, 0, 0xCCCC, {"##..##..##..##..##..", "....................", "...................."}},
        {19, 0, 0, 0, 0xCCCC, {"##..##..##..##..##..", "....................", "...................."}},
        {0, 1, 19, 1, 0x8000, {"....................", "#...............#...", "...................."}},
        {0, 1, 19, 1, 0x0001, {"....................", "...............#....", "...................."}},
        {0, 0, 0, 2, 0x6FFF, {"....................", "#...................", "#..................."}},
        {1, 2, 1, 0, 0x6FFF, {"....................", ".#..................", ".#.................."}},
        // The first end is the left one (the top one of a steep line), whichever comes first.
        {9, 0, 0, 0, 0xAAAA, {"#.#.#.#.#...........", "....................", "...................."}},
        {3, 3, 3, 3, 0x7FFF, {"....................", "....................", "...................."}},
        {3, 2, 3, 2, 0x8000, {"....................", "....................", "...#................"}},
        {0, 0, 19, 2, 0x0000, {"....................", "....................", "...................."}},
    };
    for (const auto& t : cases) {
        const Canvas c = drawn(20, 3, [&](Canvas& k) { scn::drawLine(k, t.x1, t.y1, t.x2, t.y2, dashed(t.dash)); });
        EXPECT_EQ(picture(c), t.expected) << t.x1 << "," << t.y1 << " -> " << t.x2 << "," << t.y2;
    }
    // Along a sloped line only some steps of the solid line are drawn.
    const Canvas sloped = drawn(20, 3, [](Canvas& k) { scn::drawLine(k, 0, 0, 9, 2, dashed(0xAAAA)); });
    const Canvas solid = drawn(20, 3, [](Canvas& k) { scn::drawLine(k, 0, 0, 9, 2, ink()); });
    EXPECT_EQ(picture(sloped),
              (std::vector<std::string>{"#.#.................", "....#.#.............", "........#..........."}));
    for (const auto& p : inked(sloped)) EXPECT_EQ(solid.get(p.first, p.second), kInk);
}

// Every step's bit, the same pixels either way round, on random lines and pens.
TEST(Dash, FollowsTheRuleEitherWayRound) {
    std::mt19937_64 rng(41);
    std::uniform_int_distribution<int64_t> coord(-20, 60);
    std::uniform_int_distribution<unsigned> bits(0, 0xFFFF);
    for (int i = 0; i < 1500; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = i % 9 == 0 ? y1 : coord(rng);
        const auto dash = static_cast<std::uint16_t>(i % 5 == 0 ? scn::dashPatternOf(1 + i % 3, 0) : bits(rng));
        const int width = i % 3 == 0 ? 1 : 2 + i % 7;
        const Pen pen = dashed(dash, width);
        const Pixels ab = inked(drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, pen); }));
        const Pixels ba = inked(drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x2, y2, x1, y1, pen); }));
        ASSERT_EQ(ab, referenceDashed(x1, y1, x2, y2, dash, width, 40, 30))
            << x1 << "," << y1 << " -> " << x2 << "," << y2 << " dash " << dash << " w " << width;
        ASSERT_EQ(ba, ab) << x1 << "," << y1 << " -> " << x2 << "," << y2 << " dash " << dash << " w " << width;
    }
}

// Pens wide enough to close the pattern's gaps in the band's middle, where
// the rows are painted whole, and to leave them open near its edges.
TEST(Dash, WidePensFollowTheRuleEitherWayRound) {
    std::mt19937_64 rng(45);
    std::uniform_int_distribution<int64_t> coord(-40, 90);
    std::uniform_int_distribution<int> width(9, 70);
    for (int i = 0; i < 400; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = i % 11 == 0 ? y1 : coord(rng);
        const auto dash = static_cast<std::uint16_t>(i % 3 == 0 ? scn::dashPatternOf(1 + i % 3, 0) : rng() | 1);
        const Pen pen = dashed(dash, width(rng));
        const Pixels ab = inked(drawn(48, 36, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, pen); }));
        const Pixels ba = inked(drawn(48, 36, [&](Canvas& k) { scn::drawLine(k, x2, y2, x1, y1, pen); }));
        ASSERT_EQ(ab, referenceDashed(x1, y1, x2, y2, dash, pen.width, 48, 36))
            << x1 << "," << y1 << " -> " << x2 << "," << y2 << " dash " << dash << " w " << pen.width;
        ASSERT_EQ(ba, ab) << x1 << "," << y1 << " -> " << x2 << "," << y2 << " dash " << dash << " w " << pen.width;
    }
}

// Narrow pens, whose rows are a few pixels and a step or three each: every
// width to 9 and some past it, every phase of a pattern (the same pattern
// turned), every octant, rows both shorter and longer than the pixel walk
// takes, on the canvas and across its edges.
TEST(Dash, NarrowPensAtEveryPhaseAndOctant) {
    struct Direction {
        int64_t dx, dy;
    };
    const Direction directions[] = {{17, 5},  {5, 17},  {-5, 17}, {-17, 5},  {-17, -5}, {-5, -17},
                                    {5, -17}, {17, -5}, {16, 0},  {0, 16},   {12, 12},  {-12, 12},
                                    {31, 3},  {-33, 2}, {3, -31}, {-40, 13}, {1, 1},    {2, -1}};
    struct Origin {
        int64_t x, y;
    };
    const Origin origins[] = {{24, 20}, {2, 3}, {46, 38}};
    for (const std::uint16_t pattern : {std::uint16_t{0xCCCC}, std::uint16_t{0xFFF0}, std::uint16_t{0xE4E1}})
        for (int phase = 0; phase < 16; ++phase) {
            const auto dash = static_cast<std::uint16_t>((pattern << phase) | (pattern >> (16 - phase)));
            for (const int width : {2, 3, 4, 5, 6, 7, 8, 9, 12, 16}) {
                for (const Direction& d : directions)
                    for (const Origin& o : origins) {
                        const int64_t x2 = o.x + d.dx, y2 = o.y + d.dy;
                        const Pixels got = inked(
                            drawn(48, 40, [&](Canvas& k) { scn::drawLine(k, o.x, o.y, x2, y2, dashed(dash, width)); }));
                        ASSERT_EQ(got, referenceDashed(o.x, o.y, x2, y2, dash, width, 48, 40))
                            << o.x << "," << o.y << " -> " << x2 << "," << y2 << " dash " << dash << " w " << width;
                    }
                // Rows of 64 pixels and more, walked run by run.
                for (const Direction& d : {Direction{90, 3}, Direction{-85, -2}, Direction{95, 0}}) {
                    const int64_t x1 = d.dx > 0 ? 4 : 94, y1 = 10, x2 = x1 + d.dx, y2 = y1 + d.dy;
                    const Pixels got = inked(
                        drawn(100, 24, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, dashed(dash, width)); }));
                    ASSERT_EQ(got, referenceDashed(x1, y1, x2, y2, dash, width, 100, 24))
                        << x1 << "," << y1 << " -> " << x2 << "," << y2 << " dash " << dash << " w " << width;
                }
            }
        }
}

TEST(Dash, ClippedEqualsCroppedFromALargeCanvas) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<int64_t> coord(-100, 140);
    for (int i = 0; i < 200; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const Pen pen = dashed(static_cast<std::uint16_t>(rng()), i % 2 == 0 ? 1 : 2 + i % 11);
        expectClippedEqualsCropped(
            40, 30, 160,
            [&](Canvas& k, int64_t dx, int64_t dy) { scn::drawLine(k, x1 + dx, y1 + dy, x2 + dx, y2 + dy, pen); },
            "dashed " + std::to_string(x1) + "," + std::to_string(y1) + " -> " + std::to_string(x2) + "," +
                std::to_string(y2));
        if (HasFatalFailure()) return;
    }
}

TEST(Dash, WideRunsAreCapsules) {
    // Width 3, runs of four steps: the pen swept over the parts of the
    // segment from 0 to 3.5 steps and from 15.5 to 19.5 (x 1 to 4.5 and 16.5
    // to 20.5), round at their ends, not a band with its ends cut square.
    const Canvas c = drawn(24, 5, [](Canvas& k) { scn::drawLine(k, 1, 2, 22, 2, dashed(0xF000, 3)); });
    EXPECT_EQ(picture(c), (std::vector<std::string>{"........................", "######..........######..",
                                                    "#######........########.", "######..........######..",
                                                    "........................"}));
    // Each run reaches half a step past its end steps, so the four clear
    // steps between two runs leave a gap of four on the segment (x 3.5 to
    // 7.5): width 4 closes it (each side's pen reaches 2 into it), and only
    // the rows 2 away from the line show the discs' notch.
    const Canvas round = drawn(12, 6, [](Canvas& k) { scn::drawLine(k, 2, 2, 9, 2, dashed(0xC300, 4)); });
    EXPECT_EQ(picture(round), (std::vector<std::string>{"..##....##..", ".##########.", "############", ".##########.",
                                                        "..##....##..", "............"}));
    // Width 2 leaves it open: on the line the pen reaches 1 past each part
    // (x 1 to 4.5 and 6.5 to 10), a row away only the parts themselves.
    const Canvas open = drawn(12, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 9, 2, dashed(0xC300, 2)); });
    EXPECT_EQ(picture(open), (std::vector<std::string>{"............", "..##....##..", ".####..####.", "..##....##..",
                                                       "............"}));
}

// The pen swept along a run's part of the segment lies within the solid
// line of the same width: a dash never paints a pixel the solid line does
// not, as a thin dash paints some of the thin line's. The first was found
// painting (42, 33) and (34, 36), which the solid line does not.
TEST(Dash, WideDashesLieWithinTheSolidLine) {
    const Pen dotted = dashed(scn::dashPatternOf(1, 0), 6);
    const Pixels dots = inked(drawn(60, 50, [&](Canvas& k) { scn::drawLine(k, 39, 32, 37, 37, dotted); }));
    EXPECT_FALSE(dots.count({42, 33}));
    EXPECT_FALSE(dots.count({34, 36}));
    std::mt19937_64 rng(44);
    std::uniform_int_distribution<int64_t> coord(-30, 90);
    std::uniform_int_distribution<int> width(2, 40);
    for (int i = 0; i < 1500; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = i % 7 == 0 ? x1 : coord(rng), y2 = coord(rng);
        const auto dash = static_cast<std::uint16_t>(i % 4 == 0 ? scn::dashPatternOf(1 + i % 3, 0) : rng());
        const int w = width(rng);
        const Canvas solid = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(w)); });
        const Pixels dashes =
            inked(drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, dashed(dash, w)); }));
        for (const auto& [x, y] : dashes)
            ASSERT_EQ(solid.get(x, y), kInk) << x << "," << y << " of " << x1 << "," << y1 << " -> " << x2 << "," << y2
                                             << " dash " << dash << " w " << w;
    }
}

TEST(Dash, HugeLinesCostOnlyTheCanvas) {
    // Far ends in both directions: thin lines against the reference, which
    // works column by column, and wide ones on exact slopes against the same
    // line cut short at a step of the same phase.
    std::mt19937_64 rng(43);
    std::uniform_int_distribution<int64_t> far(-1000000000, 1000000000);
    std::uniform_int_distribution<int64_t> near(-10, 74);
    for (int i = 0; i < 200; ++i) {
        const int64_t px = near(rng), py = near(rng), x1 = far(rng), y1 = far(rng);
        const auto dash = static_cast<std::uint16_t>(rng());
        const int64_t x2 = 2 * px - x1, y2 = 2 * py - y1;
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, dashed(dash)); });
        ASSERT_EQ(inked(c), referenceDashed(x1, y1, x2, y2, dash, 1, 64, 48)) << x1 << "," << y1;
    }
    constexpr int64_t kFar = 2000000000;  // a multiple of 16: step k is at x = k - kFar
    for (int width : {2, 5, 40, 1000}) {
        const Pen pen = dashed(0xE4E1, width);
        const Pixels longest = inked(drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, -kFar, 20, kFar, 20, pen); }));
        const Pixels cut = inked(drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, -1024 - 160, 20, 2000, 20, pen); }));
        EXPECT_EQ(longest, cut) << "w " << width;
        auto diagonal = [&](int64_t from, int64_t to) {
            return inked(drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, to, to, from, from, pen); }));
        };
        EXPECT_EQ(diagonal(-kFar, kFar), diagonal(-1600, 1600)) << "w " << width;
    }
    const Canvas beyond = drawn(8, 8, [](Canvas& k) { scn::drawLine(k, 0, 0, kMax32 + 1, 0, dashed(0xF0F0, 3)); });
    EXPECT_TRUE(inked(beyond).empty());
}

}  // namespace
