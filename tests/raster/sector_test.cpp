// Elliptical arcs and pie slices: the outline cut by the sweep, round ends, the fill, the clip and huge values.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/ellipse_pen.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;
using scn::test::arcEndPixel;
using scn::test::inDigitalEllipse;
using scn::test::inSweep;
using scn::test::onRoundEnd;
using scn::test::onThinEllipse;
using scn::test::withinCapsule;
using scn::test::withinEllipsePen;
using Picture = std::vector<std::string>;

// Whether the outline of the ellipse with the pen inks (x, y), relative to the
// centre: the thin outline, the capsule of a flat ellipse, or the band of
// pixels within w/2 of the curve, ties included, decided exactly.
bool onOutline(int64_t x, int64_t y, int64_t rx, int64_t ry, int w) {
    if (w <= 1) return onThinEllipse(x, y, rx, ry);
    // With one radius 0 the ellipse is a segment, and (-rx, -ry) and (rx, ry) are its two ends: rx
    // 5 and ry 0 give the capsule round (-5, 0) to (5, 0).
    if (rx == 0 || ry == 0) return withinCapsule(x, y, -rx, -ry, rx, ry, w);
    return withinEllipsePen(x, y, rx, ry, w);
}

// Decides every pixel of the canvas twice, by the drawing and by the reference predicates, so that
// a stray pixel fails as well as a lost one.
TEST(EllipseArc, IsTheOutlineCutByTheSweepWithRoundEnds) {
    std::mt19937_64 rng(71);
    // Angles run below 0 and past 360, so that the reduction to one turn is tested too.
    std::uniform_int_distribution<int64_t> angle(-400, 400), radius(0, 16);
    for (int i = 0; i < 400; ++i) {
        // Every 13th case has ry 0, the flat ellipse, and every 17th below is exactly one turn,
        // which random angles would seldom give.
        const int64_t rx = radius(rng), ry = i % 13 == 0 ? 0 : radius(rng);
        const int64_t deg1 = angle(rng), deg2 = i % 17 == 0 ? deg1 + 360 : angle(rng);
        const int w = i % 3 == 0 ? 1 : 2 + i % 5;
        // Large enough that nothing is clipped: radius 16 and pen 6 give side 42 and centre 21, so
        // the pen reaches from 2 to 40 on a canvas of 0 to 41.
        const int side = 2 * static_cast<int>(std::max(rx, ry)) + w + 4, cx = side / 2, cy = side / 2;
        const Canvas c =
            drawn(side, side, [&](Canvas& k) { scn::drawEllipseArc(k, cx, cy, deg1, deg2, rx, ry, ink(w)); });
        const scn::test::Sweep a = scn::test::sweepOf(deg1, deg2);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Round ends exist only for a wide pen on a sweep that is neither whole nor empty.
                // They are joined to the wanted set without the sweep's test, because they reach
                // past its two rays.
                const bool end =
                    w > 1 && !a.whole && a.degrees != 0 && onRoundEnd(x - cx, y - cy, a.a1, a.a2, rx, ry, w);
                const bool want = end || (inSweep(a, x - cx, y - cy) && onOutline(x - cx, y - cy, rx, ry, w));
                ASSERT_EQ(c.get(x, y) == kInk, want) << "pixel " << x << "," << y << " arc " << deg1 << ".." << deg2
                                                     << " rx " << rx << " ry " << ry << " w " << w;
            }
    }
}

// Two entry points must agree pixel for pixel when rx equals ry. Radius 30 with pen 6 reaches 33
// from the centre (35, 33), so the arcs lie wholly on the canvas.
TEST(EllipseArc, EqualRadiiAreTheCirclesArc) {
    std::mt19937_64 rng(72);
    std::uniform_int_distribution<int64_t> angle(-400, 400), radius(0, 30);
    for (int i = 0; i < 300; ++i) {
        const int64_t r = radius(rng), deg1 = angle(rng), deg2 = angle(rng);
        const Pen pen = ink(1 + i % 6);
        const Canvas e = drawn(70, 70, [&](Canvas& k) { scn::drawEllipseArc(k, 35, 33, deg1, deg2, r, r, pen); });
        const Canvas c = drawn(70, 70, [&](Canvas& k) { scn::drawArc(k, 35, 33, deg1, deg2, r, pen); });
        ASSERT_EQ(e.pixels(), c.pixels()) << deg1 << ".." << deg2 << " r " << r << " w " << pen.width;
    }
}

