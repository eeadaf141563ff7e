// Glyph advances and coverage bitmaps through FreeType, kept in the glyph cache (private to text).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "text/face_cache_p.h"
#include "text/glyph_cache.h"

namespace scn {

// Limits: rendered glyphs are kept up to kCacheBytes (coverage bytes plus a
// fixed charge per glyph), least recently used ones going first; a glyph
// whose bitmap would exceed kMaxGlyphPixels is left blank, which at the
// largest height and width only a damaged or freakish glyph reaches.
class GlyphRasteriser {
public:
    static constexpr std::size_t kCacheBytes = std::size_t{32} << 20;
    static constexpr std::int64_t kMaxGlyphPixels = std::int64_t{1} << 24;

    explicit GlyphRasteriser(FaceCache& faces) : faces_(faces) {}

    // The glyph at `size` into `out`: its advance always, its coverage
    // bitmap too when `withImage`, both kept for the next time. `out` is set
    // even when rendering fails; that glyph then stays blank, with its advance.
    Status glyph(GlyphRef ref, const SizedFace& size, FontSize fontSize, bool withImage, const Glyph*& out);

private:
    FaceCache& faces_;
    GlyphCache cache_{kCacheBytes};
};

}  // namespace scn
