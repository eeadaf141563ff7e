// Single pixels, rectangles, bars and polylines: straight segments and spans.
#include "raster/shapes.h"

#include <algorithm>
#include <cstdint>

#include "raster/line_p.h"
#include "raster/row_spans_p.h"
#include "raster/shapes_p.h"
#include "raster/wide_math_p.h"

namespace scn {

using raster_detail::fitsInt32;
using std::int64_t;

void putPixel(Canvas& canvas, int64_t x, int64_t y, Color color) { canvas.set(x, y, color); }

void drawRectangle(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, const Pen& pen) {
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const Point corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    drawPolyline(canvas, corners, pen);
}

void fillBar(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, Color fill) {
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const raster_detail::Span rows = raster_detail::onAxis(std::min(top, bottom), std::max(top, bottom),
                                                           canvas.height());
    for (int64_t y = rows.lo; y <= rows.hi; ++y) canvas.span(left, right, y, fill);
}

namespace {

bool allOnCanvas(const Canvas& canvas, std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [&](const Point& p) { return canvas.contains(p.x, p.y); });
}

// Calls line(a, b) for each line of the outline, in order.
template <class Line>
void forEachLine(std::span<const Point> points, bool closed, Line line) {
    if (points.size() == 1) line(points[0], points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i]);
    if (closed && points.back() != points.front()) line(points.back(), points.front());
}

}  // namespace

// With a thin pen and every point on the canvas, every line of the outline
// has both ends there: each walks its pixels unclipped as drawLine would,
// without drawLine's checks of each line's ends and pen, which cost as much
// as the pixels of a short line.
void raster_detail::drawOutline(Canvas& canvas, std::span<const Point> points, bool closed, const Pen& pen) {
    if (points.empty()) return;
    const Color color = pen.color;
    if (pen.width <= 1 && allOnCanvas(canvas, points)) {
        if (pen.dash == kSolidDash)
            forEachLine(points, closed, [&](Point a, Point b) { drawLineWithin(canvas, a.x, a.y, b.x, b.y, color); });
        else if (pen.dash != 0)
            forEachLine(points, closed,
                        [&](Point a, Point b) { drawDashedWithin(canvas, a.x, a.y, b.x, b.y, pen.dash, color); });
        return;
    }
    forEachLine(points, closed, [&](Point a, Point b) { drawLine(canvas, a.x, a.y, b.x, b.y, pen); });
}

void drawPolyline(Canvas& canvas, std::span<const Point> points, const Pen& pen) {
    if (raster_detail::allFitInt32(points)) raster_detail::drawOutline(canvas, points, false, pen);
}

}  // namespace scn
