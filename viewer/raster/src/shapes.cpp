// Single pixels, rectangles, bars, polylines and polygons: straight segments and spans; the polygons' inside elsewhere.
#include "raster/shapes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "line_p.h"
#include "polygon_edges_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn {

using raster_detail::drawDashedWithin;
using raster_detail::drawLineWithin;
using raster_detail::fitsInt32;
using std::int64_t;

void putPixel(Canvas& canvas, int64_t x, int64_t y, Color color) { canvas.set(x, y, color); }

namespace {

// `count` pixels from pixels[at] on, `stride` apart, those whose bit of the
// dash pattern is set, read from its top bit at the first (raster.h): each
// written, to the pixel or to a sink, so that no branch follows the bits.
void dashedRun(Color* pixels, int64_t at, int64_t count, int64_t stride, std::uint16_t dash, Color color) {
    Color sink;
    for (int64_t k = 0; k < count; ++k, at += stride) {
        *((dash & 0x8000U) ? pixels + at : &sink) = color;
        dash = std::rotl(dash, 1);
    }
}

// A solid column: no pattern to turn and no sink to choose.
void solidColumn(Color* pixels, int64_t at, int64_t count, int64_t stride, Color color) {
    for (Color *p = pixels + at, *const end = p + count * stride; p != end; p += stride) *p = color;
}

// A thin rectangle with its corners on the canvas: its sides are a row and
// a column each way, from x0 to x1 and y0 to y1, each side's dashes
// counted from its left or top end as a line's are, and in one colour, so
// the order they are drawn in does not matter. A solid row is a span.
void drawThinRectangleWithin(Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Pen& pen) {
    if (pen.dash == 0) return;
    Color* const pixels = canvas.row(0);
    const int64_t stride = canvas.stride();
    for (const int64_t y : {y0, y1}) {
        if (pen.dash == kSolidDash) canvas.spanWithin(x0, x1, y, pen.color);
        else dashedRun(pixels, y * stride + x0, x1 - x0 + 1, 1, pen.dash, pen.color);
    }
    for (const int64_t x : {x0, x1}) {
        if (pen.dash == kSolidDash) solidColumn(pixels, y0 * stride + x, y1 - y0 + 1, stride, pen.color);
        else dashedRun(pixels, y0 * stride + x, y1 - y0 + 1, stride, pen.dash, pen.color);
    }
}

}  // namespace

void drawRectangle(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, const Pen& pen) {
    if (pen.width <= 1 && canvas.contains(left, top) && canvas.contains(right, bottom)) {
        drawThinRectangleWithin(canvas, std::min(left, right), std::min(top, bottom), std::max(left, right),
                                std::max(top, bottom), pen);
        return;
    }
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const Point corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    drawPolyline(canvas, corners, pen);
}

void fillBar(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, Color fill) {
    if (canvas.contains(left, top) && canvas.contains(right, bottom)) {  // no row needs the clip
        const int64_t x0 = std::min(left, right), x1 = std::max(left, right);
        for (int64_t y = std::min(top, bottom); y <= std::max(top, bottom); ++y) canvas.spanWithin(x0, x1, y, fill);
        return;
    }
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const raster_detail::Span rows =
        raster_detail::onAxis(std::min(top, bottom), std::max(top, bottom), canvas.height());
    for (int64_t y = rows.lo; y <= rows.hi; ++y) canvas.span(left, right, y, fill);
}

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
