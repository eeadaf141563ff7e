// The wide pen's line: a capsule painted row by row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/row_spans_p.h"
#include "raster/wide_math_p.h"

namespace scn::raster_detail {

// A span of 128-bit integers; kUnbounded stands for "no limit".
struct WideSpan {
    Int128 lo = 1;
    Int128 hi = 0;
    bool empty() const { return lo > hi; }
};
inline constexpr Int128 kUnbounded = Int128{1} << 100;

// Paints x0..x1 of row y, however far outside the canvas the ends lie.
void paintClamped(Canvas& canvas, Int128 x0, Int128 x1, std::int64_t y, Color color);

// The capsule of pixels within w/2 of the segment from (x1, y1) to (x2, y2),
// for coordinates within int32 and w >= 1: per row, the union of the chords
// of the two end discs and of the band between them. The capsule is convex,
// so that union is one span.
class Capsule {
public:
    Capsule(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t w);

    // The rows the capsule may reach, top to bottom, with no canvas to clip them.
    Span reach() const { return {std::min(y1_, y2_) - w_ / 2, std::max(y1_, y2_) + w_ / 2}; }

    // The rows the capsule may reach on a canvas `height` rows high.
    Span rows(std::int64_t height) const { return onAxis(reach().lo, reach().hi, height); }

    // The smallest span holding the pieces that meet row y.
    WideSpan row(std::int64_t y) const;

private:
    WideSpan endDisc(std::int64_t ex, std::int64_t v) const;
    WideSpan band(std::int64_t y) const;

    std::int64_t x1_, y1_, x2_, y2_;
    std::int64_t w_;
    Int128 diameter2_;
    std::int64_t dx_, dy_;
    Int128 length2_;
    Int128 across_;
};

// The pixels within w/2 of the segment (a capsule: round ends), for a pen
// width >= 2 and coordinates within int32 (wide_line.cpp). fillEllipse draws
// the outline of an ellipse with a zero radius through it too.
void drawWideLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  const Pen& pen);

}  // namespace scn::raster_detail
