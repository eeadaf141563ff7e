// Lines laid out before: kept on their second sighting, found by a hash of strike and text.
#include "shaped_lines_p.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace scn {

std::uint64_t ShapedLines::hashOf(std::uint64_t strike, std::u32string_view text) {
    return std::hash<std::u32string_view>{}(text) ^ (strike * 0x9E3779B97F4A7C15ULL);
}

ShapedLines::Found ShapedLines::find(std::uint64_t strike, std::u32string_view text) {
    if (text.size() > kMaxLineLength) return {};
    const std::uint64_t hash = hashOf(strike, text);
    if (const auto it = shapes_.find(hash); it != shapes_.end()) {
        if (it->second.strike == strike && it->second.text == text) return {&it->second.glyphs, it->second.pen, false};
        return {};  // another line of the same hash keeps the place
    }
    std::uint64_t& sighting = sightings_[hash % kSightings];
    if (sighting == hash) return {nullptr, 0, true};
    sighting = hash;
    return {};
}

void ShapedLines::keep(std::uint64_t strike, std::u32string_view text, std::vector<PlacedGlyph> glyphs,
                       std::int64_t pen) {
    // Shaping may make more glyphs than characters: the larger counts.
    const std::size_t size = std::max(text.size(), glyphs.size());
    if (characters_ + size > kMaxCharacters) clear();
    characters_ += size;
    shapes_.emplace(hashOf(strike, text), Shape{strike, std::u32string(text), std::move(glyphs), pen});
}

void ShapedLines::clear() {
    shapes_.clear();
    characters_ = 0;
}

}  // namespace scn