TEST(EllipseArc, WholeEmptyAndComplementarySweeps) {
    constexpr int kW = 41, kH = 25;
    for (int w : {1, 2, 5}) {
        auto arc = [&](int64_t deg1, int64_t deg2) {
            return inked(drawn(kW, kH, [&](Canvas& k) { scn::drawEllipseArc(k, 20, 12, deg1, deg2, 17, 9, ink(w)); }));
        };
        // Filled with the paper colour, the inside cannot be told from the background, and only
        // the pen's pixels count as inked.
        const Pixels outline =
            inked(drawn(kW, kH, [&](Canvas& k) { scn::fillEllipse(k, 20, 12, 17, 9, kPaper, ink(w)); }));
        EXPECT_EQ(arc(0, 360), outline) << "w " << w;
        // From -7 to 1000 is 1007 degrees, more than a turn: it must give one whole outline, with
        // no ends of its own.
        EXPECT_EQ(arc(-7, 1000), outline) << "w " << w;
        EXPECT_TRUE(arc(33, 33).empty()) << "w " << w;
        // Going back by whole turns is an empty sweep, like equal angles, while going forward by
        // 360 or more is a whole one. The direction of the difference decides.
        EXPECT_TRUE(arc(33, 33 - 720).empty()) << "w " << w;
        // An arc and the one from its end back to its start must cover the outline between them.
        // The pairs include a sweep through 0 degrees (350 to 10) and one of 358 degrees (91 to
        // 89), whose counterpart is only 2 degrees wide.
        for (const auto& [a1, a2] : std::vector<std::pair<int64_t, int64_t>>{{0, 90}, {30, 200}, {350, 10}, {91, 89}}) {
            Pixels both = arc(a1, a2);
            const Pixels rest = arc(a2, a1);
            both.insert(rest.begin(), rest.end());
            if (w == 1) {
                EXPECT_EQ(both, outline) << a1 << ".." << a2;
            } else {  // the round ends may stand out of the band a little
                for (const auto& p : outline) EXPECT_TRUE(both.count(p)) << a1 << ".." << a2;
            }
        }
    }
}

TEST(EllipseArc, ClippedEqualsCroppedFromALargeCanvas) {
    std::mt19937_64 rng(73);
    std::uniform_int_distribution<int64_t> coord(-60, 100), radius(0, 80), angle(0, 720);
    for (int i = 0; i < 150; ++i) {
        const int64_t cx = coord(rng), cy = coord(rng), rx = radius(rng), ry = radius(rng);
        const int64_t deg1 = angle(rng), deg2 = angle(rng);
        const Pen pen = ink(1 + i % 5);
        // The margin of 200 holds every shape whole: a centre of -60 to 100 with radius 80 spans
        // -140 to 180, which becomes 60 to 380 on a canvas of 440 by 430. The large drawing is
        // thus unclipped and can serve as the standard.
        expectClippedEqualsCropped(
            40, 30, 200,
            [&](Canvas& k, int64_t dx, int64_t dy) {
                scn::drawEllipseArc(k, cx + dx, cy + dy, deg1, deg2, rx, ry, pen);
            },
            "ellipse arc " + std::to_string(i));
        // A failed ASSERT in the helper returns from the helper alone, so the loop has to be left
        // here.
        if (HasFatalFailure()) return;
    }
}

TEST(EllipseArc, HugeValuesDrawOnlyWhatIsVisible) {
    // The ellipse's top is at row 1000000050 - 1000000000 = 50, so a piece of the curve crosses
    // the canvas although its centre is far below.
    constexpr int64_t kCx = 70, kCy = 1000000050, kRx = 1500000000, kRy = 1000000000;
    const Canvas c = drawn(140, 100, [](Canvas& k) { scn::drawEllipseArc(k, kCx, kCy, 80, 100, kRx, kRy, ink()); });
    // The sweep is left out of the expectation: 10 degrees either side of straight up is over 100
    // million columns wide at this height, so each visible pixel of the curve lies within it.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 140; ++x)
            ASSERT_EQ(c.get(x, y) == kInk, onThinEllipse(x - kCx, y - kCy, kRx, kRy)) << x << "," << y;
    const Canvas none = drawn(8, 8, [](Canvas& k) {
        // This arc goes up and right from a centre at int32's end, far from the canvas. The two
        // after it are centred on the canvas, but a negative radius and one past int32 must draw
        // nothing.
        scn::drawEllipseArc(k, kMax32, kMax32, 0, 90, kMax32, kMax32, ink(7));
        scn::drawEllipseArc(k, 4, 4, 0, 90, -1, 3, ink());
        scn::drawEllipseArc(k, 4, 4, 0, 90, 3, kMax32 + 1, ink());
    });
    EXPECT_TRUE(inked(none).empty());
}

