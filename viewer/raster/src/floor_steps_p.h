// Spans and row-stepped floor quotients in a word chosen for the range: what a wide pen's rows are worked out in.
#pragma once

#include <cstdint>

#include "wide_math_p.h"

namespace scn::raster_detail {

// A span of Word integers; empty when lo > hi.
template <class Word>
struct WordSpan {
    Word lo = 1;
    Word hi = 0;
    bool empty() const { return lo > hi; }
};

// floor((c0 + c1 v) / d), d > 0, row after row: v goes up by one and the
// numerator by c1, so the quotient by floor(c1 / d) and the remainder by
// the rest, carrying when it reaches d. One division to start, none after.
template <class Word>
class FloorSteps {
public:
    FloorSteps() = default;  // the constant 0
    FloorSteps(Word c0, Word c1, Word d, std::int64_t v)
        : d_(d), stepQ_(floorDivPositive(c1, d)), stepR_(c1 - stepQ_ * d) {
        const Word n = c0 + c1 * v;
        q_ = floorDivPositive(n, d);
        r_ = n - q_ * d;
    }

    Word value() const { return q_; }

    void next() {
        r_ += stepR_;
        const Word carry = r_ >= d_;
        q_ += stepQ_ + carry;
        r_ -= d_ & -carry;
    }

private:
    Word d_ = 1;
    Word stepQ_ = 0;
    Word stepR_ = 0;  // 0 <= stepR < d
    Word q_ = 0;
    Word r_ = 0;  // 0 <= r < d
};

}  // namespace scn::raster_detail
