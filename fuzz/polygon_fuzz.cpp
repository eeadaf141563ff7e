// Fuzz harness: scn::fillPolygon against a naive even-odd point-in-polygon test of every pixel, with and
// without its outline, either way round, on small random canvases and vertices near, far and at the int32 edges.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "byte_reader.h"
#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/shapes.h"
#include "support/reference_shapes.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::Point;
using scn::fuzz::ByteReader;

constexpr Color kBackground = 0x000000;
constexpr Color kFill = 0x0000A8;
constexpr Color kInk = 0xA80000;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// A vertex near the canvas, a few thousand pixels out, anywhere in int32 or
// at its edges; the shape is chosen once a polygon, so most stay readable.
std::int64_t coordinate(ByteReader& in, std::int64_t side, int shape) {
    switch (shape) {
    case 0: return in.inRange(-side, 2 * side);
    case 1: return in.inRange(-5000, 5000);
    case 2: return in.inRange(kInt32Min, kInt32Max);
    default: {
        const std::int64_t values[] = {kInt32Min, kInt32Max, -1, 0, side / 2, side, in.inRange(-side, 2 * side)};
        return values[in.inRange(0, std::size(values) - 1)];
    }
    }
}

[[noreturn]] void finding(const char* what, const Canvas& canvas, const std::vector<Point>& points) {
    std::fprintf(stderr, "polygon_fuzz: %s: canvas %dx%d, %zu points:", what, canvas.width(), canvas.height(),
                 points.size());
    for (const Point& p : points)
        std::fprintf(stderr, " %lld,%lld", static_cast<long long>(p.x), static_cast<long long>(p.y));
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::int64_t w = in.inRange(1, 48), h = in.inRange(1, 48);
    const int shape = static_cast<int>(in.inRange(0, 3));
    std::vector<Point> points(static_cast<std::size_t>(in.inRange(0, in.flag() ? 300 : 12)));
    for (Point& p : points) p = {coordinate(in, w, shape), coordinate(in, h, shape)};
    const scn::Pen pen{kInk, static_cast<int>(in.inRange(1, 4)),
                       static_cast<std::uint16_t>(in.flag() ? in.inRange(0, 0xFFFF) : scn::kSolidDash)};

    std::vector<scn::test::Vertex> vertices;
    for (const Point& p : points) vertices.push_back({p.x, p.y});
    Canvas expected(static_cast<int>(w), static_cast<int>(h), kBackground);
    scn::test::referenceFillPolygon(expected, vertices, kFill);

    Canvas inside(static_cast<int>(w), static_cast<int>(h), kBackground);
    scn::fillPolygon(inside, points, kFill, scn::Pen{kInk, 1, 0});  // a pen that draws nothing
    if (inside.pixels() != expected.pixels()) finding("inside differs from the even-odd rule", inside, points);

    // With the pen: that inside, then the outline over it, closed unless it is already.
    std::vector<Point> closed = points;
    if (!points.empty() && points.back() != points.front()) closed.push_back(points.front());
    scn::drawPolyline(expected, closed, pen);
    Canvas outlined(static_cast<int>(w), static_cast<int>(h), kBackground);
    scn::fillPolygon(outlined, points, kFill, pen);
    if (outlined.pixels() != expected.pixels()) finding("inside and outline differ from their parts", outlined, points);
    std::reverse(points.begin(), points.end());
    Canvas reversed(static_cast<int>(w), static_cast<int>(h), kBackground);
    scn::fillPolygon(reversed, points, kFill, pen);
    if (reversed.pixels() != expected.pixels()) finding("the polygon backwards differs", reversed, points);
    return 0;
}
