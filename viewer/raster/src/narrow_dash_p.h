// A narrow pen's dashed rows, pixel by pixel: each pixel's class in one test, no discs (wide_dash.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/canvas.h"

#include "dash_runs_p.h"
#include "line_steps_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {

// The rule of wide_dash.cpp's DashedBand, for the short rows of a narrow
// pen, whose few pixels cost less than a disc set up for each clear run on
// each row. A pixel is drawn where its step is, else painted where it lies
// within w/2 of the nearer drawn end about its clear run. With V its place
// along the segment (DashedBand's) and C the cross product alpha db - beta
// da (L times the distance from the segment's line), 4 da^2 L^2 |p - E|^2
// = (V - V(E))^2 + 4 da^2 C^2, so the test is the smaller distance's
// square plus 4 da^2 C^2 against w^2 da^2 L^2. The steps' ends come from a
// table; a drawn step's make the distance 0 or less. On a perpendicular the
// distance is 0: the drawn side's pixel is painted, as any of the capsule's
// pixels within w/2 of the segment's line.
//
// For pens up to 16 and lines shorter than 2^11 steps (fits()): a pixel's
// distance from a drawn end lies within (G + 1) 2 L^2 + w da L (a gap of
// G <= 15 steps, and past an end of the segment), below 2^29, and |V| below
// 2^36, so the squares fit 64 bits. The table is kept for the thread, as
// runsOf keeps its pattern: at most 2^11 steps.
template <class Word>
class NarrowDashRows {
public:
    static bool fits(const OrderedLine& line, std::int64_t w) {
        constexpr std::int64_t kNarrowPen = 16, kNarrowLength = std::int64_t{1} << 11;
        return w <= kNarrowPen && line.da < kNarrowLength;
    }

    // A line with a drawn step, da > 0 and V changing along its rows (not
    // upright), within fits().
    NarrowDashRows(const OrderedLine& line, const DashRuns& runs, std::int64_t w)
        : alongX_(line.alongX),
          a1_(line.a1),
          b1_(line.b1),
          da_(line.da),
          db_(line.db),
          length2_(Word{line.da} * line.da + Word{line.db} * line.db),
          slope_(2 * Word{line.da} * (line.alongX ? line.da : line.db)),
          byTwoL2_(2 * length2_),
          vPerRow_(2 * Word{da_} * (alongX_ ? db_ : da_)),
          crossSlope_(alongX_ ? Word{db_} : -Word{da_}),
          crossPerRow_(alongX_ ? -Word{da_} : Word{db_}),
          fourDa2_(4 * Word{da_} * da_),
          reach_(Word{w} * w * da_ * da_ * length2_),
          ends_(stepEnds(runs)) {}

    // Row y's pixels lo..hi, on the canvas; rows in order step their start
    // on from the last.
    void paintRow(Canvas& canvas, std::int64_t y, std::int64_t lo, std::int64_t hi, Color color) {
        startRow(y);
        const int dir = slope_ > 0 ? 1 : -1;  // in x' = dir x, V grows with x'
        const Word rise = dir > 0 ? slope_ : -slope_, twoL2 = 2 * length2_;
        const Word crossRise = dir > 0 ? crossSlope_ : -crossSlope_;
        const std::int64_t from = dir > 0 ? lo : -hi, to = dir > 0 ? hi : -lo;
        Word v = rise * from + rowBase_;
        Word c = crossRise * from + rowCross_;
        firstStep(v, y);
        std::int64_t k = rowStep_;
        Word high = rowHigh_;                     // step k's far perpendicular
        const StepEnds* ends = ends_.data() + k;  // and its ends
        Color* pixel = canvas.row(static_cast<int>(y)) + (dir > 0 ? lo : hi);
        // Each pixel written whatever its class, to the row or a spare: the
        // classes of a dashed row's pixels are no pattern a branch could learn.
        Color spare;
        for (std::int64_t x = from; x <= to; ++x, v += rise, c += crossRise, pixel += dir) {
            while (v > high && k < da_) {
                ++k;
                ++ends;
                high += twoL2;
            }
            const Word near = std::min(v - ends->before, ends->after - v);
            const bool painted = near <= 0 || near * near + fourDa2_ * c * c <= reach_;
            *(painted ? pixel : &spare) = color;
        }
    }

private:
    // The row's V and cross product at x = 0, stepped on from the last
    // row's (each is linear in the row), else worked out.
    void startRow(std::int64_t y) {
        if (y == nextRow_) {
            rowBase_ += vPerRow_;
            rowCross_ += crossPerRow_;
            return;
        }
        if (alongX_) {
            const Word beta = y - b1_;
            rowBase_ = 2 * Word{da_} * (Word{db_} * beta - Word{da_} * a1_);
            rowCross_ = -Word{a1_} * db_ - beta * da_;
        } else {
            const Word alpha = y - a1_;
            rowBase_ = 2 * Word{da_} * (Word{da_} * alpha - Word{db_} * b1_);
            rowCross_ = alpha * db_ + Word{b1_} * da_;
        }
    }

