// The small curves' tables against their rules, entry by entry, and the small arcs and slices across the canvas edge.
#include "small_rows_p.h"

#include "raster/raster.h"

#include "arc_sector_p.h"
#include "raster_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace {

using namespace rastertest;
using scn::raster_detail::Direction;
using scn::raster_detail::kSmallRadius;
using scn::raster_detail::RowSpans;
using scn::raster_detail::Sector;
using scn::raster_detail::SmallCuts;
using scn::raster_detail::smallHalfWidths;
using scn::raster_detail::smallRaysOf;
using scn::raster_detail::SmallSector;
using scn::raster_detail::Span;

bool holds(Span s, int64_t x) { return x >= s.lo && x <= s.hi; }

// The digital ellipse's rule in integers: 4x^2 B^2 + 4y^2 A^2 <= A^2 B^2.
bool insideEllipse(int64_t x, int64_t y, int64_t rx, int64_t ry) {
    const int64_t a = 2 * rx + 1, b = 2 * ry + 1;
    return 4 * x * x * b * b + 4 * y * y * a * a <= a * a * b * b;
}

TEST(SmallHalfWidths, EveryEntryIsTheWidestPixelOfItsRow) {
    for (int64_t rx = 0; rx <= kSmallRadius; ++rx)
        for (int64_t ry = 0; ry <= kSmallRadius; ++ry)
            for (int64_t t = 0; t <= ry + 1; ++t) {
                int64_t widest = -1;
                while (insideEllipse(widest + 1, t, rx, ry)) ++widest;
                ASSERT_EQ(smallHalfWidths(rx, ry)[t], widest) << "rx " << rx << " ry " << ry << " row " << t;
            }
}

// A whole degree's direction as the sector's rule has it: exact on the axes
// and diagonals, else the long double cosine and sine, turned by quarters.
Direction directionAt(int64_t degrees) {
    const int64_t within = degrees % 90;
    const long double radians = static_cast<long double>(within) * 3.14159265358979323846264338327950288L / 180;
    Direction d{std::cos(radians), std::sin(radians)};
    if (within == 0) d = {1, 0};
    if (within == 45) d = {1, 1};
    for (int64_t turn = 0; turn < degrees / 90; ++turn) d = {-d.y, d.x};
    return d;
}

// Offset (x, y), y up, is on the side of the ray where p x + q y >= 0 in long
// double: past a start ray (p, q) = (-sin, cos), before an end ray the negation.
bool onSide(long double p, long double q, int64_t x, int64_t y) {
    return p * static_cast<long double>(x) + q * static_cast<long double>(y) >= 0;
}

TEST(SmallCuts, EveryRowOfEveryDegreeHoldsWhatTheRuleHolds) {
    for (int64_t degrees = 0; degrees < 360; ++degrees) {
        const Direction u = directionAt(degrees);
        const SmallCuts& start = smallRaysOf(degrees).pastStart;
        const SmallCuts& end = smallRaysOf(degrees).beforeEnd;
        for (int64_t y = -kSmallRadius; y <= kSmallRadius; ++y)
            for (int64_t x = -kSmallRadius; x <= kSmallRadius; ++x) {
                const std::string at = std::to_string(x) + "," + std::to_string(y);
                ASSERT_EQ(holds(start.row(y), x), onSide(-u.y, u.x, x, y)) << degrees << " deg start at " << at;
                ASSERT_EQ(holds(end.row(y), x), onSide(u.y, -u.x, x, y)) << degrees << " deg end at " << at;
            }
    }
}

// The offsets -kSmallRadius .. kSmallRadius a row's parts hold, as bits.
uint64_t heldBits(const RowSpans& row) {
    uint64_t bits = 0;
    for (const Span& s : {row.first, row.second})
        for (int64_t x = std::max(s.lo, -kSmallRadius); x <= std::min(s.hi, kSmallRadius); ++x)
            bits |= uint64_t{1} << (x + kSmallRadius);
    return bits;
}

// Joined from the cut tables, every sweep's small rows hold what the
// sector's own rows hold: the cut ends may not merge or split its parts
// anywhere a small curve has pixels.
TEST(SmallSector, EverySweepsRowsAreTheSectors) {
    for (int64_t a1 = 0; a1 < 360; ++a1)
        for (int64_t a2 = 0; a2 < 360; ++a2) {
            if (a1 == a2) continue;
            const Sector sector(a1, a2);
            const SmallSector small(sector);
            for (int64_t y = -kSmallRadius; y <= kSmallRadius; ++y)
                ASSERT_EQ(heldBits(small.row(y)), heldBits(sector.row(y))) << a1 << " to " << a2 << ", row " << y;
        }
}

// Small thin arcs and slices lying across each edge and corner of the canvas
// take the clipped rows, and lying on it the unclipped ones: both must give
// each pixel the colour it has on a canvas that holds the whole curve.
TEST(SmallArcs, ClippedEqualsCroppedAcrossEveryEdge) {
    const std::pair<int64_t, int64_t> radii[] = {{0, 0}, {1, 0}, {0, 3}, {5, 5}, {16, 16}, {16, 3}, {2, 16}, {9, 12}};
    // Narrow, across 0 degrees, past a half turn, nearly whole, on the diagonals.
    const std::pair<int64_t, int64_t> sweeps[] = {{0, 90}, {350, 10}, {30, 200}, {181, 179}, {45, 225}, {100, 101}};
    constexpr int kW = 20, kH = 14, kMargin = 2 * kSmallRadius + 2;
    for (const auto& [rx, ry] : radii)
        for (const auto& [deg1, deg2] : sweeps)
            for (int64_t cx = -rx - 1; cx <= kW + rx; cx += 3)
                for (int64_t cy = -ry - 1; cy <= kH + ry; cy += 3) {
                    const std::string what = std::to_string(rx) + "x" + std::to_string(ry) + " from " +
                                             std::to_string(deg1) + " to " + std::to_string(deg2) + " at " +
                                             std::to_string(cx) + "," + std::to_string(cy);
                    expectClippedEqualsCropped(
                        kW, kH, kMargin,
                        [&](Canvas& k, int64_t dx, int64_t dy) {
                            scn::drawEllipseArc(k, cx + dx, cy + dy, deg1, deg2, rx, ry, ink());
                        },
                        "arc " + what);
                    expectClippedEqualsCropped(
                        kW, kH, kMargin,
                        [&](Canvas& k, int64_t dx, int64_t dy) {
                            scn::fillSector(k, cx + dx, cy + dy, deg1, deg2, rx, ry, kFill, ink());
                        },
                        "slice " + what);
                    if (HasFatalFailure()) return;
                }
}

}  // namespace
