// Test support: plain references for fill patterns, fills to a border, Xor sets and images, apart from viewer/raster.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/canvas.h"

namespace scn::test {

// A fill pattern as docs/viewer.md writes it: row k, bit 7 the leftmost pixel;
// and the two colours it paints with.
struct ReferencePattern {
    std::array<std::uint8_t, 8> rows{};
    Color fill = 0;
    Color background = 0;
};

// The colour of canvas pixel (x, y), both >= 0, in the pattern: the fill
// where bit 7 - x % 8 of row y % 8 is 1, the background where it is 0.
Color patternColour(const ReferencePattern& pattern, std::int64_t x, std::int64_t y);

// What a patterned fill must paint, from the canvas its solid twin painted:
// each pixel of `solid` that holds `marker` (the solid fill's colour) takes
// the pattern's colour there, and every other keeps what `solid` holds.
Canvas patternedFromSolid(const Canvas& solid, Color marker, const ReferencePattern& pattern);

// The 4-connected region holding (x, y) whose pixels are not of colour
// `border` (or, for the surface fill, are of colour `target`), breadth
// first, from the canvas's colours alone, and then painted in the pattern.
// Nothing when the seed is off the canvas, of the border colour (not of the
// target). Returns the pixels in the region.
std::int64_t referenceBorderFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color border,
                                 const ReferencePattern& pattern);
std::int64_t referenceSurfaceFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target,
                                  const ReferencePattern& pattern);

// Xor from its definition: every pixel where `painted` differs from
// `blank` (the set a shape paints in Copy mode onto a canvas of `blank`) is
// flipped by `color`, once.
void referenceXor(Canvas& canvas, const Canvas& painted, Color blank, Color color);

// A canvas rectangle as docs/viewer.md words getimage: corners in either order,
// the part on the canvas kept with its offset in the rectangle.
struct ReferenceImage {
    std::int64_t left = 0, top = 0;  // where the kept part starts, relative to the rectangle's top-left
    std::int64_t width = 0, height = 0;
    std::vector<Color> pixels;
};
ReferenceImage referenceTakeImage(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                                  std::int64_t bottom);
// putimage at (x, y) with op 0 copy, 1 xor, 2 or, 3 and, 4 not, pixel by pixel, clipped by Canvas::set.
void referencePutImage(Canvas& canvas, std::int64_t x, std::int64_t y, const ReferenceImage& image, int op);

}  // namespace scn::test
