// What the polyline and the filled polygon share.
#pragma once

#include <algorithm>
#include <span>

#include "raster/shapes.h"

#include "wide_math_p.h"

namespace scn::raster_detail {

inline bool allFitInt32(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [](const Point& p) { return fitsInt32(p.x) && fitsInt32(p.y); });
}

// drawPolyline's lines with the pen, points within int32, and when `closed`
// one more from the last point back to the first unless it is there
// already: a polygon's outline (shapes.cpp).
void drawOutline(Canvas& canvas, std::span<const Point> points, bool closed, const Pen& pen);

}  // namespace scn::raster_detail
