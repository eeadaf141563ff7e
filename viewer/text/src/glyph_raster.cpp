// Glyph advances and coverage: unhinted advances, outlines rendered to 256 grey levels and kept as runs of ink.
#include "glyph_raster_p.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ink_runs_p.h"
#include "turn_p.h"

namespace scn {
namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

// Whole pixels the outline's box covers, across and down.
std::pair<std::int64_t, std::int64_t> pixelExtent(const FT_Outline& outline) {
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const std::int64_t w = ((std::int64_t{box.xMax} + 63) >> 6) - (std::int64_t{box.xMin} >> 6);
    const std::int64_t h = ((std::int64_t{box.yMax} + 63) >> 6) - (std::int64_t{box.yMin} >> 6);
    return {w, h};
}

// Keeps a grey bitmap top row first; a negative pitch stores the rows bottom-up.
void keepCoverage(const FT_GlyphSlot slot, Glyph& out) {
    const FT_Bitmap& bitmap = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    const std::ptrdiff_t pitch = bitmap.pitch;
    // Written first into room for the worst case, left unfilled until then.
    const auto ink = std::make_unique_for_overwrite<std::uint8_t[]>(inkRowBound(bitmap.width) * bitmap.rows);
    std::uint8_t* at = ink.get();
    for (int r = 0; r < out.rows; ++r) {
        const unsigned char* src = pitch >= 0
                                       ? bitmap.buffer + r * pitch
                                       : bitmap.buffer + (static_cast<std::ptrdiff_t>(out.rows) - 1 - r) * -pitch;
        at = writeInkRow(src, bitmap.width, at);
    }
    out.ink.assign(ink.get(), at);
}

}  // namespace

Result<Glyph> renderGlyph(FT_Face face, FT_UInt index, int angle) {
    if (const FT_Error e = FT_Load_Glyph(face, index, kLoadFlags); e != 0) {
        return Status::failure("cannot load glyph " + std::to_string(index) + ": " + freetypeError(e));
    }
    FT_GlyphSlot slot = face->glyph;
    Glyph out;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;  // colour bitmaps and the like
    if (angle != 0) {
        const FT_Matrix matrix = outlineMatrix(turnOf(angle));
        FT_Outline_Transform(&slot->outline, &matrix);
    }
    const auto [w, h] = pixelExtent(slot->outline);
    if (w <= 0 || h <= 0) return out;  // blank, like a space
    if (w > GlyphRasteriser::kMaxGlyphPixels / h) {
        return Status::failure("glyph " + std::to_string(index) + " skipped: " + std::to_string(w) + " x " +
                               std::to_string(h) + " pixels is too large to render");
    }
    if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); e != 0) {
        return Status::failure("cannot render glyph " + std::to_string(index) + ": " + freetypeError(e));
    }
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && slot->bitmap.num_grays == 256) keepCoverage(slot, out);
    return out;
}

std::int64_t GlyphRasteriser::advance(GlyphRef ref, const SizedFace& size) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(faces_.activated(ref.face, size), ref.glyph, kLoadFlags, &advance) != 0) return 0;
    return std::max<FT_Fixed>(advance, 0);
}

Status GlyphRasteriser::imageOf(StrikeGlyph& g, FontSize fontSize, int angle, PlacedInk* placed) {
    if (g.imageGeneration == cache_.generation()) {
        cache_.markUsed(*g.image);
        return {};
    }
    const GlyphKey key = keyOf(g.ref, fontSize, angle);
    Status status;
    g.image = cache_.find(key);
    if (g.image == nullptr) {
        Result<Glyph> rendered = renderGlyph(faces_.activated(g.ref.face, *g.sized), g.ref.glyph, angle);
        // One that fails is kept blank, so that it fails once.
        if (!rendered.ok()) status = std::move(rendered).status();
        Glyph fresh = rendered.ok() ? std::move(rendered).value() : Glyph{};
        // The placements' ink must stay until they are blended.
        if (placed != nullptr && !cache_.takesWithoutDropping(fresh)) placed->blend();
        g.image = &cache_.put(key, std::move(fresh));
    }
    g.view = g.image->view();
    g.imageGeneration = cache_.keeps(*g.image) ? cache_.generation() : 0;
    return status;
}

}  // namespace scn
