// Small filled polygons: each row's inside as the bits of one word, flipped by every crossing of the row.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "polygon_edges_p.h"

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

// Within the mask's columns a crossing's ceiling is ceil(n / dy) for
// n = x0 dy + (y - top) dx, 0 <= n <= 63 dy: that is floor(m / dy) for
// m = n + dy - 1 < 64 dy. With r = ceil(2^32 / dy), r dy = 2^32 + e for some
// 0 <= e < dy, and m r / 2^32 = m / dy + m e / (dy 2^32), which stays below
// the next integer while m e < 2^32: so while 64 dy^2 <= 2^32, one multiply
// a row gives the ceiling exactly, where Crossing's exact steps take eight.
constexpr int64_t kReciprocalRise = int64_t{1} << 13;

// Both flip the masks of an edge's rows from `from` on, `count` of them,
// the first at masks[0].
void flipShortEdge(const Edge& e, int64_t from, int64_t count, uint64_t* masks) {
    const auto dy = static_cast<uint64_t>(e.dy);
    const uint64_t reciprocal = ((uint64_t{1} << 32) + dy - 1) / dy;
    // m r, moved by dx r a row: modulo 2^64, as m r itself stays below 2^51.
    uint64_t scaled = static_cast<uint64_t>(e.x0 * e.dy + (from - e.top) * e.dx + e.dy - 1) * reciprocal;
    const uint64_t step = static_cast<uint64_t>(e.dx) * reciprocal;
    for (uint64_t* const end = masks + count; masks != end; ++masks, scaled += step)
        *masks ^= flipsLeftOf(static_cast<int64_t>(scaled >> 32));
}

void flipTallEdge(const Edge& e, int64_t from, int64_t count, uint64_t* masks) {
    Crossing crossing(e, from);
    for (int64_t i = 0; i < count; ++i) {
        masks[i] ^= flipsLeftOf(crossing.ceiling());
        crossing.nextRow();
    }
}

// Each edge walks only its own rows, stepping its crossing, in no order:
// flips commute, so the edges need no sorting and no row a list of them.
void flipEdges(std::span<const Point> points, int64_t left, Span rows, uint64_t* masks) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        Edge e;
        if (!edgeBetween(points[i], points[i + 1 < points.size() ? i + 1 : 0], e)) continue;
        const int64_t from = std::max(e.top, rows.lo), to = std::min(e.bottom - 1, rows.hi);
        if (from > to) continue;
        e.x0 -= left;
        if (e.dy < kReciprocalRise) flipShortEdge(e, from, to - from + 1, masks + (from - rows.lo));
        else flipTallEdge(e, from, to - from + 1, masks + (from - rows.lo));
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

void fillByRowMasks(Canvas& canvas, std::span<const Point> points, int64_t left, Span rows, bool onCanvas, Color fill) {
    uint64_t masks[kMaskRows];
    std::fill_n(masks, rows.hi - rows.lo + 1, uint64_t{0});
    flipEdges(points, left, rows, masks);
    if (onCanvas) paintMasks<true>(canvas, masks, left, rows, fill);
    else paintMasks<false>(canvas, masks, left, rows, fill);
}

}  // namespace scn::raster_detail