// A dash pattern is for straight lines: every curve draws as if solid.
TEST(EllipseArc, CurvesIgnoreTheDash) {
    for (int w : {1, 4}) {
        // The pattern 0 is the sharpest case: a straight line with it would draw nothing, so a
        // curve that heeded the dash would vanish.
        const Pen solid = ink(w), dotted{kInk, w, 0xCCCC}, none{kInk, w, 0};
        auto all = [&](const Pen& pen) {
            return drawn(60, 40,
                         [&](Canvas& k) {
                             scn::drawCircle(k, 12, 12, 9, pen);
                             scn::drawArc(k, 40, 12, 30, 300, 9, pen);
                             scn::drawEllipseArc(k, 20, 30, 100, 10, 15, 6, pen);
                             scn::fillEllipse(k, 45, 30, 12, 5, kFill, pen);
                             // The slice's two radii are straight, yet they too must come out
                             // solid, as part of the curve's outline.
                             scn::fillSector(k, 30, 20, 200, 340, 8, 11, kFill, pen);
                         })
                .pixels();
        };
        EXPECT_EQ(all(dotted), all(solid)) << "w " << w;
        EXPECT_EQ(all(none), all(solid)) << "w " << w;
    }
}

TEST(Sector, ExactPixels) {
    struct Case {
        int64_t deg1, deg2, rx, ry;
        int w;
        Picture expected;
    };
    // Angles run anticlockwise from the right with y down: about the centre (5, 6), 0 to 90 is the
    // upper right quarter, rows 2 to 6 and columns 5 to 9. Going from 90 to 0 takes the other
    // three quarters, and 0 to 0 draws nothing, not even a radius.
    const Case cases[] = {
        {0,
         90,
         4,
         4,
         1,
         {"...........", "...........", ".....###...", ".....#oo#..", ".....#ooo#.", ".....#ooo#.", ".....#####.",
          "...........", "...........", "...........", "..........."}},
        {90,
         0,
         4,
         4,
         1,
         {"...........", "...........", "...###.....", "..#oo#.....", ".#ooo#.....", ".#ooo#.....", ".#ooo#####.",
          ".#ooooooo#.", ".#ooooooo#.", "..#ooooo#..", "...#####..."}},
        {180,
         270,
         5,
         2,
         1,
         {"...........", "...........", "...........", "...........", "...........", "...........", "######.....",
          "##ooo#.....", "..####.....", "...........", "..........."}},
        // Round ends: the radii's capsules reach half the pen past the centre and the arc's ends.
        {0,
         90,
         4,
         4,
         3,
         {"...........", "....####...", "....#####..", "....######.", "....#######", "....#######", "....#######",
          "....#######", "...........", "...........", "..........."}},
        {0,
         0,
         4,
         4,
         1,
         {"...........", "...........", "...........", "...........", "...........", "...........", "...........",
          "...........", "...........", "...........", "..........."}},
    };
    for (const auto& t : cases) {
        const Canvas c =
            drawn(11, 11, [&](Canvas& k) { scn::fillSector(k, 5, 6, t.deg1, t.deg2, t.rx, t.ry, kFill, ink(t.w)); });
        EXPECT_EQ(picture(c), t.expected) << t.deg1 << ".." << t.deg2 << " rx " << t.rx << " ry " << t.ry;
    }
}

