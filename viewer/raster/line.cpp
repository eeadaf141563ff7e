// Lines: the thin line's steps, clipped by bisection or, with both ends on the canvas, unclipped; dashes in dash.cpp.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "raster/line_p.h"
#include "raster/line_steps_p.h"
#include "raster/raster.h"
#include "raster/wide_line_p.h"
#include "raster/wide_math_p.h"

namespace scn {
namespace {

using namespace raster_detail;
using std::int64_t;

// A thin line with both ends on the canvas, which is most lines of a plot.
// Every pixel of it lies between its ends on both axes, so on the canvas too:
// that one check of the ends stands in for set()'s clip on each pixel, and
// the steps need no bisection, no quotients and no coordinates, only an
// index into the pixels moved by the error term of LineSteps (at step 0 the
// remainder is da, mirrored da - 1). Line.WholeOnCanvasMatchesTheClippedPath
// pins it to the clipped path. Kept out of line so that drawLine's entry does
// not pay the general path's register saves.
__attribute__((noinline)) void drawLineWithin(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                              Color color) {
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x2 < x1 : y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t da = alongX ? x2 - x1 : y2 - y1;
    const int64_t db = alongX ? y2 - y1 : x2 - x1;
    const int64_t width = canvas.width();
    const int64_t majorStride = alongX ? 1 : width;
    const int64_t minorStride = (alongX ? width : 1) * (db >= 0 ? 1 : -1);
    const int64_t grow = 2 * std::abs(db);
    const int64_t wrap = 2 * da;
    int64_t rem = db >= 0 ? da : da - 1;
    Color* const pixels = canvas.row(0);
    int64_t at = y1 * width + x1;
    for (int64_t left = da; left >= 0; --left) {  // da + 1 pixels
        pixels[at] = color;
        at += majorStride;
        rem += grow;
        if (rem >= wrap) {
            rem -= wrap;
            at += minorStride;
        }
    }
}

// A thin line through the clip: its steps whose pixels lie on the canvas.
void drawThinLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color color) {
    const OrderedLine line = ordered(x1, y1, x2, y2);
    forSteps(line, stepsNearCanvas(line, canvas.width(), canvas.height(), 0),
             [&](int64_t, int64_t x, int64_t y) { canvas.set(x, y, color); });
}

}  // namespace

void raster_detail::drawSegment(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.dash != kSolidDash) drawDashedLine(canvas, x1, y1, x2, y2, pen);
    else if (pen.width <= 1) drawThinLine(canvas, x1, y1, x2, y2, pen.color);
    else drawWideLine(canvas, x1, y1, x2, y2, pen);
}

void drawLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.dash == kSolidDash && pen.width <= 1 && canvas.contains(x1, y1) && canvas.contains(x2, y2)) {
        drawLineWithin(canvas, x1, y1, x2, y2, pen.color);
        return;
    }
    if (fitsInt32(x1) && fitsInt32(y1) && fitsInt32(x2) && fitsInt32(y2)) drawSegment(canvas, x1, y1, x2, y2, pen);
}

}  // namespace scn
