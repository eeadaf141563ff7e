// raster: lines, curves, pie slices and polygons with a round, dashed pen, fills, patterns and images, on the canvas.
//
// Where each primitive's rows are painted, and its fast paths (files in src/):
//   line          line.cpp: clipped to the canvas by bisection of its steps (line_steps_p.h), or with both
//                 ends on the canvas walked straight through the pixels; a wide pen's capsule row by row,
//                 one span a row (line_p.h, its exact row steps in floor_steps_p.h)
//   dashes        dash.cpp: the thin line's steps the pattern picks, unclipped with both ends on the canvas;
//                 a wide pen's in wide_dash.cpp: the capsule's rows cut by the pattern's runs (dash_runs_p.h),
//                 walked pixel by pixel or run by run, a row's covered middle painted whole (covered_middle_p.h),
//                 a narrow pen's short rows classed pixel by pixel against its drawn ends (narrow_dash_p.h)
//   circle        circle.cpp: a thin one wholly on the canvas through row pointers, half-widths stepped; else
//                 the outline's rows (paint_rows_p.h) or a wide pen's band, mirrored rows painted in pairs
//   arcs          arcs.cpp: the outline cut by the sector (arc_sector.cpp, its rays made once for every whole
//                 degree), the cuts kept across rows for a wide band or a large thin outline (band_cuts.cpp,
//                 cut to the canvas's columns once, a circle's rows stepped by CircleOutlineRows in curve_rows_p.h),
//                 radii up to 16 from tables (small_arcs.cpp, small_rows.cpp); the round ends in arcs.cpp, the
//                 end pixels arc_ends.cpp
//   pie slice     arcs.cpp (fillSector): a thin pen's fill and outline in one pass over the rows, small ones
//                 from the tables (small_arcs.cpp), unclipped when on the canvas; a wide pen on an ellipse in
//                 fillWideEllipse's one pass (ellipse.cpp); the two radii as lines
//   ellipse       ellipse.cpp: a thin pen's fill and outline in one pass; a wide pen's band as the spans between
//                 its offset curves (ellipse_band.cpp), each end settled by the exact rule (ellipse_reach.cpp,
//                 ties in GMP's integers in ellipse_ties.cpp), filled ellipses and slices in one pass with it;
//                 a filled ellipse over a large area in bands of rows on a few threads (inRowBands, canvas.h)
//   pixel, polyline: shapes.cpp; rectangle, bar: rectangle.cpp, a thin rectangle by its rows and columns
//                 cut to the canvas, a wide solid one by its rows' spans; a bar as its box cut to the canvas
//                 once and painted whole (Canvas::paintBox, on a few threads when large)
//   polygon       shapes.cpp draws it; its inside polygon_fill.cpp: small ones as row masks (polygon_masks.cpp),
//                 else scanlines over edges sorted once and stepped exactly (polygon_edges_p.h), two-edge rows
//                 in a loop of their own, others in polygon_rows.cpp; a large one's rows in bands on a few
//                 threads; edges and crossings kept from call to call (scratch_p.h)
//   flood fill    fill.cpp (fill.h): spans of rows from a stack, a row's stretch measured eight pixels at a
//                 time; to a border or with a pattern, region_fill.cpp, the pixels reached kept as bits
//   patterns      pattern.cpp (pattern.h): the tables, patterned bars row by row (pattern_rows_p.h), and the
//                 other fills drawn in a marker colour that then takes the pattern
//   Xor lines     xor_lines.cpp (shapes.h): one solid line flipped as walked, a thin solid rectangle by its rows
//                 and columns, any other shape's runs (xor_lines_p.h) through a scratch canvas, band by band
//   bar3d, images bar3d.cpp (shapes.h): the front as a bar, its outline and depth as lines, one Xor shape in Xor
//                 mode; image.cpp (image.h): rectangles copied and put back
// Rows shared by the curves: the digital ellipse, its outline and bands (curve_rows_p.h), mirrored rows
// (row_spans_p.h); the exact integer arithmetic is wide_math_p.h.
#pragma once

#include <cstdint>

#include "core/canvas.h"

