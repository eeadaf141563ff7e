// Flood fills: the 4-connected region of one colour around a seed, or the one inside a border, takes a fill.
#pragma once

#include <cstdint>

#include "core/canvas.h"

namespace scn {

struct FillStyle;  // pattern.h

// Repaints the 4-connected region of colour `target` holding (x, y) with
// `replacement`. A seed off the canvas or not of colour `target`, or a
// replacement equal to the target, changes nothing. Returns the number of
// pixels repainted.
std::int64_t floodFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target, Color replacement);

// The same region, painted with the style's pattern (pattern.h). A uniform
// style is the fill above.
std::int64_t floodFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target, const FillStyle& style);

// Paints with the style the 4-connected region of pixels not of colour
// `border` that holds (x, y); a seed off the canvas or of the border colour
// changes nothing. Returns the number of pixels in the region.
//
// What the region is, is settled by the canvas as it was: the fill keeps a
// bit a pixel of the canvas for the pixels it has reached, and tests only
// the colour of those it has not, so it fills exactly that region, and
// ends, whatever colours the pattern paints (the border's, the seed's). The
// same holds for the patterned fill above. Memory: the canvas's pixels / 8
// bytes, at most 32 MiB; up to 256 KiB (a canvas of 2 million pixels) the
// thread keeps them from fill to fill, clearing again only the words a fill
// set, and a larger canvas's are given back when the fill ends. Time: a
// pass over the region's pixels, and one over the words of its box.
std::int64_t floodFillToBorder(Canvas& canvas, std::int64_t x, std::int64_t y, Color border, const FillStyle& style);

}  // namespace scn
