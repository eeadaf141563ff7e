// Glyph advances and coverage bitmaps: unhinted advances, outlines rendered to 256 grey levels.
#include "text/glyph_raster_p.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <string>
#include <utility>

namespace scn {
namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

// Unhinted advances, so a line's layout is the same wherever it starts and
// whether or not a glyph is on the canvas.
std::int64_t advanceOf(FT_Face face, FT_UInt index) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, index, kLoadFlags, &advance) != 0) return 0;
    return std::max<FT_Fixed>(advance, 0);
}

// Whole pixels the outline's box covers, across and down.
std::pair<std::int64_t, std::int64_t> pixelExtent(const FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const std::int64_t w = ((std::int64_t{box.xMax} + 63) >> 6) - (std::int64_t{box.xMin} >> 6);
    const std::int64_t h = ((std::int64_t{box.yMax} + 63) >> 6) - (std::int64_t{box.yMin} >> 6);
    return {w, h};
}

// Copies a grey bitmap top row first; a negative pitch stores the rows bottom-up.
void copyCoverage(const FT_GlyphSlot slot, Glyph& out) {
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows));
    const std::ptrdiff_t pitch = bitmap.pitch;
    for (int r = 0; r < out.rows; ++r) {
        const unsigned char* src =
            pitch >= 0 ? bitmap.buffer + r * pitch
                       : bitmap.buffer + (static_cast<std::ptrdiff_t>(out.rows) - 1 - r) * -pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(r) * out.width);
    }
}

// Renders the glyph's outline into `out`; a glyph that fails stays empty
// instead of failing again.
Status renderCoverage(FT_Face face, FT_UInt index, Glyph& out) {
    out.rendered = true;
    if (const FT_Error e = FT_Load_Glyph(face, index, kLoadFlags); e != 0) {
        return Status::failure("cannot load glyph " + std::to_string(index) + ": " + freetypeError(e));
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return {};  // colour bitmaps and the like
    const auto [w, h] = pixelExtent(slot->outline);
    if (w <= 0 || h <= 0) return {};  // blank, like a space
    if (w > GlyphRasteriser::kMaxGlyphPixels / h) {
        return Status::failure("glyph " + std::to_string(index) + " skipped: " + std::to_string(w) + " x " +
                               std::to_string(h) + " pixels is too large to render");
    }
    if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); e != 0) {
        return Status::failure("cannot render glyph " + std::to_string(index) + ": " + freetypeError(e));
    }
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && slot->bitmap.num_grays == 256) copyCoverage(slot, out);
    return {};
}

}  // namespace

Status GlyphRasteriser::glyph(GlyphRef ref, const SizedFace& size, FontSize fontSize, bool withImage,
                              const Glyph*& out) {
    const GlyphKey key{ref.face, ref.glyph, static_cast<std::uint16_t>(fontSize.height),
                       static_cast<std::uint16_t>(fontSize.avgWidth)};
    Glyph* cached = cache_.find(key);
    if (cached != nullptr && (cached->rendered || !withImage)) {
        out = cached;
        return {};
    }
    FT_Face face = faces_.activated(ref.face, size);
    Glyph fresh;
    fresh.advance = cached != nullptr ? cached->advance : advanceOf(face, ref.glyph);
    Status status;
    if (withImage) status = renderCoverage(face, ref.glyph, fresh);
    out = &cache_.put(key, std::move(fresh));
    return status;
}

}  // namespace scn
