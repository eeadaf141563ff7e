// Glyph advances and coverage through FreeType, the coverage kept in the glyph cache (private to text).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "text/face_cache_p.h"
#include "text/glyph_cache.h"

namespace scn {

// Limits, candidly: rendered glyphs are kept up to kCacheBytes (their runs
// of ink plus GlyphCache::kEntryCharge each), the least recently used
// going first: enough for every hanzi of GB2312 at nine sizes in two faces,
// so that a file drawing thousands of characters renders each glyph once.
// A glyph whose bitmap would exceed kMaxGlyphPixels is left blank, which at
// the largest height and width only a damaged or freakish glyph reaches.
class GlyphRasteriser {
public:
    static constexpr std::size_t kCacheBytes = std::size_t{128} << 20;
    static constexpr std::int64_t kMaxGlyphPixels = std::int64_t{1} << 24;

    explicit GlyphRasteriser(FaceCache& faces) : faces_(faces) {}

    // The glyph's unhinted advance at `size`, in 1/65536 pixel, so that a
    // line's layout is the same wherever it starts.
    std::int64_t advance(GlyphRef ref, const SizedFace& size);

    // The rendered glyph into `out`, rendered once and then kept: one that
    // fails to render stays blank, the failure returned that once.
    Status image(GlyphRef ref, const SizedFace& size, FontSize fontSize, Glyph*& out);

    GlyphCache& cache() { return cache_; }

private:
    FaceCache& faces_;
    GlyphCache cache_{kCacheBytes};
};

}  // namespace scn
