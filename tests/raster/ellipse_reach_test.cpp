// A pixel against a wide pen's ellipse band, the raster's quick bounds and its exact ties, against the exact rule.
#include "ellipse_reach_p.h"
#include "support/ellipse_pen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using scn::raster_detail::PenReach;
using scn::raster_detail::ReachHint;
using scn::raster_detail::withinPenExactly;
using scn::test::ellipsePenSide;
using scn::test::withinEllipsePen;
using std::int64_t;

// Points on the band's edges of ellipses of every size the command file can
// hold (radii to 2^31 - 1, pens to the largest canvas's diagonal): a point
// of the curve moved w/2 out or in along its normal, rounded to a pixel,
// and its neighbours. The quick bounds, the exact comparison and the rule
// agree on each, with or without a hint.
TEST(PenReach, AgreesWithTheRuleOnTheBandsEdges) {
    std::mt19937_64 rng(101);
    std::uniform_int_distribution<int> bits(1, 31);
    std::uniform_real_distribution<double> angle(0, 1.5707963);
    for (int i = 0; i < 600; ++i) {
        auto radius = [&] { return int64_t{1} + static_cast<int64_t>(rng() % (uint64_t{1} << bits(rng))); };
        const int64_t a = std::min<int64_t>(radius(), INT32_MAX), b = std::min<int64_t>(radius(), INT32_MAX);
        const int64_t w = 2 + static_cast<int64_t>(rng() % (i % 4 == 0 ? 46340 : 40));
        if (a == b) continue;
        const double t = angle(rng), c = std::cos(t), s = std::sin(t);
        const double n = std::hypot(static_cast<double>(b) * c, static_cast<double>(a) * s);
        const double side = i % 2 == 0 ? 1 : -1, h = static_cast<double>(w) / 2;
        const double px = static_cast<double>(a) * c + side * h * static_cast<double>(b) * c / n;
        const double py = static_cast<double>(b) * s + side * h * static_cast<double>(a) * s / n;
        const PenReach pen(a, b, w);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const int64_t x = std::llround(px) + dx, y = std::llround(py) + dy;
                if (x < 0 || y < 0) continue;
                const bool want = ellipsePenSide(x, y, a, b, w) <= 0;
                ASSERT_EQ(withinPenExactly(x, y, a, b, w), want)
                    << x << "," << y << " a " << a << " b " << b << " w " << w;
                ASSERT_EQ(pen.within(x, y, ReachHint{}), want)
                    << x << "," << y << " a " << a << " b " << b << " w " << w;
                const ReachHint near{c, s, side * h * static_cast<double>(a * b) / n};
                ASSERT_EQ(pen.within(x, y, near), want) << x << "," << y << " a " << a << " b " << b << " w " << w;
            }
    }
}

// A tie scaled by k is a tie: the rule's quartic is homogeneous in the
// radii, the pixel and the width. Ties of radii up to 2^31 - 1 take the
// exact path, which must paint them; a width one less must not.
TEST(PenReach, ScaledTiesAreWithinAndNarrowerPensMissThem) {
    struct Tie {
        int64_t rx, ry, w, x, y;
    };
    const Tie ties[] = {{9, 16, 4, 7, 14}, {18, 32, 2, 10, 25}, {96, 54, 16, 72, 26}, {7, 32, 10, 9, 27}};
    for (const Tie& tie : ties)
        for (const int64_t k : {int64_t{1}, int64_t{3}, int64_t{1000}, int64_t{22000000}}) {
            const int64_t a = tie.rx * k, b = tie.ry * k, w = tie.w * k, x = tie.x * k, y = tie.y * k;
            if (a > INT32_MAX || b > INT32_MAX || w > INT32_MAX) continue;
            const PenReach pen(a, b, w);
            EXPECT_EQ(ellipsePenSide(x, y, a, b, w), 0) << "k " << k;
            EXPECT_TRUE(pen.within(x, y, ReachHint{})) << "tie " << tie.rx << " " << tie.ry << " k " << k;
            EXPECT_TRUE(withinPenExactly(x, y, a, b, w)) << "tie " << tie.rx << " " << tie.ry << " k " << k;
            // A width one less misses the tie, one more takes it in with room.
            EXPECT_FALSE(PenReach(a, b, w - 1).within(x, y, ReachHint{})) << "k " << k;
            EXPECT_TRUE(PenReach(a, b, w + 1).within(x, y, ReachHint{})) << "k " << k;
        }
}

// The axes, where the rule has a closed form: the vertices and co-vertices
// w/2 out and in, and points inside the evolute's reach on the major axis,
// nearest to two points off it.
TEST(PenReach, OnTheAxesFollowsTheRule) {
    for (int64_t a = 1; a <= 40; ++a)
        for (int64_t b = 1; b <= 40; ++b)
            for (int64_t w = 2; w <= 12 && a != b; w += 3) {
                const PenReach pen(a, b, w);
                for (int64_t v = 0; v <= std::max(a, b) + w; ++v) {
                    ASSERT_EQ(pen.within(v, 0, ReachHint{}), withinEllipsePen(v, 0, a, b, w))
                        << a << " " << b << " " << w << " x " << v;
                    ASSERT_EQ(pen.within(0, v, ReachHint{}), withinEllipsePen(0, v, a, b, w))
                        << a << " " << b << " " << w << " y " << v;
                }
            }
}

}  // namespace
