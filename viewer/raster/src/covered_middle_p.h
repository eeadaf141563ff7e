// Where a wide dashed line's pen covers every gap of its pattern: each row's middle, painted whole (wide_dash.cpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dash_runs_p.h"
#include "line_steps_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {

// No such perpendicular: below any value V takes (wide_dash.cpp).
template <class Word>
inline constexpr Word kNoWall = Word{-1} << (sizeof(Word) * 8 - 2);

// The cross product's bound of the covered middle. A clear run of G steps
// leaves its pixels' parts of the segment at most G/2 steps, G L / (2 da)
// long, from a drawn end; a pixel at distance e = C / L from the segment's
// line is within w/2 of it when (G L / (2 da))^2 + e^2 <= w^2 / 4, that is
// C^2 <= (w^2 - G^2 L^2 / da^2) L^2 / 4. Worked out in double, within some
// 2^-50 of itself, and taken a little smaller, which only narrows the
// middle; -1 for none, or for one too narrow to pay for itself.
inline std::int64_t coveredCross(const OrderedLine& line, const DashRuns& runs, std::int64_t w) {
    const double da = static_cast<double>(line.da), db = static_cast<double>(line.db);
    const double l2 = da * da + db * db;
    const double g = runs.longestClear;
    const double bound = (static_cast<double>(w) * static_cast<double>(w) - g * g * l2 / (da * da)) * l2 / 4;
    if (!(bound > 4)) return -1;
    const double root = std::sqrt(bound) * (1 - 1e-9) - 2;
    // A middle of fewer than some four pixels across saves less than its bounds cost.
    if (root < 2 * std::sqrt(l2)) return -1;
    return static_cast<std::int64_t>(root);
}

// The covered middle of a row: pixels whose V lies between the first drawn
// step's part and the last's (along: each clear run about them has drawn
// ends on both sides), and whose cross product is at most coveredCross in
// size (cross), where every clear run is covered. Each bound is x >= or <=
// n(y) / d for a numerator linear in the row, so a floor stepped from row
// to row; set up on a row out of order, which for a capsule's rows in order
// is the first only.
template <class Word>
class CoveredMiddle {
public:
    // V = vSlope x + vBase along a row, vBase growing by vPerRow a row, and
    // the cross product likewise, growing by crossPerRow; walls kNoWall for
    // none.
    CoveredMiddle(std::int64_t cross, Word vSlope, Word firstWall, Word lastWall, Word crossPerRow, Word vPerRow)
        : cross_(cross),
          vSlope_(vSlope),
          firstWall_(firstWall),
          lastWall_(lastWall),
          crossPerRow_(crossPerRow),
          vPerRow_(vPerRow) {}

    struct Middle {
        Span along, cross;
        bool any;  // false: no middle (a thin pen, or a row no x holds)
    };

    Middle on(std::int64_t y, Word crossSlope, Word crossBase, Word vBase) {
        if (cross_ < 0) return {{}, {}, false};
        if (y != nextRow_ || crossSlope == 0) {  // a level line's cross bound holds for whole rows or none
            bounds_ = 0;
            if (!addBound(crossSlope, crossBase, -Word{cross_}, false, crossPerRow_, false) ||
                !addBound(crossSlope, crossBase, Word{cross_}, true, crossPerRow_, false) ||
                !addBound(vSlope_, vBase, firstWall_, false, vPerRow_, true) ||
                !addBound(vSlope_, vBase, lastWall_, true, vPerRow_, true))
                bounds_ = -1;
        } else {
            for (int i = 0; i < bounds_; ++i) bound_[i].next();
        }
        nextRow_ = y + 1;
        if (bounds_ < 0) return {{}, {}, false};
        // In scalars: spans written through a reference and read back whole
        // stalled on the stores.
        std::int64_t alongLo = -kFarX, alongHi = kFarX, crossLo = -kFarX, crossHi = kFarX;
        for (int i = 0; i < bounds_; ++i) {
            const Bound& b = bound_[i];
            const std::int64_t x = clampX(b.q);
            if (b.along) {
                if (b.atMost) alongHi = std::min(alongHi, x);
                else alongLo = std::max(alongLo, -x);  // at least -floor(-n / d)
            } else {
                if (b.atMost) crossHi = std::min(crossHi, x);
                else crossLo = std::max(crossLo, -x);
            }
        }
        return {{alongLo, alongHi}, {crossLo, crossHi}, true};
    }

private:
    static constexpr std::int64_t kFarX = std::int64_t{1} << 40;

    static std::int64_t clampX(Word x) { return static_cast<std::int64_t>(std::clamp(x, Word{-kFarX}, Word{kFarX})); }

    // One bound, x <= floor(n / d) (atMost) or x >= -floor(n / d), n growing
    // by a fixed step a row: the quotient and remainder stepped as
    // FloorSteps steps them, set up without an idiv.
    struct Bound {
        Word q, r, d, stepQ, stepR;
        bool atMost;
        bool along;  // a bound of V, else of the cross product
        void next() {
            r += stepR;
            const bool carry = r >= d;
            q += stepQ + carry;
            if (carry) r -= d;
        }
    };

    // Adds the bound of slope x + base >= limit (upper false) or <= limit
    // (true), base growing by perRow a row; false where no x holds.
    bool addBound(Word slope, Word base, Word limit, bool upper, Word perRow, bool along) {
        if (limit == kNoWall<Word>) return true;
        if (slope == 0) return upper ? base <= limit : base >= limit;
        const bool atMost = (slope > 0) == upper;
        const Word d = slope > 0 ? slope : -slope;
        // slope x <= limit - base: for slope > 0, x <= (limit - base) / d; for
        // slope < 0, x >= (base - limit) / d; likewise for >=.
        Word n = slope > 0 ? limit - base : base - limit, step = slope > 0 ? -perRow : perRow;
        if (!atMost) {
            n = -n;
            step = -step;
        }
        Bound& b = bound_[bounds_++];
        b.q = quotient(n, d);
        b.r = n - b.q * d;
        b.stepQ = quotient(step, d);
        b.stepR = step - b.stepQ * d;
        b.d = d;
        b.atMost = atMost;
        b.along = along;
        return true;
    }

    std::int64_t cross_;
    Word vSlope_, firstWall_, lastWall_, crossPerRow_, vPerRow_;
    std::int64_t nextRow_ = INT64_MIN;
    Bound bound_[4];
    int bounds_ = 0;  // -1: the middle holds no pixel of the row
};

}  // namespace scn::raster_detail
