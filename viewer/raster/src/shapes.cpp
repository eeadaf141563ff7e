// Single pixels, polylines and polygons: straight segments; the polygons' inside elsewhere, rectangles in
// rectangle.cpp.
#include "raster/shapes.h"

#include <algorithm>
#include <cstdint>

#include "line_p.h"
#include "polygon_edges_p.h"
#include "wide_math_p.h"

namespace scn {

using raster_detail::drawDashedWithin;
using raster_detail::drawLineWithin;
using raster_detail::fitsInt32;
using std::int64_t;

void putPixel(Canvas& canvas, int64_t x, int64_t y, Color color) { canvas.set(x, y, color); }

namespace {

bool allFitInt32(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [](const Point& p) { return fitsInt32(p.x) && fitsInt32(p.y); });
}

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

// drawPolyline's lines with the pen, points within int32, and when `closed`
// one more from the last point back to the first unless it is there
// already: a polygon's outline. With a thin pen and every point on the
// canvas, every line of the outline has both ends there: each walks its
// pixels unclipped as drawLine would, without drawLine's checks of each
// line's ends and pen, which cost as much as the pixels of a short line.
void drawOutline(Canvas& canvas, std::span<const Point> points, bool closed, const Pen& pen) {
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

}  // namespace

void drawPolyline(Canvas& canvas, std::span<const Point> points, const Pen& pen) {
    if (allFitInt32(points)) drawOutline(canvas, points, false, pen);
}

void fillPolygon(Canvas& canvas, std::span<const Point> points, Color fill, const Pen& pen) {
    if (points.empty() || !allFitInt32(points)) return;
    raster_detail::fillEvenOdd(canvas, points, fill);
    drawOutline(canvas, points, true, pen);
}

void fillPolygonInside(Canvas& canvas, std::span<const Point> points, Color fill) {
    if (!points.empty() && allFitInt32(points)) raster_detail::fillEvenOdd(canvas, points, fill);
}

}  // namespace scn
