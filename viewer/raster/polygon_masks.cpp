// Small filled polygons: each row's inside as the bits of one word, flipped by every crossing of the row.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "raster/polygon_edges_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;
using std::uint64_t;

// Pixel x of a row is inside when an odd number of the row's crossings have
// a ceiling right of x (shapes.h): so each crossing flips the pixels left of
// its ceiling. Bit i of a row's mask stands for pixel left + i, and the
// edges are moved left by `left`, so that a crossing's ceiling is its bit:
// a crossing lies between the ends of its edge, so that is 0 ..
// kMaskColumns - 1, and bit 63 is never flipped.
uint64_t flipsLeftOf(int64_t ceiling) { return (uint64_t{1} << ceiling) - 1; }

// Each edge walks only its own rows, stepping its crossing, in no order:
// flips commute, so the edges need no sorting and no row a list of them.
void flipEdges(std::span<const Point> points, int64_t left, Span rows, uint64_t* masks) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        Edge e;
        if (!edgeBetween(points[i], points[i + 1 < points.size() ? i + 1 : 0], e)) continue;
        const int64_t from = std::max(e.top, rows.lo), to = std::min(e.bottom - 1, rows.hi);
        if (from > to) continue;
        e.x0 -= left;
        Crossing crossing(e, from);
        for (int64_t y = from; y <= to; ++y) {
            masks[y - rows.lo] ^= flipsLeftOf(crossing.ceiling());
            crossing.nextRow();
        }
    }
}

// The runs of set bits of a row's mask, each a span. Adding its lowest bit
// to the mask carries through the lowest run, which the and then clears;
// bit 63 is never set, so the carry stays within the word.
template <bool onCanvas>
void paintMasks(Canvas& canvas, const uint64_t* masks, int64_t left, Span rows, Color fill) {
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        for (uint64_t m = masks[y - rows.lo]; m != 0; m &= m + (m & -m)) {
            const int start = std::countr_zero(m);
            const int length = std::countr_one(m >> start);
            if constexpr (onCanvas) canvas.spanWithin(left + start, left + start + length - 1, y, fill);
            else canvas.span(left + start, left + start + length - 1, y, fill);
        }
    }
}

}  // namespace

void fillByRowMasks(Canvas& canvas, std::span<const Point> points, int64_t left, Span rows, bool onCanvas,
                    Color fill) {
    uint64_t masks[kMaskRows];
    std::fill_n(masks, rows.hi - rows.lo + 1, uint64_t{0});
    flipEdges(points, left, rows, masks);
    if (onCanvas) paintMasks<true>(canvas, masks, left, rows, fill);
    else paintMasks<false>(canvas, masks, left, rows, fill);
}

}  // namespace scn::raster_detail
