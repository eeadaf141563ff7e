// Straight lines in Xor mode: one solid line flipped as it is walked, any other shape through a scratch canvas.
//
// A shape's lines may paint a pixel more than once (a rectangle's corners, a
// polyline's shared points, the runs of a wide dashed pen), and Xor must flip
// it once. So the lines are drawn as in Copy mode, in a colour of their own,
// into a scratch canvas laid over the shape's box on the canvas, and each
// pixel painted there is flipped on the canvas. The scratch is the same
// drawing moved by the box's corner: the raster's rules depend only on the
// differences between points, and a shape clipped to a box paints there what
// it paints on any larger canvas. One line drawn solid paints each of its
// pixels once already, and is flipped as it is walked.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "raster/shapes.h"

#include "line_p.h"
#include "line_steps_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"
#include "xor_lines_p.h"

namespace scn {

using raster_detail::fitsInt32;
using raster_detail::LineRun;
using raster_detail::Span;
using std::int64_t;

namespace {

struct Segment {
    Point a;
    Point b;
};

// Calls line(segment) for each line of the runs, in order (drawPolyline's).
template <class Line>
void forEachSegment(std::span<const LineRun> runs, Line line) {
    for (const LineRun& run : runs) {
        const std::span<const Point> p = run.points;
        if (p.size() == 1) line(Segment{p[0], p[0]});
        for (std::size_t i = 1; i < p.size(); ++i) line(Segment{p[i - 1], p[i]});
        if (run.closed && p.size() > 1 && p.back() != p.front()) line(Segment{p.back(), p.front()});
    }
}

// The one line of the runs, if they have exactly one.
bool singleSegment(std::span<const LineRun> runs, Segment& only) {
    int count = 0;
    forEachSegment(runs, [&](const Segment& s) {
        if (++count == 1) only = s;
    });
    return count == 1;
}

// A thin solid line's pixels, each painted once by its walk.
void flipThinLine(Canvas& canvas, const Segment& s, Color color) {
    if (canvas.contains(s.a.x, s.a.y) && canvas.contains(s.b.x, s.b.y)) {
        raster_detail::walkWithin(canvas, s.a.x, s.a.y, s.b.x, s.b.y,
                                  [color](int64_t, Color* pixel) { *pixel ^= color; });
        return;
    }
    const raster_detail::OrderedLine line = raster_detail::ordered(s.a.x, s.a.y, s.b.x, s.b.y);
    raster_detail::forSteps(line, raster_detail::stepsNearCanvas(line, canvas.width(), canvas.height(), 0),
                            [&](int64_t, int64_t x, int64_t y) { canvas.row(static_cast<int>(y))[x] ^= color; });
}

// A wide solid line: the capsule, one span a row.
void flipWideLine(Canvas& canvas, const Segment& s, const Pen& pen) {
    const int64_t last = canvas.width() - 1;
    raster_detail::forCapsuleRows(
        canvas, s.a.x, s.a.y, s.b.x, s.b.y, pen.width, [&](int64_t y, int64_t lo, int64_t hi) {
            Color* const row = canvas.row(static_cast<int>(y));
            for (int64_t x = std::max<int64_t>(lo, 0), end = std::min(hi, last); x <= end; ++x) row[x] ^= pen.color;
        });
}

// The canvas's part of the box around the runs' points that their lines
// can paint: the pen reaches half its width past a point, and one more
// pixel keeps the box safe from rounding at its edges.
struct Box {
    Span columns;
    Span rows;
    bool empty() const { return columns.empty() || rows.empty(); }
};

Box boxOf(const Canvas& canvas, std::span<const LineRun> runs, const Pen& pen) {
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (const LineRun& run : runs) {
        for (const Point& p : run.points) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    if (left > right) return {};
    const int64_t reach = pen.width / 2 + 1;
    return {raster_detail::onAxis(left - reach, right + reach, canvas.width()),
            raster_detail::onAxis(top - reach, bottom + reach, canvas.height())};
}

// The rows rows.lo..rows.hi of the box: the lines drawn into a scratch
// canvas over them, then each pixel painted there flipped on the canvas.
void flipBand(Canvas& canvas, std::span<const LineRun> runs, const Pen& pen, Span columns, Span rows) {
    const int64_t width = columns.hi - columns.lo + 1;
    const int64_t height = rows.hi - rows.lo + 1;
    Canvas scratch(static_cast<int>(width), static_cast<int>(height), 0);
    const Pen marker{1, pen.width, pen.dash};
    const int64_t reach = pen.width / 2 + 1;
    forEachSegment(runs, [&](const Segment& s) {
        // A line whose rows miss the band costs only this test.
        if (std::max(s.a.y, s.b.y) + reach < rows.lo || std::min(s.a.y, s.b.y) - reach > rows.hi) return;
        raster_detail::drawSegment(scratch, s.a.x - columns.lo, s.a.y - rows.lo, s.b.x - columns.lo, s.b.y - rows.lo,
                                   marker);
    });
    for (int64_t y = 0; y < height; ++y) {
        const Color* const painted = scratch.row(static_cast<int>(y));
        Color* const row = canvas.row(static_cast<int>(rows.lo + y)) + columns.lo;
        // Without a branch, so that the loop is vectorised.
        for (int64_t x = 0; x < width; ++x) row[x] ^= pen.color & -static_cast<Color>(painted[x] != 0);
    }
}

}  // namespace

void raster_detail::xorLineRuns(Canvas& canvas, std::span<const LineRun> runs, const Pen& pen) {
    if (pen.dash == 0) return;
    Segment only;
    if (pen.dash == kSolidDash && singleSegment(runs, only)) {
        if (pen.width <= 1) flipThinLine(canvas, only, pen.color);
        else flipWideLine(canvas, only, pen);
        return;
    }
    const Box box = boxOf(canvas, runs, pen);
    if (box.empty()) return;
    const int64_t width = box.columns.hi - box.columns.lo + 1;
    const int64_t bandRows = std::max<int64_t>(1, kXorScratchPixels / width);
    for (int64_t top = box.rows.lo; top <= box.rows.hi; top += bandRows)
        flipBand(canvas, runs, pen, box.columns, {top, std::min(box.rows.hi, top + bandRows - 1)});
}

namespace {

bool allFitInt32(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [](const Point& p) { return fitsInt32(p.x) && fitsInt32(p.y); });
}

// A thin solid rectangle, the rubber band of classic programs: its two rows
// and the columns between them, each pixel once, with no scratch over the
// box it outlines.
void flipThinRectangle(Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, Color color) {
    const Span columns = raster_detail::onAxis(x0, x1, canvas.width());
    const Span between = raster_detail::onAxis(y0 + 1, y1 - 1, canvas.height());
    const auto flipRow = [&](int64_t y) {
        if (columns.empty() || y < 0 || y >= canvas.height()) return;
        Color* const row = canvas.row(static_cast<int>(y));
        for (int64_t x = columns.lo; x <= columns.hi; ++x) row[x] ^= color;
    };
    const auto flipColumn = [&](int64_t x) {
        if (x < 0 || x >= canvas.width()) return;
        for (int64_t y = between.lo; y <= between.hi; ++y) canvas.row(static_cast<int>(y))[x] ^= color;
    };
    flipRow(y0);
    if (y1 != y0) flipRow(y1);
    flipColumn(x0);
    if (x1 != x0) flipColumn(x1);
}

}  // namespace

void xorLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    const Point ends[] = {{x1, y1}, {x2, y2}};
    xorPolyline(canvas, ends, false, pen);
}

void xorRectangle(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, const Pen& pen) {
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    if (pen.width <= 1 && pen.dash == kSolidDash) {
        flipThinRectangle(canvas, std::min(left, right), std::min(top, bottom), std::max(left, right),
                          std::max(top, bottom), pen.color);
        return;
    }
    const Point corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    xorPolyline(canvas, corners, false, pen);
}

void xorPolyline(Canvas& canvas, std::span<const Point> points, bool closed, const Pen& pen) {
    if (points.empty() || !allFitInt32(points)) return;
    const LineRun run{points, closed};
    raster_detail::xorLineRuns(canvas, {&run, 1}, pen);
}

}  // namespace scn
