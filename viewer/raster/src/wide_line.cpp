// Wide lines: per canvas row, the one span of the capsule around the segment, stepped from the row above.
#include "wide_line_p.h"

#include <cstdint>

namespace scn::raster_detail {

void drawWideLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen) {
    forCapsuleRows(canvas, x1, y1, x2, y2, pen.width,
                   [&](std::int64_t y, std::int64_t lo, std::int64_t hi) { canvas.span(lo, hi, y, pen.color); });
}

}  // namespace scn::raster_detail
