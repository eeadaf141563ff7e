// Single pixels, rectangles, bars and polygons, drawn with the pen of raster.h.
#pragma once

#include <cstdint>
#include <span>

#include "core/canvas.h"
#include "raster/raster.h"

namespace scn {

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Point&) const = default;
};

// Pixel (x, y) in `color`, if it is on the canvas.
void putPixel(Canvas& canvas, std::int64_t x, std::int64_t y, Color color);

// The outline of the rectangle with corners (left, top) and (right, bottom),
// both included, in either order.
void drawRectangle(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                   const Pen& pen);

// That rectangle filled with `fill`, without an outline.
void fillBar(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
             Color fill);

// Segments through the points in order; closed only when the last point is the first.
void drawPolyline(Canvas& canvas, std::span<const Point> points, const Pen& pen);

// The closed polygon through the points: inside by the even-odd rule in
// `fill`, then the closed outline with the pen.
void fillPolygon(Canvas& canvas, std::span<const Point> points, Color fill, const Pen& pen);

}  // namespace scn
