// The sweep's rules where a curve is degenerate: equal angles, the centre pixel, and where rays leave a flat ellipse.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;

// Angles equal modulo 360 and less than 360 apart upwards sweep nothing: a
// pie slice draws no fill, no arc and no radii, as an arc draws nothing;
// 360 apart or more is the whole curve.
TEST(Sweep, EqualAnglesDrawNothingAsArcsDo) {
    const std::pair<int64_t, int64_t> nothing[] = {{30, 30}, {390, 30}, {30, -330}, {0, -720}, {-90, -90}};
    for (const auto& [deg1, deg2] : nothing)
        for (int w : {1, 4}) {
            const Canvas c = drawn(30, 30, [&](Canvas& k) {
                scn::fillSector(k, 15, 15, deg1, deg2, 9, 5, kFill, ink(w));  // sector
                scn::fillSector(k, 15, 15, deg1, deg2, 7, 7, kFill, ink(w));  // pieslice
                scn::drawEllipseArc(k, 15, 15, deg1, deg2, 9, 5, ink(w));
                scn::drawArc(k, 15, 15, deg1, deg2, 7, ink(w));
            });
            EXPECT_EQ(c.pixels(), Canvas(30, 30, kPaper).pixels()) << deg1 << ".." << deg2 << " w " << w;
        }
    const Canvas whole = drawn(30, 30, [](Canvas& k) { scn::fillSector(k, 15, 15, -90, 270, 9, 5, kFill, ink()); });
    const Canvas ellipse = drawn(30, 30, [](Canvas& k) { scn::fillEllipse(k, 15, 15, 9, 5, kFill, ink()); });
    EXPECT_EQ(whole.pixels(), ellipse.pixels());
}

// The centre pixel has no direction and counts as inside every sweep: the
// one pixel of a radius 0 is every arc of it, and an arc of a flat ellipse
// whose outline passes through the centre keeps that pixel in any sweep.
TEST(Sweep, TheCentreIsInEverySweep) {
    const std::pair<int64_t, int64_t> sweeps[] = {{30, 60}, {200, 210}, {181, 359}, {91, 179}};
    for (const auto& [deg1, deg2] : sweeps) {
        const Pixels dot = inked(drawn(9, 9, [&](Canvas& k) { scn::drawArc(k, 4, 4, deg1, deg2, 0, ink()); }));
        EXPECT_EQ(dot, (Pixels{{4, 4}})) << deg1 << ".." << deg2;
        // The flat ellipse's outline is the run (-5..5, 0); these sweeps hold
        // none of its pixels' directions (0 and 180 degrees) but the centre.
        const Pixels flat =
            inked(drawn(15, 9, [&](Canvas& k) { scn::drawEllipseArc(k, 7, 4, deg1, deg2, 5, 0, ink()); }));
        EXPECT_EQ(flat, (Pixels{{7, 4}})) << deg1 << ".." << deg2;
        const Canvas slice = drawn(15, 9, [&](Canvas& k) { scn::fillSector(k, 7, 4, deg1, deg2, 5, 3, kFill, ink()); });
        EXPECT_NE(slice.get(7, 4), kPaper) << deg1 << ".." << deg2;
    }
}

// A flat ellipse (a zero radius) is the segment between its ends: a ray
// along it leaves it at its end, any other ray at the centre. So a slice's
// radii and a wide arc's round ends go there: sector 20 20 0 45 6 0 with a
// pen of 3 has a dot at (26, 20) and one at the centre, which reaches the
// pixels left of the centre that the sweep does not hold.
TEST(Sweep, FlatEllipsesEndWhereTheRaysLeaveTheirSegment) {
    EXPECT_EQ(scn::test::arcEndPixel(45, 6, 0), (std::pair<int64_t, int64_t>{0, 0}));
    EXPECT_EQ(scn::test::arcEndPixel(0, 6, 0), (std::pair<int64_t, int64_t>{6, 0}));
    EXPECT_EQ(scn::test::arcEndPixel(180, 6, 0), (std::pair<int64_t, int64_t>{-6, 0}));
    EXPECT_EQ(scn::test::arcEndPixel(90, 0, 4), (std::pair<int64_t, int64_t>{0, -4}));
    EXPECT_EQ(scn::test::arcEndPixel(10, 0, 4), (std::pair<int64_t, int64_t>{0, 0}));
    const Canvas arc = drawn(40, 40, [](Canvas& k) { scn::drawEllipseArc(k, 20, 20, 0, 45, 6, 0, ink(3)); });
    const Canvas expected = drawn(40, 40, [](Canvas& k) {
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool band =
                    scn::test::withinCapsule(x, y, 14, 20, 26, 20, 3) && scn::test::inSweep(x - 20, 20 - y, 0.0, 45.0);
                if (band || scn::test::onRoundEnd(x - 20, y - 20, 0, 45, 6, 0, 3)) k.set(x, y, kInk);
            }
    });
    EXPECT_EQ(picture(arc), picture(expected));
    EXPECT_EQ(arc.get(19, 21), kInk);  // the centre's dot, below and left of it
    EXPECT_EQ(arc.get(27, 20), kInk);  // the end's dot, past the segment
    // A slice's second radius runs from the centre to the centre: one pixel.
    const Canvas slice = drawn(40, 40, [](Canvas& k) { scn::fillSector(k, 20, 20, 30, 60, 6, 0, kFill, ink()); });
    EXPECT_EQ(inked(slice), (Pixels{{20, 20}}));
}

}  // namespace
