// Single pixels, rectangles, bars and polylines: straight segments and spans.
#include "raster/shapes.h"

#include <algorithm>
#include <cstdint>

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

void drawPolyline(Canvas& canvas, std::span<const Point> points, const Pen& pen) {
    if (points.empty() || !raster_detail::allFitInt32(points)) return;
    if (points.size() == 1) drawLine(canvas, points[0].x, points[0].y, points[0].x, points[0].y, pen);
    for (std::size_t i = 1; i < points.size(); ++i)
        drawLine(canvas, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, pen);
}

}  // namespace scn
