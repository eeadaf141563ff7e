// An arc's end by the quicker root: the same pixel as the long double rule, over wide ranges of radii.
#include "raster/arc_sector_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using scn::raster_detail::arcEnd;
using scn::raster_detail::arcEndByRule;
using scn::raster_detail::Offset;
using std::int64_t;

::testing::AssertionResult sameEnd(int64_t degrees, int64_t rx, int64_t ry) {
    const Offset quick = arcEnd(degrees, rx, ry), rule = arcEndByRule(degrees, rx, ry);
    if (quick.x == rule.x && quick.y == rule.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << degrees << " degrees, rx " << rx << " ry " << ry << ": ("
                                         << quick.x << ", " << quick.y << ") against the rule's (" << rule.x << ", "
                                         << rule.y << ")";
}

TEST(ArcEnd, EverySmallEllipseEndsWhereTheRuleSays) {
    for (int64_t rx = 0; rx <= 48; ++rx)
        for (int64_t ry = 0; ry <= 48; ++ry)
            for (int64_t degrees = 0; degrees < 360; ++degrees) ASSERT_TRUE(sameEnd(degrees, rx, ry));
}

// Radii spread over every size up to int32, where the root's roundings are
// largest against the pixel, and pairs far apart in size.
TEST(ArcEnd, RadiiOfEverySizeEndWhereTheRuleSays) {
    std::mt19937_64 random(20270101);
    std::uniform_int_distribution<int> bits(0, 31), degree(0, 359);
    auto radius = [&] {
        const int64_t top = (int64_t{1} << bits(random)) - 1;
        return std::uniform_int_distribution<int64_t>(0, std::min<int64_t>(top, 0x7fffffff))(random);
    };
    for (int k = 0; k < 300000; ++k) ASSERT_TRUE(sameEnd(degree(random), radius(), radius()));
}

}  // namespace
