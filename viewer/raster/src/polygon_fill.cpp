// Filled polygons: small ones by row masks, the others by scanlines, edges sorted once and stepped exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "raster/shapes.h"

#include "polygon_edges_p.h"
#include "row_spans_p.h"
#include "scratch_p.h"
#include "wide_math_p.h"

namespace scn {
namespace {

using raster_detail::Crossing;
using raster_detail::Edge;
using raster_detail::RowPainter;
using std::int64_t;

// The polygon's edges, closing it from the last point to the first, top
// first, into `edges` (room for one a point); returns how many there are.
std::size_t edgesOf(std::span<const Point> points, Edge* edges) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (raster_detail::edgeBetween(points[i], points[i + 1 < points.size() ? i + 1 : 0], edges[count])) ++count;
    }
    std::sort(edges, edges + count, [](const Edge& a, const Edge& b) { return a.top < b.top; });
    return count;
}

// Each thread's scratch for the fill of a polygon of many points
// (scratch_p.h): the edges and the crossings of the current row. A small
// polygon keeps its edges and crossings on the stack.
thread_local std::vector<Edge> tEdges;
thread_local std::vector<Crossing> tRow;
constexpr std::size_t kStackEdges = 16;

// The crossings of row y: `count` of them in `row`, which has room for every
// edge. Only on the rows where an edge begins or ends does the set change,
// so the walk down the rows (fillEdges) calls this there alone and returns
// the next such row.
int64_t updateCrossings(std::span<const Edge> edges, std::size_t& next, Crossing* row, std::size_t& count, int64_t y) {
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

// Rows `rows` of the fill from edges sorted by their tops, `row` with room
// for a crossing of each, walked a stretch of rows at a time: between two
// rows where an edge begins or ends, the crossings stay the same. The
// first row's crossings are made exactly where it is, so that any row may
// be the first. Most rows of a polygon of few points, and every row of a
// convex one, are met by two edges: their span needs no sort.
template <bool onCanvas>
void fillRows(Canvas& canvas, std::span<const Edge> edges, Crossing* row, raster_detail::Span rows, Color fill) {
    RowPainter painter;
    std::size_t next = 0;  // the first edge not yet met
    std::size_t count = 0;
    for (int64_t y = rows.lo; y <= rows.hi;) {
        const int64_t stop = std::min(updateCrossings(edges, next, row, count, y), rows.hi + 1);
        if (count == 2) {
            paintPairRows<onCanvas>(canvas, row, y, stop, fill);
        } else {
            for (int64_t at = y; at < stop; ++at) {
                painter.paint(canvas, {row, count}, at, fill);
                for (std::size_t i = 0; i < count; ++i) row[i].nextRow();
            }
        }
        y = stop;
    }
}

// The fill from edges sorted by their tops, `row` with room for a crossing
// of each. A crossing lies on its edge, so a span painted, from one
// crossing's ceiling to before the next one's, starts at or right of the
// leftmost end of an edge and stops left of the rightmost: with those on
// the canvas, or the rightmost just past it, no row needs the clip. A
// polygon over a large area of the canvas has its rows shared out in bands
// among a few threads (inRowBands), each band with crossings of its own.
void fillEdges(Canvas& canvas, std::span<const Edge> edges, Crossing* row, Color fill) {
    int64_t lowest = edges.front().bottom, leftmost = INT64_MAX, rightmost = INT64_MIN;
    for (const Edge& e : edges) {
        lowest = std::max(lowest, e.bottom);
        leftmost = std::min({leftmost, e.x0, e.x0 + e.dx});
        rightmost = std::max({rightmost, e.x0, e.x0 + e.dx});
    }
    const bool onCanvas = leftmost >= 0 && rightmost <= canvas.width();
    const raster_detail::Span rows = raster_detail::onAxis(edges.front().top, lowest - 1, canvas.height());
    const raster_detail::Span columns = raster_detail::onAxis(leftmost, rightmost, canvas.width());
    if (rows.empty() || columns.empty()) return;
    const auto fillBand = [&](Crossing* crossings, raster_detail::Span band) {
        if (onCanvas) fillRows<true>(canvas, edges, crossings, band, fill);
        else fillRows<false>(canvas, edges, crossings, band, fill);
    };
    const auto rowBytes = static_cast<std::size_t>(columns.hi - columns.lo + 1) * sizeof(Color);
    const auto rowCount = static_cast<std::uint64_t>(rows.hi - rows.lo + 1);
    if (rowCount * rowBytes < 2 * Canvas::kPaintShareBytes) {
        fillBand(row, rows);
        return;
    }
    inRowBands(rowCount, rowBytes, [&](std::uint64_t first, std::uint64_t end) {
        std::vector<Crossing> own(edges.size());
        fillBand(own.data(), {rows.lo + static_cast<int64_t>(first), rows.lo + static_cast<int64_t>(end) - 1});
    });
}

}  // namespace

// A polygon of a few rows and columns is filled by row masks, with no edge
// sorted and no row's crossings kept; any other by the scanlines above.
void raster_detail::fillEvenOdd(Canvas& canvas, std::span<const Point> points, Color fill) {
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

}  // namespace scn
