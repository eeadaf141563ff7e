// The bar with depth: its front face filled and outlined, and the lines of its side and top.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "raster/pattern.h"
#include "raster/shapes.h"

#include "line_p.h"
#include "wide_math_p.h"
#include "xor_lines_p.h"

namespace scn {

using raster_detail::fitsInt32;
using std::int64_t;

void drawBar3d(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t depth, bool withTop,
               const FillStyle& style, const Pen& pen, WriteMode mode) {
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom) || !fitsInt32(depth) ||
        depth < 0)
        return;
    const int64_t l = std::min(left, right), r = std::max(left, right);
    const int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    fillBar(canvas, l, t, r, b, style);
    // Past int32 where depth is large, but within 2^32 of the origin and of
    // each other, which drawSegment and the Xor runs take.
    const int64_t dx = depth;
    const int64_t dy = depth * 3 / 4;
    const std::array<Point, 5> front{{{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}};
    const std::array<Point, 4> side{{{r, b}, {r + dx, b - dy}, {r + dx, t - dy}, {r, t}}};
    const std::array<Point, 3> above{{{l, t}, {l + dx, t - dy}, {r + dx, t - dy}}};
    const std::array<raster_detail::LineRun, 3> runs{{{front}, {side}, {above}}};
    const std::size_t count = depth == 0 ? 1 : withTop ? 3 : 2;
    if (mode == WriteMode::Xor) {
        raster_detail::xorLineRuns(canvas, std::span(runs).first(count), pen);
        return;
    }
    drawRectangle(canvas, l, t, r, b, pen);
    for (std::size_t run = 1; run < count; ++run) {
        const std::span<const Point> p = runs[run].points;
        for (std::size_t i = 1; i < p.size(); ++i)
            raster_detail::drawSegment(canvas, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, pen);
    }
}

}  // namespace scn
