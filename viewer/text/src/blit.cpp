// A rendered glyph blended onto the canvas, run of ink by run of ink: straight into its rows when they lie across it.
#include "blit_p.h"

#include <algorithm>

#include "ink_runs_p.h"

namespace scn {
namespace {

// Reads past the glyph's rows before `row`.
const std::uint8_t* skipRows(const std::uint8_t* at, std::int64_t rows) {
    for (std::int64_t row = 0; row < rows; ++row) {
        while (const std::uint32_t length = readRunNumber(at)) {
            readRunNumber(at);
            at += length;
        }
    }
    return at;
}

// Every run of the glyph's rows first..last-1, whose box and padding lie
// across the canvas and whose rows lie on it, straight into the canvas's rows.
void blendInside(Canvas& canvas, const GlyphView& g, std::int64_t left, std::int64_t top, std::int64_t first,
                 std::int64_t last, Color color) {
    const std::uint8_t* at = skipRows(g.ink, first);
    for (std::int64_t row = first; row < last; ++row) {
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

std::int64_t inkOnCanvas(const Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline) {
    const std::int64_t left = penX + g.left;
    const std::int64_t top = baseline - g.top;
    const std::int64_t c0 = std::max<std::int64_t>(0, -left);
    const std::int64_t c1 = std::min<std::int64_t>(g.width, canvas.width() - left);
    const std::int64_t r0 = std::max<std::int64_t>(0, -top);
    const std::int64_t r1 = std::min<std::int64_t>(g.rows, canvas.height() - top);
    if (c0 >= c1 || r0 >= r1) return 0;
    return (r1 - r0) * (c1 - c0);
}

void blitGlyphRows(Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline, Color color,
                   std::int64_t fromRow, std::int64_t toRow) {
    const std::int64_t left = penX + g.left;
    const std::int64_t top = baseline - g.top;
    const std::int64_t c0 = std::max<std::int64_t>(0, -left);
    const std::int64_t c1 = std::min<std::int64_t>(g.width, canvas.width() - left);
    const std::int64_t r0 = std::max<std::int64_t>(0, std::max<std::int64_t>(fromRow, 0) - top);
    const std::int64_t r1 = std::min<std::int64_t>(g.rows, std::min<std::int64_t>(toRow, canvas.height()) - top);
    if (c0 >= c1 || r0 >= r1) return;
    if (c0 == 0 && left + g.width + static_cast<std::int64_t>(kRunPadding) <= canvas.width()) {
        blendInside(canvas, g, left, top, r0, r1, color);
    } else {
        forEachInkRun(g.ink, r0, r1,
                      [&](std::int64_t row, std::int64_t x, const std::uint8_t* coverage, std::uint32_t length) {
                          canvas.blendRow(left + x, top + row, coverage, length, color);
                      });
    }
}

std::int64_t blitGlyph(Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline, Color color) {
    blitGlyphRows(canvas, g, penX, baseline, color, 0, canvas.height());
    return inkOnCanvas(canvas, g, penX, baseline);
}

}  // namespace scn
