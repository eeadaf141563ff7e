// Lines: thin ones clipped by bisection or, both ends on the canvas, unclipped; wide ones by rows; dashes in dash.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "raster/raster.h"

#include "line_p.h"
#include "line_steps_p.h"
#include "wide_math_p.h"

namespace scn {
namespace {

using namespace raster_detail;
using std::int64_t;

// A thin line through the clip: its steps whose pixels lie on the canvas.
void drawThinLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color color) {
    const OrderedLine line = ordered(x1, y1, x2, y2);
    forSteps(line, stepsNearCanvas(line, canvas.width(), canvas.height(), 0),
             [&](int64_t, int64_t x, int64_t y) { canvas.set(x, y, color); });
}

}  // namespace

// A thin line with both ends on the canvas, which is most lines of a plot,
// needs no clip (walkWithin). Line.WholeOnCanvasMatchesTheClippedPath pins it
// to the clipped path. Kept out of line so that drawLine's entry does not pay
// the general path's register saves.
__attribute__((noinline)) void raster_detail::drawLineWithin(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2,
                                                             int64_t y2, Color color) {
    walkWithin(canvas, x1, y1, x2, y2, [color](int64_t, Color* pixel) { *pixel = color; });
}

// The capsule's rows (line_p.h), each one span. Out of line, like
// drawLineWithin, so that drawSegment's other lines do not pay for its registers.
__attribute__((noinline)) void raster_detail::drawWideLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2,
                                                           int64_t y2, const Pen& pen) {
    forCapsuleRows(canvas, x1, y1, x2, y2, pen.width,
                   [&](int64_t y, int64_t lo, int64_t hi) { canvas.span(lo, hi, y, pen.color); });
}

void raster_detail::drawSegment(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.dash != kSolidDash) drawDashedLine(canvas, x1, y1, x2, y2, pen);
    else if (pen.width > 1) drawWideLine(canvas, x1, y1, x2, y2, pen);
    else if (canvas.contains(x1, y1) && canvas.contains(x2, y2)) drawLineWithin(canvas, x1, y1, x2, y2, pen.color);
    else drawThinLine(canvas, x1, y1, x2, y2, pen.color);
}

// A thin line with both ends on the canvas, solid or dashed, goes straight
// to its unclipped walk, past drawSegment's and the dashes' checks.
void drawLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.width <= 1 && canvas.contains(x1, y1) && canvas.contains(x2, y2)) {
        if (pen.dash == kSolidDash) drawLineWithin(canvas, x1, y1, x2, y2, pen.color);
        else if (pen.dash != 0) drawDashedWithin(canvas, x1, y1, x2, y2, pen.dash, pen.color);
        return;
    }
    if (fitsInt32(x1) && fitsInt32(y1) && fitsInt32(x2) && fitsInt32(y2)) drawSegment(canvas, x1, y1, x2, y2, pen);
}

}  // namespace scn
