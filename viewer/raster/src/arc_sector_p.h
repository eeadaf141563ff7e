// The sector of an arc: what two angles sweep, which x offsets of a row lie between its rays, and where an arc ends.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "row_spans_p.h"

namespace scn::raster_detail {

// A direction in the usual orientation (y up), not necessarily of unit length.
struct Direction {
    long double x;
    long double y;
};

// Beyond any offset of a pixel from a curve's centre: a sector row's missing end.
inline constexpr std::int64_t kFar = std::int64_t{1} << 62;

// floor(v) for |v| < 2^62, without a call for std::floor.
inline std::int64_t floorToInt(double v) {
    const auto t = static_cast<std::int64_t>(v);  // towards zero
    return t - (static_cast<double>(t) > v);
}

// The pixels on one side of a boundary ray: offset (x, y), y up, is on it
// when p * x + q * y >= 0 as long double evaluates that, each product
// rounded, then the sum. The rule is the long double one because the
// directions of most angles are long double cosines and sines; but a row
// needs no long double arithmetic to find where the rule changes along it.
//
// Along a row the rule holds from a cut on (p > 0) or up to one (p < 0),
// or, for a level ray (p = 0), on the whole row or none of it. The ray
// crosses row y at x* = slope * y; a double puts that within |x*| 2^-51 (two
// roundings of slope, one of the product, as |y| < 2^53), and the rounded
// products and sum of the rule differ from the exact sign of p (x - x*) only
// when |x - x*| <= 2^-64 (|x| + |x*|). So an integer further than a margin
// of |x*| 2^-47 + 2^-40 from the estimate, taken for the largest |y| asked
// (kReach), is on the side of x* it seems to be, and at most one integer
// is nearer (the margin stays below 2^-8 for |y| < 2^33): only then is the
// rule evaluated itself, for that integer. Rays of other than multiples of
// 45 degrees come that close to a pixel centre only at offsets in the
// millions, and then seldom: no stepping, and all but a few rows in integer
// and double arithmetic. On the axes and diagonals p and q are 0 or +-1,
// x* is that integer and the rule exact there: it holds on the ray.
class HalfPlane {
public:
    // The rows that may be asked for: |y| <= kReach, beyond any sector's.
    static constexpr std::int64_t kReach = (std::int64_t{1} << 33) - 1;

    HalfPlane(long double p, long double q);

    // The x offsets of row y on this side: a half-line, the whole row or none.
    Span row(std::int64_t y) const {
        if (level_) return y * levelSign_ >= 0 ? Span{-kFar, kFar} : Span{};
        const double at = static_cast<double>(y) * slope_;
        // The last integer off the side (from a cut) or on it (up to one).
        std::int64_t n = floorToInt(at + bias_);
        if (static_cast<double>(n) >= at - nearness_) [[unlikely]]
            n = settle(n, y);
        return fromCut_ ? Span{n + 1, kFar} : Span{-kFar, n};
    }

    bool level() const { return level_; }
    // Where the ray crosses row y, over y: x* = slope() * y.
    double slope() const { return slope_; }

private:
    // n lies within the margin of x*, so the rule itself says where it is.
    std::int64_t settle(std::int64_t n, std::int64_t y) const;

    long double p_;
    long double q_;
    double slope_;  // -q / p
    // Added to x* before the floor, and how near that leaves n to x* when it
    // is within the margin: the margin and the margin again, but for exact
    // rays -1/2 or 1/2 (to land on or below x* itself) and never near.
    double bias_;
    double nearness_;
    bool level_;              // p = 0: the rule is q * y >= 0
    bool fromCut_;            // p > 0
    std::int64_t levelSign_;  // q for a level ray
};

// The sweep counter-clockwise from a1 to a2 (degrees in [0, 360), a1 != a2).
// A point q is past the start ray when cross(u1, q) >= 0 and before the end
// ray when cross(q, u2) >= 0; a sweep up to a half turn needs both, a wider
// one either. Multiples of 45 degrees have exact directions, so sectors
// meet exactly on the axes and diagonals.
class Sector {
public:
    // Rows y with |y| < 2^33 may be asked for. Its rays are the whole
    // degrees' half-planes, made once for every such row: their margin is
    // wider than a small curve needs (still under 2^-8), which sends a few
    // more rows to the rule itself, fewer than one in a hundred for the
    // steepest rays, where rays made for each curve's own rows cost more
    // than a small sector's rows (docs/performance.md: Raster, "Pie slices,
    // sectors and elliptical arcs: the sector's fixed part").
    Sector(std::int64_t a1, std::int64_t a2);

