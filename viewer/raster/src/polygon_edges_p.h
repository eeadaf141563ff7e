// The polygon fill's edges and their crossings with the rows, stepped exactly; its rows' painter and its fill by row
// masks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include "core/canvas.h"
#include "raster/shapes.h"

#include "row_spans_p.h"
#include "scratch_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {

// An edge that is not horizontal, from its upper end (x0, top) down: it
// counts on rows top .. bottom - 1, and crosses row y at
// x0 + (y - top) * dx / dy, dy > 0.
struct Edge {
    std::int64_t top;
    std::int64_t bottom;
    std::int64_t x0;
    std::int64_t dx;
    std::int64_t dy;
};

// The edge from a to b, upper end first, into `out`; false for a
// horizontal one, which crosses no row.
inline bool edgeBetween(Point a, Point b, Edge& out) {
    if (a.y == b.y) return false;
    if (a.y > b.y) std::swap(a, b);
    out = {a.y, b.y, a.x, b.x - a.x, b.y - a.y};
    return true;
}

// An edge met by the current row, where it crosses it: c - s / dy with
// 0 <= s < dy, kept exact from row to row by adding dx / dy in the same form.
// Only c = ceil(crossing) matters: a pixel centre on the row is left of the
// crossing exactly when it is left of that integer, so c is what is kept,
// read each row as it is.
class Crossing {
public:
    Crossing() = default;
    Crossing(const Edge& e, std::int64_t y)
        : dy_(e.dy), stepQ_(floorDivPositive(e.dx, e.dy)), stepR_(e.dx - stepQ_ * e.dy), bottom_(e.bottom) {
        // n = x0 dy + (y - top) dx with 0 <= y - top < dy < 2^32: below 2^63
        // when |x0| + |dx| < 2^31, as for every polygon of everyday size.
        if (std::abs(e.x0) + std::abs(e.dx) < (std::int64_t{1} << 31)) {
            const std::int64_t n = e.x0 * e.dy + (y - e.top) * e.dx;
            ceiling_ = -floorDivPositive(-n, e.dy);
            s_ = ceiling_ * e.dy - n;
            return;
        }
        const Int128 n = Int128{e.x0} * e.dy + Int128{y - e.top} * e.dx;
        ceiling_ = static_cast<std::int64_t>(-floorDivPositive(-n, Int128{e.dy}));
        s_ = static_cast<std::int64_t>(Int128{ceiling_} * e.dy - n);
    }

    std::int64_t ceiling() const { return ceiling_; }
    std::int64_t bottom() const { return bottom_; }

    // Branch-free: over edges of many slopes the borrows follow no pattern a
    // branch predictor could learn.
    void nextRow() {
        s_ -= stepR_;
        const std::int64_t borrow = s_ < 0;
        ceiling_ += stepQ_ + borrow;
        s_ += dy_ & -borrow;
    }

private:
    std::int64_t dy_;
    std::int64_t stepQ_;
    std::int64_t stepR_;  // 0 <= stepR < dy
    std::int64_t bottom_;
    std::int64_t ceiling_;
    std::int64_t s_;  // 0 <= s < dy
};

// Paints one row of the scanline fill crossed by other than two edges, its
// crossings in `row` (polygon_rows.cpp): 4, 6 or 8 sorted by fixed sorting
// networks, up to 16 by insertion, more by counting their flips along the
// row, in a row of parity bytes it holds from the first such row to the
// end of the fill.
class RowPainter {
public:
    void paint(Canvas& canvas, std::span<const Crossing> row, std::int64_t y, Color fill);

private:
    std::optional<ScratchUse<std::uint8_t>> flips_;
};

// The pixels inside the closed polygon through `points` (shapes.h), all
// within int32, in `fill` (polygon_fill.cpp): fillPolygon's inside.
void fillEvenOdd(Canvas& canvas, std::span<const Point> points, Color fill);

// The widest and tallest polygon fillByRowMasks takes: its points' x
// within kMaskColumns - 1 of each other, and at most kMaskRows canvas rows.
inline constexpr std::int64_t kMaskColumns = 64;
inline constexpr std::int64_t kMaskRows = 64;

// The even-odd fill of a small polygon (polygon_masks.cpp): `left` its
// points' least x, `rows` the canvas rows it crosses (at most kMaskRows),
// `onCanvas` whether its points' x all lie on the canvas.
void fillByRowMasks(Canvas& canvas, std::span<const Point> points, std::int64_t left, Span rows, bool onCanvas,
                    Color fill);

}  // namespace scn::raster_detail
