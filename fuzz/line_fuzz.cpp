// Fuzz harness: clipped scn::drawLine, solid and dashed, against its documented pixel rule, applied
// naively to the unclipped line, pixel by pixel, on small random canvases.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "byte_reader.h"
#include "core/canvas.h"
#include "raster/raster.h"
#include "support/reference_raster.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::fuzz::ByteReader;

// Asymmetric colours: a red/blue swap or a missed pixel both show.
constexpr Color kBackground = 0x0000A8;
constexpr Color kInk = 0xA80000;
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

struct Point {
    std::int64_t x, y;
};

std::int64_t edgeValue(ByteReader& in, std::int64_t side) {
    const std::int64_t values[] = {kInt32Min, kInt32Min + 1, kInt32Max, kInt32Max - 1, -1,    0,
                                   1,         side - 1,      side,      side + 1,      -side, 2 * side};
    return values[in.inRange(0, std::size(values) - 1)];
}

// Endpoints in one of a few shapes: near the canvas, a few thousand pixels
// out, anywhere in int32, far away but passing through the canvas, or at the
// int32 edges.
std::pair<Point, Point> randomEndpoints(ByteReader& in, std::int64_t w, std::int64_t h, int shape) {
    auto near = [&](std::int64_t side) { return in.inRange(-3 * side, 4 * side); };
    switch (shape) {
    case 0: return {{near(w), near(h)}, {near(w), near(h)}};
    case 1:
        return {{in.inRange(-5000, 5000), in.inRange(-5000, 5000)}, {in.inRange(-5000, 5000), in.inRange(-5000, 5000)}};
    case 2:
        return {{in.inRange(kInt32Min, kInt32Max), in.inRange(kInt32Min, kInt32Max)},
                {in.inRange(kInt32Min, kInt32Max), in.inRange(kInt32Min, kInt32Max)}};
    case 3: {
        // Through a point on the canvas: b mirrors a far end about it.
        const Point through{in.inRange(0, w - 1), in.inRange(0, h - 1)};
        const Point a{in.inRange(-(1 << 30), 1 << 30), in.inRange(-(1 << 30), 1 << 30)};
        return {a, {2 * through.x - a.x + in.inRange(-1, 1), 2 * through.y - a.y + in.inRange(-1, 1)}};
    }
    default: return {{edgeValue(in, w), edgeValue(in, h)}, {edgeValue(in, w), edgeValue(in, h)}};
    }
}

[[noreturn]] void finding(const char* what, const Canvas& canvas, Point a, Point b, const scn::Pen& pen) {
    std::fprintf(stderr, "line_fuzz: %s: canvas %dx%d, line %lld,%lld to %lld,%lld, width %d, dash 0x%04X\n", what,
                 canvas.width(), canvas.height(), static_cast<long long>(a.x), static_cast<long long>(a.y),
                 static_cast<long long>(b.x), static_cast<long long>(b.y), pen.width, unsigned{pen.dash});
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const std::int64_t w = in.inRange(1, 48), h = in.inRange(1, 48);
    const int shape = static_cast<int>(in.inRange(0, 4));
    const auto [a, b] = randomEndpoints(in, w, h, shape);
    // Wide pens only where the exact distance test stays well inside 128 bits.
    const bool wide = shape <= 1 && in.inRange(0, 2) == 0;
    const std::int64_t width = wide ? in.inRange(2, 3 * std::max(w, h)) : 1;
    // Past the int32 range nothing is drawn at all.
    const bool past = in.flag();
    std::int64_t beyond = 0;
    if (past) beyond = in.flag() ? kInt32Max + 1 + in.inRange(0, 1000) : kInt32Min - 1 - in.inRange(0, 1000);
    // Read last, so that an input kept before dashes still means the same
    // solid line; wide dashes only near the canvas, where the reference
    // walks every step.
    const bool dashed = (!wide || shape == 0) && in.inRange(0, 2) == 1;
    const auto dash = static_cast<std::uint16_t>(dashed ? in.inRange(0, 0xFFFE) : scn::kSolidDash);

    Canvas expected(static_cast<int>(w), static_cast<int>(h), kBackground);
    if (wide && dashed) scn::test::referenceWideDashedLine(expected, a.x, a.y, b.x, b.y, width, dash, kInk);
    else if (wide) scn::test::referenceWideLine(expected, a.x, a.y, b.x, b.y, width, kInk);
    else scn::test::referenceLine(expected, a.x, a.y, b.x, b.y, kInk, dash);

    const scn::Pen pen{kInk, static_cast<int>(width), dash};
    Canvas forward(static_cast<int>(w), static_cast<int>(h), kBackground);
    scn::drawLine(forward, a.x, a.y, b.x, b.y, pen);
    if (forward.pixels() != expected.pixels()) finding("pixels differ from the rule", forward, a, b, pen);
    Canvas backward(static_cast<int>(w), static_cast<int>(h), kBackground);
    scn::drawLine(backward, b.x, b.y, a.x, a.y, pen);
    if (backward.pixels() != expected.pixels()) finding("line(b, a) differs from line(a, b)", backward, a, b, pen);

    if (past) {
        Canvas untouched(static_cast<int>(w), static_cast<int>(h), kBackground);
        scn::drawLine(untouched, a.x, a.y, beyond, b.y, pen);
        scn::drawLine(untouched, a.x, beyond, b.x, b.y, pen);
        for (const Color c : untouched.pixels())
            if (c != kBackground) finding("a coordinate past int32 drew", untouched, a, {beyond, b.y}, pen);
    }
    return 0;
}
