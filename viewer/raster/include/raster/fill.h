// Flood fill: the 4-connected region of one colour around a seed takes another.
#pragma once

#include <cstdint>

#include "core/canvas.h"

namespace scn {

// Repaints the 4-connected region of colour `target` holding (x, y) with
// `replacement`. A seed off the canvas or not of colour `target`, or a
// replacement equal to the target, changes nothing. Returns the number of
// pixels repainted.
std::int64_t floodFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target, Color replacement);

}  // namespace scn
