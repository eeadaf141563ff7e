// Spans of integers (pixels of a row, rows of the canvas), what one row of a
// curve covers, and the walk over a curve's rows in mirrored pairs.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/canvas.h"

namespace scn::raster_detail {

// A closed span of integers, lo..hi; empty when lo > hi.
struct Span {
    std::int64_t lo = 1;
    std::int64_t hi = 0;
    bool empty() const { return lo > hi; }
};

inline Span intersect(Span a, Span b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// Canvas indices from `from` to `to` that exist on an axis of `size` pixels.
inline Span onAxis(std::int64_t from, std::int64_t to, std::int64_t size) {
    return {std::max<std::int64_t>(from, 0), std::min<std::int64_t>(to, size - 1)};
}

// What one row of a curve covers: two spans of x offsets from the centre,
// either or both empty. Two named spans, not an array and a count: a row
// then stays in registers, where a count-indexed array went through memory
// and cost a stalled load for every span read back.
struct RowSpans {
    Span first;
    Span second;
};

// The ring between |x| <= inner (excluded; -1 for none) and |x| <= outer.
inline RowSpans ring(std::int64_t inner, std::int64_t outer) {
    if (outer < 0) return {};
    if (inner < 0) return {{-outer, outer}, Span{}};
    return {{-outer, -inner - 1}, {inner + 1, outer}};
}

// Calls paint(y, row) for every canvas row y = cy - t and cy + t that
// holds one of the offsets in `up` (y up: canvas row cy - u), where
// row = rowAt(t); the first form takes the rows a curve of the given reach
// from its centre row meets. The curves here are symmetric about their
// centre row, so each offset t is worked out once for both rows, and t only
// increases, which lets rowAt roll its state from one offset to the next.
template <class RowAt, class Paint>
void forMirroredRows(const Canvas& canvas, std::int64_t cy, Span up, RowAt rowAt, Paint paint) {
    const Span rows = onAxis(cy - up.hi, cy - up.lo, canvas.height());
    if (rows.empty()) return;
    const std::int64_t nearest = rows.lo > cy ? rows.lo - cy : rows.hi < cy ? cy - rows.hi : 0;
    const std::int64_t farthest = std::max(cy - rows.lo, rows.hi - cy);
    for (std::int64_t t = nearest; t <= farthest; ++t) {
        const auto row = rowAt(t);
        if (cy - t >= rows.lo) paint(cy - t, row);
        if (t != 0 && cy + t <= rows.hi) paint(cy + t, row);
    }
}

template <class RowAt, class Paint>
void forMirroredRows(const Canvas& canvas, std::int64_t cy, std::int64_t reach, RowAt rowAt, Paint paint) {
    forMirroredRows(canvas, cy, Span{-reach, reach}, rowAt, paint);
}

}  // namespace scn::raster_detail
