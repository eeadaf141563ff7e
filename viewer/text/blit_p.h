// A rendered glyph blended onto the canvas, run of ink by run of ink (private to text).
#pragma once

#include <cstdint>

#include "core/canvas.h"
#include "text/glyph_cache.h"

namespace scn {

// Blends the glyph in `color` with its pen at (penX, baseline); the canvas
// clips. Returns the pixels of the glyph's box that lie on the canvas: what
// the renderer's ink budget counts.
std::int64_t blitGlyph(Canvas& canvas, const GlyphView& g, std::int64_t penX, std::int64_t baseline, Color color);

}  // namespace scn
