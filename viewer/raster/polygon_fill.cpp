// Filled polygons: the even-odd rule by scanlines, edges sorted once and stepped exactly from row to row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "raster/polygon_edges_p.h"
#include "raster/row_spans_p.h"
#include "raster/scratch_p.h"
#include "raster/shapes.h"
#include "raster/shapes_p.h"
#include "raster/wide_math_p.h"

namespace scn {
namespace {

using raster_detail::Crossing;
using raster_detail::Edge;
using std::int64_t;

// The polygon's edges, closing it from the last point to the first, top
// first, into `edges` (room for one a point); returns how many there are.
std::size_t edgesOf(std::span<const Point> points, Edge* edges) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Point a = points[i];
        Point b = points[i + 1 < points.size() ? i + 1 : 0];
        if (a.y == b.y) continue;  // a horizontal edge crosses no row
        if (a.y > b.y) std::swap(a, b);
        edges[count++] = {a.y, b.y, a.x, b.x - a.x, b.y - a.y};
    }
    std::sort(edges, edges + count, [](const Edge& a, const Edge& b) { return a.top < b.top; });
    return count;
}

// A row met by at most this many edges sorts their crossings; more flip the
// parity of the pixels they start at instead.
constexpr std::size_t kSortedCrossings = 16;

// Pixel centres inside by the even-odd rule: pixel x of row y is inside when
// an odd number of crossings of that row lie right of it, so the pixels from
// the ceiling of each odd crossing up to before that of the next, in order.
// The ceilings are sorted, not the crossings: a few words each, moved in a
// small array, where swapping whole crossings cost more than the fill.
void paintSorted(Canvas& canvas, std::span<const Crossing> row, int64_t y, Color fill) {
    int64_t at[kSortedCrossings];
    std::size_t count = 0;
    for (const Crossing& c : row) {
        const int64_t v = c.ceiling();
        std::size_t j = count++;
        for (; j > 0 && at[j - 1] > v; --j) at[j] = at[j - 1];
        at[j] = v;
    }
    for (std::size_t i = 0; i + 1 < count; i += 2)
        if (at[i] < at[i + 1]) canvas.span(at[i], at[i + 1] - 1, y, fill);
}

// Sorting networks for the crossings of a row of a small polygon, which has
// 4, 6 or 8 of them where it is not convex: compare-exchanges in a fixed
// order, without the branches of the insertion sort, which a row's order
// left no predictor to learn.
struct Exchange {
    std::uint8_t lo;
    std::uint8_t hi;
};
constexpr Exchange kSortFour[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
constexpr Exchange kSortSix[] = {{0, 5}, {1, 3}, {2, 4}, {1, 2}, {3, 4}, {0, 3},
                                 {2, 5}, {0, 1}, {2, 3}, {4, 5}, {1, 2}, {3, 4}};
constexpr Exchange kSortEight[] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6},
                                   {3, 7}, {0, 1}, {2, 3}, {4, 5}, {6, 7}, {2, 4}, {3, 5},
                                   {1, 4}, {3, 6}, {1, 2}, {3, 4}, {5, 6}};

template <std::size_t N, std::size_t M>
void paintByNetwork(Canvas& canvas, const Crossing* row, const Exchange (&network)[M], int64_t y, Color fill) {
    int64_t at[N];
    for (std::size_t i = 0; i < N; ++i) at[i] = row[i].ceiling();
#pragma GCC unroll 32
    for (std::size_t i = 0; i < M; ++i) {
        const int64_t lo = std::min(at[network[i].lo], at[network[i].hi]);
        at[network[i].hi] = std::max(at[network[i].lo], at[network[i].hi]);
        at[network[i].lo] = lo;
    }
    for (std::size_t i = 0; i < N; i += 2)
        if (at[i] < at[i + 1]) canvas.span(at[i], at[i + 1] - 1, y, fill);
}

// The same rule without sorting: each crossing flips the parity of the
// pixels from its ceiling on, those left of the canvas at column 0 and those
// past it not at all; a pass over the flipped stretch paints where the
// parity is odd and clears the flips for the next row.
void paintByParity(Canvas& canvas, std::span<const Crossing> row, int64_t y, Color fill,
                   std::vector<std::uint8_t>& flips) {
    const int64_t width = canvas.width();
    int64_t lo = width, hi = -1;
    for (const Crossing& c : row) {
        const int64_t at = std::max<int64_t>(c.ceiling(), 0);
        if (at >= width) continue;
        flips[static_cast<std::size_t>(at)] ^= 1;
        lo = std::min(lo, at);
        hi = std::max(hi, at);
    }
    bool inside = false;
    int64_t from = 0;
    for (int64_t x = lo; x <= hi; ++x) {
        if (!flips[static_cast<std::size_t>(x)]) continue;
        flips[static_cast<std::size_t>(x)] = 0;
        if (inside && from < x) canvas.span(from, x - 1, y, fill);
        inside = !inside;
        from = x;
    }
    if (inside) canvas.span(from, width - 1, y, fill);
}

// Each thread's scratch for the fill of a polygon of many points
// (scratch_p.h): the edges, the crossings of the current row and a canvas
// row's parity bytes. A small polygon keeps its edges and crossings on the
// stack.
thread_local std::vector<Edge> tEdges;
thread_local std::vector<Crossing> tRow;
thread_local std::vector<std::uint8_t> tFlips;
constexpr std::size_t kStackEdges = 16;

