// Glyph advances and coverage through FreeType, the coverage kept in the glyph cache (private to text).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "text/face_cache_p.h"
#include "text/glyph_cache.h"
#include "text/strike_p.h"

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

    explicit GlyphRasteriser(FaceCache& faces, std::size_t cacheBytes = kCacheBytes)
        : faces_(faces), cache_(cacheBytes) {}

    // The glyph's unhinted advance at `size`, in 1/65536 pixel, so that a
    // line's layout is the same wherever it starts.
    std::int64_t advance(GlyphRef ref, const SizedFace& size);

    // The rendered glyph into `g.view`, rendered once and then kept: one that
    // fails to render stays blank, the failure returned that once. The view
    // stays valid while the cache keeps the glyph, which g notes, so that
    // asking again costs a compare until the cache drops glyphs.
    Status imageOf(StrikeGlyph& g, FontSize fontSize);

private:
    FaceCache& faces_;
    GlyphCache cache_;
};

}  // namespace scn
