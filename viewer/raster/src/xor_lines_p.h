// Straight lines in Xor mode, for the raster's shapes: runs of points whose lines' pixels are each flipped once.
#pragma once

#include <span>

#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/shapes.h"

namespace scn::raster_detail {

// Lines from each point of a run to the next, and when `closed` one back to
// the first unless it is there already; one point is a line from it to
// itself (drawPolyline's lines).
struct LineRun {
    std::span<const Point> points;
    bool closed = false;
};

// Flips, by the pen's colour, every pixel that the runs' lines paint with
// the pen, once however many of them paint it. The points lie within 2^32
// of the origin and each line's ends within 2^32 of each other (drawSegment's
// range, line_p.h).
void xorLineRuns(Canvas& canvas, std::span<const LineRun> runs, const Pen& pen);

}  // namespace scn::raster_detail