    // The step of the row's first pixel, V = v: the last row's, stepped
    // over the few perpendiculars between the rows' starts, or a division
    // where it is far. Either step of a perpendicular serves.
    void firstStep(Word v, std::int64_t y) {
        constexpr Word kNearSteps = 4;
        const Word twoL2 = 2 * length2_;
        std::int64_t k = rowStep_;
        Word high = rowHigh_;
        if (y != nextRow_ || v - high > kNearSteps * twoL2 || high - v > kNearSteps * twoL2) {
            k = static_cast<std::int64_t>(std::clamp(quotient(v + length2_, byTwoL2_), Word{0}, Word{da_}));
            high = (2 * Word{k} + 1) * length2_;
        }
        while (v > high && k < da_) {
            ++k;
            high += twoL2;
        }
        while (k > 0 && v <= high - twoL2) {
            --k;
            high -= twoL2;
        }
        nextRow_ = y + 1;
        rowStep_ = k;
        rowHigh_ = high;
    }

    // For each step, the V of the drawn ends about its clear run, or
    // beyond every V where there is none; a drawn step's far perpendicular
    // for both.
    struct StepEnds {
        Word before, after;
    };

    const std::vector<StepEnds>& stepEnds(const DashRuns& runs) const {
        thread_local std::vector<StepEnds> table;
        constexpr Word kFar = Word{1} << 40;
        table.resize(static_cast<std::size_t>(da_ + 1));
        for (std::int64_t k = 0; k <= da_; ++k) {
            const int p = static_cast<int>(k % 16);
            const std::int64_t k0 = k - runs.back[p], k1 = k + runs.ahead[p];
            const Word high = (2 * Word{k} + 1) * length2_;
            table[static_cast<std::size_t>(k)] = runs.on[p] ? StepEnds{high, high}
                                                            : StepEnds{k0 >= 1 ? (2 * Word{k0} - 1) * length2_ : -kFar,
                                                                       k1 < da_ ? (2 * Word{k1} + 1) * length2_ : kFar};
        }
        return table;
    }

    bool alongX_;
    std::int64_t a1_, b1_, da_, db_;
    Word length2_;
    Word slope_;  // V's growth along a row: 2 da^2 along x, 2 da db along y
    Divisor<Word> byTwoL2_;
    Word vPerRow_, crossSlope_, crossPerRow_;  // V at x = 0 by the row; the cross product along it and by the row
    Word fourDa2_, reach_;                     // 4 da^2, w^2 da^2 L^2
    const std::vector<StepEnds>& ends_;
    std::int64_t nextRow_ = INT64_MIN, rowStep_ = 0;  // the row after the last, and its first pixel's step
    Word rowHigh_ = 0;                                // that step's far perpendicular
    Word rowBase_ = 0, rowCross_ = 0;                 // that row's V and cross product at x = 0
};

}  // namespace scn::raster_detail
