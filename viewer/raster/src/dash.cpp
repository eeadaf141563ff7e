// Dashed lines: the line styles' patterns, their runs, and the thin line's pixels they pick; a wide pen's in
// wide_dash.cpp.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "raster/raster.h"

#include "dash_runs_p.h"
#include "line_p.h"
#include "line_steps_p.h"

namespace scn {
namespace raster_detail {
namespace {

using std::int64_t;

// Step k of a segment is drawn when bit 15 - k % 16 of the pattern is set:
// the pattern is read from its top bit down, as it is written.
bool dashOn(std::uint16_t dash, int64_t k) { return (dash >> (15 - k % 16)) & 1U; }

void drawThinDashed(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (canvas.contains(x1, y1) && canvas.contains(x2, y2)) {
        drawDashedWithin(canvas, x1, y1, x2, y2, pen.dash, pen.color);
        return;
    }
    const OrderedLine line = ordered(x1, y1, x2, y2);
    forSteps(line, stepsNearCanvas(line, canvas.width(), canvas.height(), 0), [&](int64_t k, int64_t x, int64_t y) {
        if (dashOn(pen.dash, k)) canvas.set(x, y, pen.color);
    });
}

}  // namespace

// With both ends on the canvas the steps walk the pixels unclipped
// (walkWithin), each written whatever its bit, which chooses between the
// pixel and a sink: a branch on a user's pattern of random bits was
// mispredicted step after step. The steps come in order from 0, so the
// pattern is turned a bit a step, its top bit step k's, instead of shifted
// by k % 16 each step. The pen's fields come as copies: a pixel written
// could be the pen's own colour, for all the compiler knows.
void drawDashedWithin(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::uint16_t dash, Color color) {
    Color sink;
    walkWithin(canvas, x1, y1, x2, y2, [&](int64_t, Color* pixel) {
        *((dash & 0x8000U) ? pixel : &sink) = color;
        dash = std::rotl(dash, 1);
    });
}

DashRuns::DashRuns(std::uint16_t dash) {
    for (int p = 0; p < 16; ++p) on[p] = ((dash >> (15 - p)) & 1U) != 0;
    // Round the pattern from a change of value, so that every run is whole.
    int start = 0;
    while (on[start] == on[(start + 15) % 16]) ++start;
    for (int i = 0, runFrom = 0; i <= 16; ++i) {
        const int p = (start + i) % 16;
        if (i == 16 || (i > 0 && on[p] != on[(p + 15) % 16])) {
            for (int j = runFrom; j < i; ++j) {
                back[(start + j) % 16] = j - runFrom;
                ahead[(start + j) % 16] = i - 1 - j;
            }
            if (!on[(start + runFrom) % 16]) longestClear = std::max(longestClear, i - runFrom);
            runFrom = i;
        }
    }
    firstOn = 0;
    while (!on[firstOn]) ++firstOn;
}

const DashRuns& runsOf(std::uint16_t dash) {
    thread_local std::uint16_t kept = 0;
    thread_local DashRuns runs(0x8000);
    if (dash != kept) {
        runs = DashRuns(dash);
        kept = dash;
    }
    return runs;
}

void drawDashedLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.dash == 0) return;
    if (pen.width <= 1) drawThinDashed(canvas, x1, y1, x2, y2, pen);
    else drawWideDashed(canvas, ordered(x1, y1, x2, y2), pen);
}

}  // namespace raster_detail

std::uint16_t dashPatternOf(int style, std::uint16_t userPattern) {
    switch (style) {
    case 1: return 0xCCCC;  // dotted: 2 on, 2 off
    case 2: return 0xFE38;  // centre: 7 on, 3 off, 3 on, 3 off
    case 3: return 0xFFF0;  // dashed: 12 on, 4 off
    case 4: return userPattern;
    default: return kSolidDash;
    }
}

}  // namespace scn
