// Test support: a slow reference for the even-odd polygon fill, independent of viewer/raster.
#pragma once

#include <cstdint>
#include <span>

#include "core/canvas.h"

namespace scn::test {

struct Vertex {
    std::int64_t x;
    std::int64_t y;
};

// Whether the centre of pixel (px, py) is inside the closed polygon by the
// even-odd rule: the count of edges, not horizontal, with
// min(ya, yb) <= py < max(ya, yb) that cross row py strictly right of px is
// odd. Exact for int32 vertices.
bool insideEvenOdd(std::int64_t px, std::int64_t py, std::span<const Vertex> polygon);

// Paints every canvas pixel insideEvenOdd() holds for.
void referenceFillPolygon(Canvas& canvas, std::span<const Vertex> polygon, Color color);

}  // namespace scn::test
