// Test support: wide dashed lines run by run and the even-odd rule edge by edge, pixel by pixel.
#include "support/reference_shapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/reference_raster.h"

namespace scn::test {
namespace {

using std::int64_t;
__extension__ typedef __int128 Int128;

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

struct Run {
    Vertex first;
    Vertex last;
};

}  // namespace

void referenceWideDashedLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w,
                             std::uint16_t dash, Color color) {
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t da = alongX ? x2 - x1 : y2 - y1;
    const int64_t db = alongX ? y2 - y1 : x2 - x1;
    std::vector<Run> runs;
    bool inRun = false;
    for (int64_t k = 0; k <= da; ++k) {
        const int64_t minor = da == 0 ? 0 : floorDiv(2 * k * db + da, 2 * da);
        const Vertex p = alongX ? Vertex{x1 + k, y1 + minor} : Vertex{x1 + minor, y1 + k};
        const bool on = (dash >> (15 - k % 16)) & 1;
        if (on && inRun) runs.back().last = p;
        else if (on) runs.push_back({p, p});
        inRun = on;
    }
    for (int64_t y = 0; y < canvas.height(); ++y)
        for (int64_t x = 0; x < canvas.width(); ++x)
            if (std::any_of(runs.begin(), runs.end(), [&](const Run& r) {
                    return withinCapsule(x, y, r.first.x, r.first.y, r.last.x, r.last.y, w);
                }))
                canvas.set(x, y, color);
}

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
