// A byte-bounded, least-recently-used cache of rendered glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace scn {

// One glyph of one face at one size: all that drawing it again needs.
struct GlyphKey {
    std::uint32_t face = 0;    // the renderer's number for an opened font file
    std::uint32_t glyph = 0;   // the glyph index within that face
    std::uint16_t height = 0;  // line height in pixels
    std::uint16_t avgWidth = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        const std::uint64_t a = (std::uint64_t{k.face} << 32) | k.glyph;
        const std::uint64_t b = (std::uint64_t{k.height} << 16) | k.avgWidth;
        return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ULL ^ b);
    }
};

struct Glyph {
    std::int64_t advance = 0;  // in 1/65536 pixel
    bool rendered = false;     // false: only the advance is known so far
    int left = 0;              // bitmap's left edge relative to the pen
    int top = 0;               // bitmap's top row above the baseline
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // rows * width bytes, 0..255
};

class GlyphCache {
public:
    // Bitmap bytes plus a fixed charge per entry stay within `byteLimit`.
    explicit GlyphCache(std::size_t byteLimit) : limit_(byteLimit) {}

    // The cached glyph, marked as most recently used; null when absent. The
    // pointer stays valid until the next put().
    Glyph* find(const GlyphKey& key);

    // Stores (or replaces) a glyph and returns it. Least recently used
    // glyphs are dropped to stay within the limit; a glyph bigger than a
    // quarter of the limit is returned without being kept.
    Glyph& put(const GlyphKey& key, Glyph glyph);

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Glyph glyph;
        std::list<GlyphKey>::iterator order;
    };
    static std::size_t cost(const Glyph& g) { return g.coverage.size() + kEntryOverhead; }
    void erase(std::unordered_map<GlyphKey, Entry, GlyphKeyHash>::iterator it);

    // A rough charge for the map node, list node and glyph header.
    static constexpr std::size_t kEntryOverhead = 128;

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<GlyphKey> order_;  // front: most recently used
    std::unordered_map<GlyphKey, Entry, GlyphKeyHash> entries_;
    Glyph uncached_;             // the last glyph too big to keep
};

}  // namespace scn
