// Test support: the even-odd rule edge by edge, pixel by pixel.
#include "support/reference_shapes.h"

#include <cstdint>
#include <utility>

namespace scn::test {
namespace {

using std::int64_t;
__extension__ typedef __int128 Int128;

}  // namespace

bool insideEvenOdd(int64_t px, int64_t py, std::span<const Vertex> polygon) {
    bool inside = false;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vertex a = polygon[i];
        Vertex b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (py < a.y || py >= b.y) continue;
        // The crossing a.x + (py - a.y)(b.x - a.x)/(b.y - a.y) > px, times b.y - a.y > 0.
        const Int128 crossing = Int128{a.x} * (b.y - a.y) + Int128{py - a.y} * (b.x - a.x);
        if (crossing > Int128{px} * (b.y - a.y)) inside = !inside;
    }
    return inside;
}

void referenceFillPolygon(Canvas& canvas, std::span<const Vertex> polygon, Color color) {
    for (int64_t y = 0; y < canvas.height(); ++y)
        for (int64_t x = 0; x < canvas.width(); ++x)
            if (insideEvenOdd(x, y, polygon)) canvas.set(x, y, color);
}

}  // namespace scn::test