// The digital ellipse cut by the sweep in the fill colour, then the arc and
// the two radii to the end pixels `ends` with the pen made solid.
Canvas sliceOfItsParts(int side, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t rx, int64_t ry, int w,
                       const std::vector<std::pair<int64_t, int64_t>>& ends) {
    // Only the fill is decided by the reference predicates. The arc comes from drawEllipseArc
    // itself, which the EllipseArc tests compare with the reference, so a failure there can show
    // up here as well.
    const scn::test::Sweep a = scn::test::sweepOf(deg1, deg2);
    Canvas expected(side, side, kPaper);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (inDigitalEllipse(x - cx, y - cy, rx, ry) && inSweep(a, x - cx, y - cy)) expected.set(x, y, kFill);
    // The pen goes on after the fill, since ink must win wherever the two overlap.
    scn::drawEllipseArc(expected, cx, cy, deg1, deg2, rx, ry, ink(w));
    // The ends are offsets from the centre, not canvas positions.
    for (const auto& [ex, ey] : ends) scn::drawLine(expected, cx, cy, cx + ex, cy + ey, ink(w));
    return expected;
}

TEST(Sector, IsTheFillCutByTheSweepThenTheArcAndItsRadii) {
    std::mt19937_64 rng(74);
    std::uniform_int_distribution<int64_t> angle(-400, 400), radius(0, 16);
    for (int i = 0; i < 400; ++i) {
        const int64_t rx = radius(rng), ry = i % 11 == 0 ? rx : radius(rng);
        const int64_t deg1 = angle(rng), deg2 = angle(rng);
        const scn::test::Sweep a = scn::test::sweepOf(deg1, deg2);
        // A whole sweep has no radii and an empty one draws nothing, so adding the parts would be
        // wrong for both; WholeSweepIsTheFilledEllipseAndQuartersTileIt takes these cases.
        if (a.whole || a.degrees == 0) continue;
        // Half the pens carry a dash, while the expected picture is drawn with a solid one of the
        // same width.
        const Pen pen{kInk, 1 + i % 4, static_cast<std::uint16_t>(i % 2 ? 0xFFFF : 0x0F0F)};
        const int side = 2 * static_cast<int>(std::max(rx, ry)) + pen.width + 4, cx = side / 2, cy = side / 2;
        const Canvas expected = sliceOfItsParts(side, cx, cy, deg1, deg2, rx, ry, pen.width,
                                                {arcEndPixel(a.a1, rx, ry), arcEndPixel(a.a2, rx, ry)});
        const Canvas c =
            drawn(side, side, [&](Canvas& k) { scn::fillSector(k, cx, cy, deg1, deg2, rx, ry, kFill, pen); });
        ASSERT_EQ(picture(c), picture(expected))
            << deg1 << ".." << deg2 << " rx " << rx << " ry " << ry << " w " << pen.width;
    }
}

// At multiples of 30 degrees an ellipse's end may lie on a half exactly,
// where floating point once rounded it towards the centre.
TEST(Sector, AnEllipsesEndOnAHalfRoundsAwayFromTheCentre) {
    struct Case {
        int64_t degrees, rx, ry, ex, ey;  // the end, y down: one coordinate is a half
    };
    // With one radius three times the other, these rays meet the ellipse at half the longer
    // radius. For 30 degrees, rx 9 and ry 3 the distance is sqrt(27), so x = 4.5 and y = 2.598,
    // which round to 5 and 3; y is negative because it points up.
    const Case cases[] = {
        {30, 9, 3, 5, -3},                                                           // x = 4.5
        {150, 9, 3, -5, -3},     {210, 45, 15, -23, 13},                             // x = 22.5
        {330, 33, 11, 17, 10},                                                       // x = 16.5
        {60, 19, 57, 16, -29},                                                       // y = 28.5
        {120, 19, 57, -16, -29}, {240, 81, 243, -70, 122}, {300, 85, 255, 74, 128},  // y = 127.5
    };
    for (const auto& t : cases) {
        const std::pair<int64_t, int64_t> end{t.ex, t.ey};
        // Checks the reference itself against the table, before the slice is drawn.
        EXPECT_EQ(arcEndPixel(t.degrees, t.rx, t.ry), end) << t.degrees << " rx " << t.rx << " ry " << t.ry;
        const int side = 2 * static_cast<int>(std::max(t.rx, t.ry)) + 5, c = side / 2;
        // A sweep of one degree keeps the slice thin, so that a radius drawn to the wrong end
        // pixel is not hidden in a wide shape.
        const int64_t other = t.degrees + 1;
        // The first end is the table's value, so the expected radius does not depend on any
        // rounding in code.
        const Canvas expected =
            sliceOfItsParts(side, c, c, t.degrees, other, t.rx, t.ry, 1, {end, arcEndPixel(other, t.rx, t.ry)});
        const Canvas slice =
            drawn(side, side, [&](Canvas& k) { scn::fillSector(k, c, c, t.degrees, other, t.rx, t.ry, kFill, ink()); });
        EXPECT_EQ(picture(slice), picture(expected)) << t.degrees << " rx " << t.rx << " ry " << t.ry;
    }
}

