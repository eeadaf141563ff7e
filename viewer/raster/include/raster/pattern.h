// Fill patterns: 8 x 8 bits anchored to the canvas, and the fills of bar, ellipse, pie slice and polygon with one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/shapes.h"

namespace scn {

// Row k of a pattern is rows[k], its bit 7 the leftmost pixel.
using PatternRows = std::array<std::uint8_t, 8>;

// The patterns a fill style may name: 0 (the background alone), 1 (solid),
// 2 to 11 built in (builtInPattern), 12 the user's own.
inline constexpr int kEmptyPattern = 0;
inline constexpr int kSolidPattern = 1;
inline constexpr int kUserPattern = 12;
inline constexpr PatternRows kSolidRows = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The rows of pattern 0 .. 11 (docs/viewer.md shows each as its bytes):
// 0 none set, 1 all set, 2 horizontal lines, 3 light slashes, 4 heavy
// slashes, 5 heavy backslashes, 6 light backslashes, 7 light hatch, 8 heavy
// cross-hatch, 9 interleaved, 10 wide dots, 11 close dots.
const PatternRows& builtInPattern(int number);

// How a fill paints: pixel (x, y) of the canvas takes `fill` where bit
// 7 - x % 8 of rows[y % 8] is set and `background` where it is not. The
// pattern is anchored to the canvas, not to the shape, so that two fills
// side by side line up.
struct FillStyle {
    PatternRows rows = kSolidRows;
    Color fill = 0xFFFFFF;
    Color background = 0;

    // For canvas pixels, x and y >= 0.
    Color at(std::int64_t x, std::int64_t y) const {
        return ((rows[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1) != 0 ? fill : background;
    }
    // The one colour every pixel takes, when the pattern is all set, all
    // clear, or its two colours are the same: the fill is then a solid one,
    // drawn as such.
    std::optional<Color> uniform() const;
};

// The fills of shapes.h and raster.h with a pattern: the same pixels as
// the solid fill, each coloured as the style says, and the outline, where
// the shape has one, drawn on top as the solid fill draws it. A uniform
// style is the solid fill itself. A shape whose fill and outline are drawn
// in one pass over its rows (a thin ellipse or pie slice) is drawn solid in
// a colour no command can give (above 0xFFFFFF), whose pixels then take the
// pattern: one more pass over the shape's box on the canvas.
void fillBar(Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
             const FillStyle& style);
void fillEllipse(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry,
                 const FillStyle& style, const Pen& pen);
void fillSector(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t deg1, std::int64_t deg2, std::int64_t rx,
                std::int64_t ry, const FillStyle& style, const Pen& pen);
void fillPolygon(Canvas& canvas, std::span<const Point> points, const FillStyle& style, const Pen& pen);
void fillPolygonInside(Canvas& canvas, std::span<const Point> points, const FillStyle& style);

}  // namespace scn
