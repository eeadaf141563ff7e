// A sector's parts against their rules: the rows it can reach, and an arc's end by the quicker root.
#include "arc_sector_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using scn::raster_detail::arcEnd;
using scn::raster_detail::arcEndByRule;
using scn::raster_detail::intersect;
using scn::raster_detail::Offset;
using scn::raster_detail::Sector;
using scn::raster_detail::Span;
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

// Every pixel within length + 1/2 of the centre that the sector's rays keep
// lies on the rows the sector reports: a row left out would lose pixels of
// every curve drawn with it. Sweeps ending near the axes and on them, where
// the rows' bound is tight, and radii up to int32.
TEST(SectorRows, HoldEveryPixelTheRaysKeep) {
    std::mt19937_64 random(1227);
    std::uniform_int_distribution<int64_t> degree(0, 359), small(0, 40), bits(0, 31);
    auto check = [](int64_t a1, int64_t a2, int64_t length, int64_t y) {
        const Sector sector(a1, a2);
        const Span rows = sector.rows(length);
        if (y >= rows.lo && y <= rows.hi) return ::testing::AssertionSuccess();
        const long double r = static_cast<long double>(length) + 0.5L;
        const long double ly = static_cast<long double>(y);
        if (ly * ly > r * r) return ::testing::AssertionSuccess();
        const auto half = static_cast<int64_t>(std::sqrt(r * r - ly * ly));
        for (const Span& part : {sector.row(y).first, sector.row(y).second})
            if (!intersect(part, Span{-half, half}).empty())
                return ::testing::AssertionFailure()
                       << a1 << " to " << a2 << ", length " << length << ": row " << y
                       << " keeps pixels outside the rows " << rows.lo << " .. " << rows.hi;
        return ::testing::AssertionSuccess();
    };
    for (int64_t length = 0; length <= 40; ++length)
        for (int64_t a1 = 0; a1 < 360; a1 += 7)
            for (int64_t a2 = 0; a2 < 360; a2 += 11)
                for (int64_t y = -length - 1; y <= length + 1; ++y)
                    if (a1 != a2) {
                        ASSERT_TRUE(check(a1, a2, length, y));
                    }
    for (int k = 0; k < 20000; ++k) {
        const int64_t a1 = degree(random), a2 = (a1 + 1 + small(random) * 8) % 360;
        const int64_t length = std::uniform_int_distribution<int64_t>(0, (int64_t{1} << bits(random)) - 1)(random);
        const Span rows = Sector(a1, a2).rows(length);
        for (const int64_t y : {rows.lo - 1, rows.lo - 2, rows.hi + 1, rows.hi + 2})
            ASSERT_TRUE(check(a1, a2, length, y));
    }
}

}  // namespace
