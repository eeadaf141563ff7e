// A rendered glyph blended onto the canvas, run of ink by run of ink (private to text).
#pragma once

#include <cstdint>

#include "core/canvas.h"

#include "glyph_cache_p.h"

namespace scn {

// Blends the glyph in `color` with its pen at (penX, baseline); the canvas
// clips. Returns the pixels of the glyph's box that lie on the canvas: what
// the renderer's ink budget counts.
std::int64_t blitGlyph(Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline, Color color);

// The pixels of the glyph's box that lie on the canvas, as blitGlyph returns them.
std::int64_t inkOnCanvas(const Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline);

// Blends only the glyph's part in canvas rows fromRow..toRow-1: the same
// bytes there as blitGlyph, and nothing written in any other row, so that
// threads can blend glyphs in bands of rows of their own.
void blitGlyphRows(Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline, Color color,
                   std::int64_t fromRow, std::int64_t toRow);

}  // namespace scn
