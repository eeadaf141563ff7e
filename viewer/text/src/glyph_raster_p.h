// Glyph advances and coverage through FreeType, the coverage kept in the glyph cache (private to text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/status.h"

#include "glyph_cache_p.h"

#include "face_cache_p.h"
#include "placed_ink_p.h"
#include "strike_p.h"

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

    // The cache's key for a glyph at a size and turn.
    static GlyphKey keyOf(GlyphRef ref, FontSize size, int angle) {
        return GlyphKey{ref.face, ref.glyph, static_cast<std::uint16_t>(size.height),
                        static_cast<std::uint16_t>(size.avgWidth), static_cast<std::uint16_t>(angle)};
    }

    // True when imageOf(g, size, angle) would have to render the glyph: the
    // cache does not hold it.
    bool mustRender(const StrikeGlyph& g, FontSize size, int angle) const {
        return g.imageGeneration != cache_.generation() && !cache_.contains(keyOf(g.ref, size, angle));
    }

    // Keeps a glyph that renderGlyph made (on another thread, say), as
    // imageOf would have kept it.
    void keep(const GlyphKey& key, Glyph glyph) { cache_.put(key, std::move(glyph)); }

    // The bytes the cache keeps at most.
    std::size_t cacheLimit() const { return cache_.limit(); }

    // The rendered glyph, turned by `angle` degrees, into `g.view`, rendered
    // once and then kept: one that fails to render stays blank, the failure
    // returned that once. The view stays valid while the cache keeps the
    // glyph, which g notes, so that asking again costs a compare until the
    // cache drops glyphs (g is of a strike of one angle). Keeping a glyph
    // just rendered blends `placed` first if it would drop any.
    Status imageOf(StrikeGlyph& g, FontSize fontSize, int angle = 0, PlacedInk* placed = nullptr);

private:
    FaceCache& faces_;
    GlyphCache cache_;
};

// Renders glyph `index` of `face` (its size active) as runs of ink, its
// outline turned by `angle` degrees counter-clockwise about its origin
// after hinting; a glyph without an outline is blank. Touches only the
// face, so that faces of their own let several threads render at once.
Result<Glyph> renderGlyph(FT_Face face, FT_UInt index, int angle = 0);

}  // namespace scn
