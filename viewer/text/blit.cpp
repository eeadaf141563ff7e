// A rendered glyph blended onto the canvas, run of ink by run of ink: straight into its rows when the whole glyph is on it.
#include "text/blit_p.h"

#include <algorithm>

#include "text/ink_runs_p.h"

namespace scn {
namespace {

// Every run of the glyph, whose box and padding lie across the canvas,
// straight into the canvas's rows.
void blendInside(Canvas& canvas, const GlyphView& g, std::int64_t left, std::int64_t top, Color color) {
    const std::uint8_t* at = g.ink;
    for (std::int64_t row = 0; row < g.rows; ++row) {
        Color* pixels = canvas.row(static_cast<int>(top + row)) + left;
        while (const std::uint32_t length = readRunNumber(at)) {
            pixels += readRunNumber(at);
            blendCoverage(pixels, at, length, color);
            at += length;
            pixels += length;
        }
    }
}

}  // namespace

std::int64_t blitGlyph(Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline, Color color) {
    const std::int64_t left = penX + g.left;
    const std::int64_t top = baseline - g.top;
    const std::int64_t c0 = std::max<std::int64_t>(0, -left);
    const std::int64_t c1 = std::min<std::int64_t>(g.width, canvas.width() - left);
    const std::int64_t r0 = std::max<std::int64_t>(0, -top);
    const std::int64_t r1 = std::min<std::int64_t>(g.rows, canvas.height() - top);
    if (c0 >= c1 || r0 >= r1) return 0;
    if (c0 == 0 && r0 == 0 && r1 == g.rows &&
        left + g.width + static_cast<std::int64_t>(kRunPadding) <= canvas.width()) {
        blendInside(canvas, g, left, top, color);
    } else {
        forEachInkRun(g.ink, r0, r1,
                      [&](std::int64_t row, std::int64_t x, const std::uint8_t* coverage, std::uint32_t length) {
                          canvas.blendRow(left + x, top + row, coverage, length, color);
                      });
    }
    return (r1 - r0) * (c1 - c0);
}

}  // namespace scn
