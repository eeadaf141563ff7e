// A byte-bounded cache of rendered glyphs: stamped when used, the oldest dropped in batches.
#include "glyph_cache_p.h"

#include <algorithm>
#include <utility>

namespace scn {

Glyph* GlyphCache::find(const GlyphKey& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    markUsed(it->second);
    return &it->second;
}

// Drops the least recently used glyphs until at most `keep` bytes are left.
void GlyphCache::dropLeastRecentlyUsed(std::size_t keep) {
    std::vector<std::pair<std::uint64_t, GlyphKey>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [key, glyph] : entries_) byAge.emplace_back(glyph.lastUse, key);
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [age, key] : byAge) {
        if (bytes_ <= keep) break;
        const auto it = entries_.find(key);
        bytes_ -= cost(it->second);
        entries_.erase(it);
    }
    ++generation_;
}

Glyph& GlyphCache::put(const GlyphKey& key, Glyph glyph) {
    if (const auto old = entries_.find(key); old != entries_.end()) {
        bytes_ -= cost(old->second);
        entries_.erase(old);
        ++generation_;
    }
    const std::size_t need = cost(glyph);
    if (need > limit_ / 4) {
        uncached_ = std::move(glyph);
        return uncached_;
    }
    if (bytes_ + need > limit_) dropLeastRecentlyUsed(limit_ / 4 * 3 - need);
    bytes_ += need;
    Glyph& kept = entries_.emplace(key, std::move(glyph)).first->second;
    markUsed(kept);
    return kept;
}

}  // namespace scn