    // The rows y (y up) outside which row() holds no pixel of a curve whose
    // pixels lie within length + 1/2 of the centre: the sweep's height, where
    // most arcs leave out a part of the curve's rows.
    Span rows(std::int64_t length) const;

    // The x offsets of row y (y up, from the centre) inside the sector, with
    // kFar for no end: one span, or two for a sweep past a half turn whose
    // rays cut the row apart.
    RowSpans row(std::int64_t y) const { return joined(pastStart_->row(y), beforeEnd_->row(y)); }

    // The sector's part of a row from its two half-planes' parts of it.
    RowSpans joined(Span pastStart, Span beforeEnd) const {
        if (!wide_) return {intersect(pastStart, beforeEnd), Span{}};
        const bool touching = !pastStart.empty() && !beforeEnd.empty() &&
                              std::max(pastStart.lo, beforeEnd.lo) <= std::min(pastStart.hi, beforeEnd.hi) + 1;
        if (!touching) return {pastStart, beforeEnd};
        return {{std::min(pastStart.lo, beforeEnd.lo), std::max(pastStart.hi, beforeEnd.hi)}, Span{}};
    }

    const HalfPlane& pastStart() const { return *pastStart_; }
    const HalfPlane& beforeEnd() const { return *beforeEnd_; }
    // The whole degrees of its start and end rays.
    std::int64_t startDegree() const { return a1_; }
    std::int64_t endDegree() const { return a2_; }

private:
    const HalfPlane* pastStart_ = nullptr;  // the whole degrees' rays, made once
    const HalfPlane* beforeEnd_ = nullptr;
    std::int64_t sweep_;  // a2 - a1 in (0, 360)
    bool wide_;
    std::int64_t a1_;
    std::int64_t a2_;
    double sine1_ = 0;  // the rays' sines, for rows()
    double sine2_ = 0;
};

// What deg1 .. deg2 sweeps (raster.h, drawArc): the whole curve when
// deg2 - deg1 >= 360; else nothing when the angles are equal modulo 360;
// else the sector from a1 to a2, both taken modulo 360 into [0, 360).
struct Sweep {
    enum class Kind { kWhole, kNothing, kPart };
    Kind kind;
    std::int64_t a1 = 0;
    std::int64_t a2 = 0;
};
Sweep sweepOf(std::int64_t deg1, std::int64_t deg2);

// A pixel offset from a curve's centre, x to the right and y down.
struct Offset {
    std::int64_t x;
    std::int64_t y;
};

// The unit direction of `degrees` in [0, 360) in long double, exact where
// it is rational (on the axes, and the halves at multiples of 30 degrees).
const Direction& unitDirection(std::int64_t degrees);

// Where the ray at `degrees` (in [0, 360)) leaves the ideal ellipse with
// radii rx, ry >= 0, rounded to the nearest pixel (raster.h).
Offset arcEnd(std::int64_t degrees, std::int64_t rx, std::int64_t ry);

// The same by the rule itself: the ellipse's end from hypotl, or in
// integers where it can fall on a half. arcEnd's quicker root must agree.
Offset arcEndByRule(std::int64_t degrees, std::int64_t rx, std::int64_t ry);

}  // namespace scn::raster_detail