// The crossings of row y: `count` of them in `row`, which has room for every
// edge. Only on the rows where an edge begins or ends does the set change,
// so the walk down the rows (fillEdges) calls this there alone and returns
// the next such row.
int64_t updateCrossings(std::span<const Edge> edges, std::size_t& next, Crossing* row, std::size_t& count,
                        int64_t y) {
    int64_t change = INT64_MAX;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (row[i].bottom() <= y) continue;
        change = std::min(change, row[i].bottom());
        if (kept != i) row[kept] = row[i];  // most rows end no edge: nothing moves
        ++kept;
    }
    count = kept;
    for (; next < edges.size() && edges[next].top <= y; ++next) {
        if (edges[next].bottom <= y) continue;
        change = std::min(change, edges[next].bottom);
        row[count++] = Crossing(edges[next], y);
    }
    return next < edges.size() ? std::min(change, edges[next].top) : change;
}

// Rows y .. stop - 1 of two crossings, which neither begin nor end there:
// the pair is stepped in local copies, which stay in registers where the
// row's array would be stored and loaded again at every row.
template <bool onCanvas>
void paintPairRows(Canvas& canvas, Crossing* row, int64_t y, int64_t stop, Color fill) {
    Crossing a = row[0], b = row[1];
    for (; y < stop; ++y) {
        const int64_t left = std::min(a.ceiling(), b.ceiling()), right = std::max(a.ceiling(), b.ceiling());
        if (left != right) {
            if constexpr (onCanvas) canvas.spanWithin(left, right - 1, y, fill);
            else canvas.span(left, right - 1, y, fill);
        }
        a.nextRow();
        b.nextRow();
    }
    row[0] = a;
    row[1] = b;
}

// Row y of any other number of crossings.
void paintRow(Canvas& canvas, std::span<const Crossing> row, int64_t y, Color fill,
              std::optional<raster_detail::ScratchUse<std::uint8_t>>& flips) {
    if (row.size() == 4) {
        paintByNetwork<4>(canvas, row.data(), kSortFour, y, fill);
    } else if (row.size() == 6) {
        paintByNetwork<6>(canvas, row.data(), kSortSix, y, fill);
    } else if (row.size() == 8) {
        paintByNetwork<8>(canvas, row.data(), kSortEight, y, fill);
    } else if (row.size() <= kSortedCrossings) {
        paintSorted(canvas, row, y, fill);
    } else {
        if (!flips) {
            flips.emplace(tFlips);
            (*flips)->resize(static_cast<std::size_t>(canvas.width()));
        }
        paintByParity(canvas, row, y, fill, **flips);
    }
}

// The fill from edges sorted by their tops, `row` with room for a crossing
// of each, walked a stretch of rows at a time: between two rows where an
// edge begins or ends, the crossings stay the same. Most rows of a small
// polygon, and every row of a convex one, are met by two edges: their span
// needs no sort. A crossing lies on its edge, so a span painted, from one
// crossing's ceiling to before the next one's, starts at or right of the
// leftmost end of an edge and stops left of the rightmost: with those on
// the canvas, or the rightmost just past it, no row needs the clip.
void fillEdges(Canvas& canvas, std::span<const Edge> edges, Crossing* row, Color fill) {
    int64_t lowest = edges.front().bottom, leftmost = INT64_MAX, rightmost = INT64_MIN;
    for (const Edge& e : edges) {
        lowest = std::max(lowest, e.bottom);
        leftmost = std::min({leftmost, e.x0, e.x0 + e.dx});
        rightmost = std::max({rightmost, e.x0, e.x0 + e.dx});
    }
    const bool onCanvas = leftmost >= 0 && rightmost <= canvas.width();
    const raster_detail::Span rows = raster_detail::onAxis(edges.front().top, lowest - 1, canvas.height());
    std::optional<raster_detail::ScratchUse<std::uint8_t>> flips;
    std::size_t next = 0;  // the first edge not yet met
    std::size_t count = 0;
    for (int64_t y = rows.lo; y <= rows.hi;) {
        const int64_t stop = std::min(updateCrossings(edges, next, row, count, y), rows.hi + 1);
        if (count == 2 && onCanvas) {
            paintPairRows<true>(canvas, row, y, stop, fill);
        } else if (count == 2) {
            paintPairRows<false>(canvas, row, y, stop, fill);
        } else {
            for (int64_t at = y; at < stop; ++at) {
                paintRow(canvas, {row, count}, at, fill, flips);
                for (std::size_t i = 0; i < count; ++i) row[i].nextRow();
            }
        }
        y = stop;
    }
}

// A polygon of a few rows and columns is filled by row masks, with no edge
// sorted and no row's crossings kept; any other by the scanlines above.
void fillEvenOdd(Canvas& canvas, std::span<const Point> points, Color fill) {
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const raster_detail::Span rows = raster_detail::onAxis(top, bottom - 1, canvas.height());
    if (rows.empty()) return;
    if (right - left < raster_detail::kMaskColumns && rows.hi - rows.lo < raster_detail::kMaskRows) {
        raster_detail::fillByRowMasks(canvas, points, left, rows, left >= 0 && right <= canvas.width(), fill);
        return;
    }
    if (points.size() <= kStackEdges) {
        Edge edges[kStackEdges];
        Crossing row[kStackEdges];
        const std::size_t count = edgesOf(points, edges);
        if (count > 0) fillEdges(canvas, {edges, count}, row, fill);
        return;
    }
    const raster_detail::ScratchUse<Edge> edges(tEdges);
    edges->resize(points.size());
    edges->resize(edgesOf(points, edges->data()));
    if (edges->empty()) return;
    const raster_detail::ScratchUse<Crossing> row(tRow);
    row->resize(edges->size());
    fillEdges(canvas, *edges, row->data(), fill);
}

}  // namespace

void fillPolygon(Canvas& canvas, std::span<const Point> points, Color fill, const Pen& pen) {
    if (points.empty() || !raster_detail::allFitInt32(points)) return;
    fillEvenOdd(canvas, points, fill);
    raster_detail::drawOutline(canvas, points, true, pen);
}

}  // namespace scn
