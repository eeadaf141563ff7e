// Dashed lines: the thin line's pixels picked by the pattern, and the wide pen's runs.
#pragma once

#include <cstdint>

#include "core/canvas.h"
#include "raster/raster.h"

namespace scn::raster_detail {

// A line whose pen has a dash pattern other than kSolidDash, coordinates
// within int32 (dash.cpp).
void drawDashedLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                    const Pen& pen);

}  // namespace scn::raster_detail