namespace scn {

inline constexpr std::uint16_t kSolidDash = 0xFFFF;

struct Pen {
    Color color = 0xFFFFFF;
    int width = 1;                    // >= 1; wider than 1 is a round pen of that diameter
    std::uint16_t dash = kSolidDash;  // straight lines only (below); curves are solid
};

// The dash pattern of line style `style`: 0 solid, 1 dotted (0xCCCC),
// 2 centre (0xFE38), 3 dashed (0xFFF0), 4 the user's own `userPattern`.
// Any other style is solid: the caller checks the range.
std::uint16_t dashPatternOf(int style, std::uint16_t userPattern);

// Every primitive costs at most what the canvas it can touch costs: geometry
// wholly off the canvas returns at once, whatever the coordinates or radius,
// and the work done is a few steps per canvas row or column it reaches. Two
// costs grow with more than that: a dashed line with a wide pen takes a step
// for each run of the pattern that shows on each canvas row (where the pen
// covers every gap the row is painted whole), so at most a step a pixel
// painted, and a filled polygon a step for each edge on each canvas row it
// crosses (shapes.h).
//
// Range: coordinates, radii and angles are exact for every int32 value (what a
// command file can hold). A primitive given a coordinate or radius outside the
// int32 range, or a negative radius, draws nothing.
//
// Pixel (x, y) is the unit square centred on the integer point (x, y).
//
// Thin line (pen width 1). Let dx = x2 - x1, dy = y2 - y1.
//   If |dx| >= |dy| the line steps along x: the endpoints are first ordered so
//   that x1 <= x2; then for k = 0 .. dx it has the pixel
//       (x1 + k,  y1 + floor((2*k*dy + dx) / (2*dx)))
//   (dx = 0 means dy = 0 too: the one pixel (x1, y1)).
//   Otherwise it steps along y: ordered so that y1 < y2, for k = 0 .. dy
//       (x1 + floor((2*k*dx + dy) / (2*dy)),  y1 + k).
//   floor is the mathematical floor (towards minus infinity). Each pixel is the
//   one nearest the ideal line on its column (row); an exact tie goes to the
//   larger y (x). Because the order is fixed first, line(a, b) == line(b, a):
//   step k counts from the same first end either way round.
//
// Dashed line (pen.dash != kSolidDash): the thin line's step k is drawn when
// bit 15 - k % 16 of the pattern is set, so the pattern reads from its top
// bit down, as it is written (0xF000: four pixels on, twelve off). It
// restarts at each line. 0 draws nothing. A wide pen draws each run of
// drawn steps k0..k1 as the pen swept along the part of the ideal segment
// whose major coordinate, in steps from the first end, lies in
// [k0 - 1/2, k1 + 1/2], cut to the segment: the pixels within w/2 of that
// part (below), which the solid line of the same width holds. Each step
// owns its step's length of the segment, so the dashes are as long as
// their runs and a pattern of all steps drawn would be the solid line; a
// line of one step is the pen's dot when its bit is set.
//
// Wide pen (width w >= 2), every primitive: the pixels whose centre lies within
// w/2 of the ideal curve, boundary included (4 * distance^2 <= w^2).
//   line:    distance to the segment (a capsule: round ends);
//   circle:  | |p - c| - r | <= w/2, an annulus;
//   arc:     that annulus cut by the arc's sector, and the pen's round dot
//            (the capsule of a line from the end to itself) around each end
//            pixel (below); radius 0 is the whole dot;
//   ellipse: distance to the ellipse with radii rx, ry, exactly, ties included:
//            a pixel exactly w/2 from the curve (rx 9, ry 16, w 4: offset
//            (7, 14), whose nearest point is (5.4, 12.8)) is painted.
//            rx == ry is exactly the circle, rx or ry == 0 the capsule. Its
//            arcs are that band cut by the sector, with the same round ends.
//
// Thin circle and ellipse: the digital ellipse is the set of pixels with
//     x^2 / (rx + 1/2)^2 + y^2 / (ry + 1/2)^2 <= 1   (relative to the centre),
// for a circle x^2 + y^2 <= r^2 + r. The outline is the pixels of that set
// with a 4-neighbour outside it: an 8-connected ring that a 4-connected fill
// from inside can never cross. It touches (cx +- rx, cy) and (cx, cy +- ry).
// r = 0 is one pixel; rx = 0 or ry = 0 is a straight run of pixels.
//
// Arc sector: angle a in degrees names the direction (cos a, -sin a) on screen
// (counter-clockwise on screen, 0 at 3 o'clock). Multiples of 45 degrees use
// exact directions. A pixel is in the sector from a1 to a2 when its direction
// from the centre lies on the counter-clockwise sweep from a1 to a2, both
// boundary rays included (the centre pixel is always in it). A thin arc of a
// circle or ellipse is its thin outline's pixels in the sector.
//
// Arc end: the pixel nearest the point where the ray at the angle leaves the
// ideal ellipse with radii rx, ry (a circle: radius r), halves rounded away
// from the centre. On the axes it is exact ((cx + rx, cy) at 0 degrees), and
// at every multiple of 30 degrees too, where a coordinate may be a half (a
// circle's from exact halves, an ellipse's in integers); elsewhere it is
// computed in long double, where no coordinate is a half, and one within
// about 1e-15 of a half may round either way. A zero radius leaves a
// segment, which a ray not along it leaves at the centre.

// Endpoints included, 8-connected; the same pixels whichever end comes first.
void drawLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);

// Outline of the circle of radius r >= 0 around (cx, cy).
void drawCircle(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t r, const Pen& pen);

// Part of that outline, from deg1 to deg2 in degrees, counter-clockwise on
// screen from 3 o'clock. If deg2 - deg1 >= 360 it is the whole circle.
// Otherwise both angles are taken modulo 360 and the arc sweeps
// counter-clockwise from deg1 to deg2 (so 90 0 is three quarters of the
// circle); angles equal modulo 360 sweep nothing and draw nothing.
void drawArc(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t deg1, std::int64_t deg2, std::int64_t r,
             const Pen& pen);

// Part of the outline of the ellipse with radii rx, ry >= 0 (fillEllipse's),
// from deg1 to deg2, the angles taken as drawArc takes them. rx == ry is drawArc.
void drawEllipseArc(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t deg1, std::int64_t deg2,
                    std::int64_t rx, std::int64_t ry, const Pen& pen);

// The pie slice of that ellipse from deg1 to deg2: the digital ellipse's
// pixels in the sector in `fill`, then with the pen, solid whatever its dash,
// the arc and the two lines from the centre to the arc's end pixels (which
// give a wide arc its round ends). A sweep of 360 or more is fillEllipse;
// angles equal modulo 360 draw nothing.
void fillSector(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t deg1, std::int64_t deg2, std::int64_t rx,
                std::int64_t ry, Color fill, const Pen& pen);

// Ellipse with radii rx, ry >= 0: the digital ellipse in `fill`, then the
// outline with the pen on top.
void fillEllipse(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry, Color fill,
                 const Pen& pen);

}  // namespace scn
