// The wide pen's line: a capsule painted row by row.
#pragma once

#include <cstdint>

#include "core/canvas.h"
#include "raster/raster.h"

namespace scn::raster_detail {

// The pixels within w/2 of the segment (a capsule: round ends), for a pen
// width >= 2 and coordinates within int32 (wide_line.cpp). fillEllipse draws
// the outline of an ellipse with a zero radius through it too.
void drawWideLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  const Pen& pen);

}  // namespace scn::raster_detail
