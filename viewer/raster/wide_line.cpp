// Wide lines: per canvas row, the one span of the capsule around the segment, in exact 128-bit arithmetic.
#include "raster/wide_line_p.h"

#include <algorithm>
#include <cstdint>

#include "raster/row_spans_p.h"
#include "raster/wide_math_p.h"

namespace scn::raster_detail {
void paintClamped(Canvas& canvas, Int128 x0, Int128 x1, int64_t y, Color color) {
    const Int128 left = -1;
    const Int128 right = canvas.width();
    canvas.span(static_cast<int64_t>(std::clamp(x0, left, right)),
                static_cast<int64_t>(std::clamp(x1, left, right)), y, color);
}

void drawWideLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    const Capsule capsule(x1, y1, x2, y2, pen.width);
    const Span rows = capsule.rows(canvas.height());
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        const WideSpan span = capsule.row(y);
        if (!span.empty()) paintClamped(canvas, span.lo, span.hi, y, pen.color);
    }
}

}  // namespace scn::raster_detail
