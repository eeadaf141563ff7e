// Single pixels, rectangles, bars and polygons, drawn with the pen of raster.h.
#pragma once

#include <cstdint>
#include <span>

#include "core/canvas.h"
#include "raster/raster.h"

namespace scn {

struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Point&) const = default;
};

// As in raster.h, each of these draws nothing when a coordinate lies outside
// the int32 range, and costs only the canvas it can touch.

// Pixel (x, y) in `color`, if it is on the canvas.
void putPixel(Canvas& canvas, std::int64_t x, std::int64_t y, Color color);

// The outline of the rectangle with corners (left, top) and (right, bottom),
// both included, in either order: its four sides as lines with the pen, each
// from its left or top end (so each side's dashes start there). Equal
// corners give a line or a point.
void drawRectangle(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                   const Pen& pen);

// Every pixel of that rectangle, corners included, in `fill`; no outline.
void fillBar(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Color fill);

// Lines with the pen from each point to the next (dashes restart at each);
// closed only when the last point is the first. One point is a line from it
// to itself; none draws nothing.
void drawPolyline(Canvas& canvas, std::span<const Point> points, const Pen& pen);

// The closed polygon through the points: the pixels inside it by the
// even-odd rule in `fill`, then its outline with the pen, drawPolyline's
// with a last line back to the first point unless it is there already.
//
// Inside: pixel (x, y) is inside when an odd number of the polygon's edges
// cross row y strictly right of the pixel's centre, an edge from (xa, ya) to
// (xb, yb) crossing row y when min(ya, yb) <= y < max(ya, yb), at
// xa + (y - ya)(xb - xa)/(yb - ya), compared exactly. So a centre on a left
// or top edge is inside and one on a right or bottom edge is not, and
// polygons sharing an edge share no inside pixel; horizontal edges cross no
// row. Each canvas row the polygon crosses costs a step for each edge
// crossing it: a polygon of at most 64 columns and canvas rows keeps each
// row's inside as the bits of a word, which each edge flips on its rows;
// a larger one has its edges sorted once by their upper ends, and where
// more than 16 cross a row, a pass over the part of the row between the
// outermost. At most the edges times those rows, plus the canvas, whatever
// the coordinates.
void fillPolygon(Canvas& canvas, std::span<const Point> points, Color fill, const Pen& pen);

// fillPolygon's inside alone, for an outline drawn some other way (xorPolyline).
void fillPolygonInside(Canvas& canvas, std::span<const Point> points, Color fill);

// How straight lines meet the canvas: Copy paints the pen's colour, Xor
// flips the bits of each pixel by it. Xor takes the set of pixels the
// lines of one shape paint in Copy, and flips each of them exactly once,
// however many of its lines cross there (a rectangle's corners, a
// polyline's shared points, the overlaps of a wide pen's runs): so the same
// shape drawn twice leaves the canvas as it was.
enum class WriteMode { Copy, Xor };

// drawLine, drawRectangle and drawPolyline in Xor mode; `closed` adds the
// line back to the first point unless it is there already (fillPolygon's
// outline). A single solid line flips its pixels as it walks them, and a
// thin solid rectangle its rows and columns; any
// other shape is drawn first into a scratch canvas over its box on the
// canvas (its points' box, widened by half the pen), in bands of at most
// kXorScratchPixels, each band then flipping the canvas where it is painted.
inline constexpr std::int64_t kXorScratchPixels = std::int64_t{1} << 22;
void xorLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);
void xorRectangle(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                  const Pen& pen);
void xorPolyline(Canvas& canvas, std::span<const Point> points, bool closed, const Pen& pen);

struct FillStyle;  // pattern.h

// A bar with depth. The corners are ordered first, as for fillBar; then
// the front face is fillBar's with the style, outlined as drawRectangle,
// and for depth > 0, with dx = depth and dy = floor(depth * 3 / 4), the
// side is the lines (right, top)-(right + dx, top - dy),
// (right + dx, top - dy)-(right + dx, bottom - dy) and
// (right, bottom)-(right + dx, bottom - dy), and the top, when `withTop`,
// (left, top)-(left + dx, top - dy) and (left + dx, top - dy)-(right + dx,
// top - dy). The lines are drawn with the pen, dashes and width as for
// drawLine, exactly even where depth takes an end past int32; in Xor mode
// the outline and the lines are one shape, each of its pixels flipped once.
// The fill ignores the mode.
void drawBar3d(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::int64_t depth, bool withTop, const FillStyle& style, const Pen& pen, WriteMode mode);

}  // namespace scn
