// What the raster's test files share: their colours, canvases drawn and read back as pixel sets, and the clip check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "raster/raster.h"

namespace rastertest {

using scn::Canvas;
using scn::Color;
using scn::Pen;
using std::int64_t;

inline constexpr Color kPaper = 0xFCFCFC;
inline constexpr Color kInk = 0xA80000;   // red: a red/blue swap turns it into kFill
inline constexpr Color kFill = 0x0000A8;  // blue
inline constexpr int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
inline constexpr int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

inline Pen ink(int width = 1) { return Pen{kInk, width}; }

using Pixels = std::set<std::pair<int64_t, int64_t>>;

// The pixels of colour kInk.
Pixels inked(const Canvas& c);

// '.' paper, '#' ink, 'o' fill colour, '?' anything else.
std::vector<std::string> picture(const Canvas& c);

// A width x height canvas of paper, after draw(canvas).
template <class Draw>
Canvas drawn(int width, int height, Draw draw) {
    Canvas c(width, height, kPaper);
    draw(c);
    return c;
}

// The reference thin line's pixels on a width x height canvas.
Pixels referenceLinePixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int width, int height);

// Which paper pixels (by index y * width + x) are reachable from (x, y) by
// 4-connected steps over paper.
std::vector<char> paperReachable(const Canvas& c, int x, int y);

// Number of 8-connected components of the inked pixels.
int inkComponents(const Canvas& c);

// Pixels of what draw(canvas, dx, dy) inks on a width x height canvas when
// it draws its shape moved by (dx, dy), moved back by (-dx, -dy).
template <class Draw>
Pixels inkedMovedBack(int width, int height, int64_t dx, int64_t dy, Draw draw) {
    Pixels back;
    for (const auto& [x, y] : inked(drawn(width, height, [&](Canvas& k) { draw(k, dx, dy); })))
        back.emplace(x - dx, y - dy);
    return back;
}

// The pixels of `all` that a width x height canvas still shows once they
// are moved by (dx, dy).
Pixels visibleAfterMove(const Pixels& all, int width, int height, int64_t dx, int64_t dy);

// Shapes wholly on the canvas take fast paths that skip the clip; moved so
// that they stick out, the same shapes take the clipped paths. Both must
// give the same pixels wherever the canvas shows them.
template <class Draw>
void expectSameWhenMovedOffTheCanvas(int width, int height, Draw draw, const std::string& what) {
    const Pixels whole = inkedMovedBack(width, height, 0, 0, draw);
    const std::pair<int64_t, int64_t> moves[] = {
        {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-2, 3}, {width / 2, -height / 2}, {-width / 2, height / 3}};
    for (const auto& [dx, dy] : moves)
        ASSERT_EQ(inkedMovedBack(width, height, dx, dy, draw), visibleAfterMove(whole, width, height, dx, dy))
            << what << " moved by " << dx << "," << dy;
}

// A shape clipped by a small canvas keeps exactly the pixels it has on a
// canvas `margin` pixels larger on every side, drawn there moved by
// (margin, margin), wherever it lies.
template <class Draw>
void expectClippedEqualsCropped(int width, int height, int margin, Draw draw, const std::string& what) {
    const Canvas small = drawn(width, height, [&](Canvas& k) { draw(k, 0, 0); });
    const Canvas big = drawn(width + 2 * margin, height + 2 * margin, [&](Canvas& k) { draw(k, margin, margin); });
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(small.get(x, y), big.get(x + margin, y + margin)) << what << ": pixel " << x << "," << y;
}

}  // namespace rastertest
