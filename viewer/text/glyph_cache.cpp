// A byte-bounded, least-recently-used cache of rendered glyphs.
#include "text/glyph_cache.h"

#include <cassert>
#include <utility>

namespace scn {

// Lookup goes through the map and recency through the list; each entry holds its list iterator,
// which splice keeps valid, so a hit moves to the front without copying or searching.
Glyph* GlyphCache::find(const GlyphKey& key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.order);
    return &it->second.glyph;
}

// The map entry goes last, since it holds the glyph and list iterator the earlier steps read.
void GlyphCache::erase(std::unordered_map<GlyphKey, Entry, GlyphKeyHash>::iterator it) {
    bytes_ -= cost(it->second.glyph);
    order_.erase(it->second.order);
    entries_.erase(it);
}

Glyph& GlyphCache::put(const GlyphKey& key, Glyph glyph) {
    if (const auto old = entries_.find(key); old != entries_.end()) erase(old);
    const std::size_t need = cost(glyph);
    // With a limit of 1024, 128 coverage bytes cost 256 and are kept; 129 go to uncached_,
    // evicting nothing, until the next oversized glyph overwrites them.
    if (need > limit_ / 4) {
        uncached_ = std::move(glyph);
        return uncached_;
    }
    while (bytes_ + need > limit_ && !order_.empty()) erase(entries_.find(order_.back()));
    // Pushed before the entry is built, which stores order_.begin() as its own position.
    order_.push_front(key);
    bytes_ += need;
    [[maybe_unused]] const auto [it, inserted] = entries_.emplace(key, Entry{std::move(glyph), order_.begin()});
    assert(inserted);  // any older entry for the key went above
    return it->second.glyph;
}

}  // namespace scn
