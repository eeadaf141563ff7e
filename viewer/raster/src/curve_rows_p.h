// Rows of the curves, as half-widths from the centre column: the digital
// ellipse (and circle), its outline, and the wide pen's circle band.
#pragma once

#include <algorithm>
#include <cstdint>

#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {

// The digital ellipse: x^2 / (rx + 1/2)^2 + y^2 / (ry + 1/2)^2 <= 1, i.e.
// 4x^2 B^2 + 4y^2 A^2 <= A^2 B^2 with A = 2rx + 1, B = 2ry + 1. With radii
// below 2^31, A^2 B^2 < 2^128 fits an unsigned 128-bit word; but everyday
// ellipses fit 64 bits, and circles need no such products at all.
class DigitalEllipse {
public:
    DigitalEllipse(std::int64_t rx, std::int64_t ry)
        : a_(static_cast<std::uint64_t>(2 * rx + 1)),
          b_(static_cast<std::uint64_t>(2 * ry + 1)),
          rx_(rx),
          ry_(ry),
          fits64_(UInt128{a_} * b_ < (UInt128{1} << 31)) {}

    std::int64_t reach() const { return ry_; }
    std::int64_t rx() const { return rx_; }
    // Its pixels lie within this + 1/2 of the centre.
    std::int64_t length() const { return std::max(rx_, ry_); }

    // The largest x >= 0 with (x, y) inside, or -1 when row y misses it.
    // Three exact ways, the cheapest that fits; Ellipse.HalfWidthsAgreeAcrossWordSizes
    // and the circle tests pin them to the same rule.
    std::int64_t halfWidth(std::int64_t y) const {
        if (y < -ry_ || y > ry_) return -1;
        if (rx_ == ry_) {
            // A circle: for integers 4(x^2 + y^2) <= (2r + 1)^2 is
            // x^2 + y^2 <= r^2 + r, and r^2 + r < 2^62 for any r < 2^31.
            return static_cast<std::int64_t>(isqrtSmall(static_cast<std::uint64_t>(rx_ * rx_ + rx_ - y * y)));
        }
        const std::uint64_t yy = 4 * static_cast<std::uint64_t>(y * y);  // below 2^64, not always 2^63
        if (fits64_) {                                                   // A B < 2^31, so A^2 B^2 < 2^62
            return static_cast<std::int64_t>(isqrtSmall(a_ * a_ * (b_ * b_ - yy)) / (2 * b_));
        }
        const UInt128 rhs = UInt128{a_} * a_ * (UInt128{b_} * b_ - yy);
        // The root is below 2^64 and 2B below 2^33: a 64-bit division will do.
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(isqrt(rhs)) / (2 * b_));
    }

private:
    std::uint64_t a_;
    std::uint64_t b_;
    std::int64_t rx_;
    std::int64_t ry_;
    bool fits64_;
};

// The outline of a digital ellipse, row by row for offsets t = |y - cy|:
// the pixels of row t with a 4-neighbour outside are those beyond the
// narrower of the rows next to it, which is row t + 1 (the ellipse narrows
// away from its centre row, and row -1 is row 1), and the row's two ends.
// Asked for t in increasing order, each half-width is computed once.
class OutlineRows {
public:
    explicit OutlineRows(const DigitalEllipse& ellipse) : ellipse_(ellipse) {}

    struct Row {
        std::int64_t outer;  // the row's half-width: >= 0 for every t up to the reach
        std::int64_t inner;  // the outline lies beyond this half-width; -1: all of the row
    };

    Row at(std::int64_t t) {
        const std::int64_t here = t == nextT_ ? next_ : ellipse_.halfWidth(t);
        nextT_ = t + 1;
        next_ = ellipse_.halfWidth(nextT_);
        return {here, std::min(here - 1, next_)};
    }

private:
    const DigitalEllipse& ellipse_;
    std::int64_t nextT_ = -1;
    std::int64_t next_ = -1;
};

// OutlineRows for a circle of radius r, asked for t = first, first + 1, ...
// up to r: each half-width but the first stepped down from the row before,
// x^2 <= r^2 + r - t^2 as halfWidth has it, r steps for the whole circle,
// where a thin arc's rows took a root each, which cost them more than their
// sector's cuts (the kept cuts' outline, band_cuts.cpp).
class CircleOutlineRows {
public:
    explicit CircleOutlineRows(std::int64_t r) : r_(r), bound_(r * r + r) {}

    OutlineRows::Row at(std::int64_t t) {
        const std::int64_t here = t == nextT_ ? next_ : DigitalEllipse(r_, r_).halfWidth(t);
        std::int64_t next = -1;  // row r + 1 misses the circle
        if (t < r_) {
            const std::int64_t rest = bound_ - (t + 1) * (t + 1);  // >= 0
            next = here;
            while (next * next > rest) --next;
        }
        nextT_ = t + 1;
        next_ = next;
        return {here, std::min(here - 1, next)};
    }

private:
    std::int64_t r_;
    std::int64_t bound_;  // r^2 + r < 2^62
    std::int64_t nextT_ = -1;
    std::int64_t next_ = -1;
};

// Pixels p with | |p| - r | <= w/2: 4|p|^2 <= (2r + w)^2 and, when the hole
// exists, not 4|p|^2 < (2r - w)^2. With 2r + w < 2^31, as for every circle
// of everyday size, the squares and 4y^2 fit 64-bit words.
class CircleBand {
public:
    CircleBand(std::int64_t r, std::int64_t w)
        : outer_(sq(2 * r + w)),
          hole_(2 * r > w ? sq(2 * r - w) - 1 : -1),
          reach_(r + w / 2),
          fits64_(2 * r + w < (std::int64_t{1} << 31)) {}

    std::int64_t reach() const { return reach_; }

    RowSpans spans(std::int64_t y) const {
        if (fits64_) {
            const auto outer = static_cast<std::int64_t>(outer_);
            const auto hole = static_cast<std::int64_t>(hole_);
            return ring(hole < 0 ? -1 : halfChord(hole, y), halfChord(outer, y));
        }
        return ring(hole_ < 0 ? -1 : halfChord(hole_, y), halfChord(outer_, y));
    }

    // Its pixels lie within this + 1/2 of the centre.
    std::int64_t length() const { return reach_; }

    // Whether 64-bit words hold the squares: then the band is, at row y, the
    // largest x with 4(x^2 + y^2) <= outer64() outside the largest with
    // 4(x^2 + y^2) <= hole64() (none where that is negative).
    bool fits64() const { return fits64_; }
    std::int64_t outer64() const { return static_cast<std::int64_t>(outer_); }
    std::int64_t hole64() const { return static_cast<std::int64_t>(hole_); }

private:
    static Int128 sq(std::int64_t v) { return Int128{v} * v; }

    Int128 outer_;
    Int128 hole_;
    std::int64_t reach_;
    bool fits64_;
};

}  // namespace scn::raster_detail
