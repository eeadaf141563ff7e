// Lines drawn past drawLine's checks: dashed ones, and the short segments curves end with.
#pragma once

#include <cstdint>

#include "core/canvas.h"
#include "raster/raster.h"

namespace scn::raster_detail {

// drawLine without its int32 check, for a segment whose ends lie within
// 2^32 of the origin and at most 2^32 apart, such as a radius from a curve's
// centre to its arc's end (line.cpp).
void drawSegment(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);

// A solid thin line with both ends on the canvas (line.cpp), and one with a
// dash pattern other than kSolidDash (dash.cpp): the line's pixels walked
// without the clip, as drawLine walks them there.
void drawLineWithin(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Color color);
void drawDashedWithin(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                      std::uint16_t dash, Color color);

// A line whose pen has a dash pattern other than kSolidDash, coordinates
// within int32 (dash.cpp).
void drawDashedLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);

}  // namespace scn::raster_detail
