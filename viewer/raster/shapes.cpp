// Single pixels, rectangles, bars and polylines.
#include "raster/shapes.h"

namespace scn {

void putPixel(Canvas&, std::int64_t, std::int64_t, Color) {}

void drawRectangle(Canvas&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, const Pen&) {}

void fillBar(Canvas&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, Color) {}

void drawPolyline(Canvas&, std::span<const Point>, const Pen&) {}

}  // namespace scn