TEST(Sector, WholeSweepIsTheFilledEllipseAndQuartersTileIt) {
    for (int w : {1, 3}) {
        // From 10 to 370 is a full turn, and equality with fillEllipse also shows that no radius
        // is drawn at 10 degrees.
        const Canvas whole =
            drawn(41, 25, [&](Canvas& k) { scn::fillSector(k, 20, 12, 10, 370, 17, 9, kFill, ink(w)); });
        const Canvas ellipse = drawn(41, 25, [&](Canvas& k) { scn::fillEllipse(k, 20, 12, 17, 9, kFill, ink(w)); });
        EXPECT_EQ(whole.pixels(), ellipse.pixels()) << "w " << w;
        const Canvas none = drawn(41, 25, [&](Canvas& k) { scn::fillSector(k, 20, 12, 10, 10, 17, 9, kFill, ink(w)); });
        EXPECT_TRUE(inked(none).empty());
    }
    // Four quarters leave no pixel of the digital ellipse unpainted.
    const Canvas quarters = drawn(41, 25, [](Canvas& k) {
        // Neighbouring quarters both draw the radius they share, and a later one paints over an
        // earlier one. The check below therefore asks only whether a pixel is painted, not in
        // which colour.
        for (int q = 0; q < 4; ++q) scn::fillSector(k, 20, 12, 90 * q, 90 * q + 90, 17, 9, kFill, ink());
    });
    // Compared both ways: no gap along the shared rays and nothing painted outside the ellipse.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 41; ++x)
            EXPECT_EQ(quarters.get(x, y) != kPaper, inDigitalEllipse(x - 20, y - 12, 17, 9)) << x << "," << y;
}

TEST(Sector, ClippedEqualsCroppedAndHugeValues) {
    std::mt19937_64 rng(75);
    std::uniform_int_distribution<int64_t> coord(-60, 100), radius(0, 80), angle(0, 720);
    for (int i = 0; i < 150; ++i) {
        const int64_t cx = coord(rng), cy = coord(rng), rx = radius(rng), ry = radius(rng);
        const int64_t deg1 = angle(rng), deg2 = angle(rng);
        const Pen pen = ink(1 + i % 5);
        expectClippedEqualsCropped(
            40, 30, 200,
            [&](Canvas& k, int64_t dx, int64_t dy) {
                scn::fillSector(k, cx + dx, cy + dy, deg1, deg2, rx, ry, kFill, pen);
            },
            "sector " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
    // A slice of a huge pie: only the canvas is painted, inside the fill colour.
    const Canvas huge =
        drawn(64, 48, [](Canvas& k) { scn::fillSector(k, 0, 0, 270, 360, kMax32, kMax32, kFill, ink(5)); });
    // The sweep 270 to 360 is the lower right quarter, and the curve is kMax32 away, so the canvas
    // shows only the inside and the radii. A pen of 5 on the radius along row 0 covers rows 0 to
    // 2: (30, 1) is ink and (30, 30) is fill.
    EXPECT_EQ(huge.get(30, 30), kFill);
    EXPECT_EQ(huge.get(30, 1), kInk);  // the radius along the top row
    // A centre past int32 and a negative radius each refuse the whole slice. All pixels are
    // compared, not just the inked ones, so that a stray fill or radius would show.
    const Canvas none = drawn(8, 8, [](Canvas& k) {
        scn::fillSector(k, kMax32 + 1, 4, 0, 90, 3, 3, kFill, ink());
        scn::fillSector(k, 4, 4, 0, 90, 3, -3, kFill, ink());
    });
    EXPECT_EQ(none.pixels(), Canvas(8, 8, kPaper).pixels());
}

}  // namespace
