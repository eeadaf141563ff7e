// Test support: plain, slow references for the raster's pixel rules, independent of viewer/raster.
#pragma once

#include <cstdint>
#include <utility>

#include "core/canvas.h"

namespace scn::test {

// Each reference evaluates the rule written in raster/raster.h or fill.h
// straight from its definition, pixel by pixel, with none of the raster's
// stepping, bisection or row rolling. Coordinates are relative to the
// shape's centre where a function says so, canvas pixels otherwise.

// Paints the thin line's pixels that fall on the canvas, each canvas column
// (row, for a steep line) worked out on its own, so that a line of any int32
// length costs only the canvas. With a dash pattern, only the steps k
// (counted from the line's first end) whose bit 15 - k % 16 is set.
void referenceLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Color color,
                   std::uint16_t dash = 0xFFFF);

// Whether pixel (px, py) lies within w/2 of the segment, exactly: for
// coordinates and widths up to a few thousand, where the squares fit 128 bits.
bool withinCapsule(std::int64_t px, std::int64_t py, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                   std::int64_t w);

// Paints every pixel of the canvas withinCapsule() holds for.
void referenceWideLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                       std::int64_t w, Color color);

// The wide dashed line straight from its rule: the runs of set pattern bits
// among the thin line's steps (for lines up to a few thousand pixels), each
// the part of the ideal segment whose major coordinate, in steps from the
// line's first end, lies in [k0 - 1/2, k1 + 1/2], cut to the segment, and
// every canvas pixel within w/2 of such a part (withinCapsule above, in
// coordinates times 2 da, where the parts' ends are integers).
void referenceWideDashedLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                             std::int64_t w, std::uint16_t dash, Color color);

// The distance from the pixel to the segment in long double, for coordinates
// too large to square exactly.
long double capsuleDistance(std::int64_t px, std::int64_t py, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                            std::int64_t y2);

// Circles, relative to the centre: the digital disc x^2 + y^2 <= r^2 + r,
// its thin outline (disc pixels with a 4-neighbour outside), the wide pen's
// band | |p| - r | <= w/2, and whichever of the two the pen width w draws.
bool inDigitalDisc(std::int64_t x, std::int64_t y, std::int64_t r);
bool onThinCircle(std::int64_t x, std::int64_t y, std::int64_t r);
bool onCircleBand(std::int64_t x, std::int64_t y, std::int64_t r, std::int64_t w);
bool onCircle(std::int64_t x, std::int64_t y, std::int64_t r, std::int64_t w);

// Ellipses, relative to the centre: inside x^2/(rx+1/2)^2 + y^2/(ry+1/2)^2 <= 1
// (radii up to about 1e9), and the thin outline of that set.
bool inDigitalEllipse(std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry);
bool onThinEllipse(std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry);

// Whether a pixel lies within w/2 of an ellipse: support/ellipse_pen.h.

// Whether the direction of (x, y) (y up) lies on the sweep counter-clockwise
// from a1 by `sweep` degrees, boundary rays included; the centre always does.
bool inSweep(std::int64_t x, std::int64_t y, double a1, double sweep);

// What two angles sweep, as the arcs take them: the whole curve when
// deg2 - deg1 >= 360, else from a1 to a2 (both modulo 360) counter-clockwise,
// `degrees` wide; nothing when that is 0.
struct Sweep {
    bool whole;
    std::int64_t a1, a2, degrees;
};
Sweep sweepOf(std::int64_t deg1, std::int64_t deg2);

// Whether the pixel (x, y) relative to the centre, y down, is in the sweep
// (inSweep below; the centre always is, unless the sweep is empty).
bool inSweep(const Sweep& sweep, std::int64_t x, std::int64_t y);

// Where the ray at `degrees` (0 .. 359) leaves the ellipse with radii
// rx, ry >= 0, relative to the centre with y down, rounded half away from
// the centre: exact on the axes and at an ellipse's ties, in double
// elsewhere; radii below 2^30. A zero radius leaves
// the segment that remains, which a ray across it leaves at the centre.
std::pair<std::int64_t, std::int64_t> arcEndPixel(std::int64_t degrees, std::int64_t rx, std::int64_t ry);

// Whether (x, y), relative to the centre, lies within w/2 of either end
// pixel of the arc from a1 to a2 (degrees 0 .. 359) of that ellipse.
bool onRoundEnd(std::int64_t x, std::int64_t y, std::int64_t a1, std::int64_t a2, std::int64_t rx, std::int64_t ry,
                std::int64_t w);

// The flood fill's definition, breadth first: every pixel of colour `target`
// reachable from the seed by 4-connected steps over `target` takes
// `replacement`. Returns how many did; a seed off the canvas or not of the
// target colour, or a replacement equal to it, changes nothing.
std::int64_t referenceFloodFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target, Color replacement);

}  // namespace scn::test
