// A byte-bounded cache of rendered glyphs, the least recently used going first (private to text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace scn {

// One glyph of one face at one size and turn: all that drawing it again needs.
struct GlyphKey {
    std::uint32_t face = 0;    // the renderer's number for an opened font file
    std::uint32_t glyph = 0;   // the glyph index within that face
    std::uint16_t height = 0;  // line height in pixels
    std::uint16_t avgWidth = 0;
    std::uint16_t angle = 0;  // degrees counter-clockwise, 0 to 359
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        const std::uint64_t a = (std::uint64_t{k.face} << 32) | k.glyph;
        const std::uint64_t b = (std::uint64_t{k.angle} << 32) | (std::uint64_t{k.height} << 16) | k.avgWidth;
        return std::hash<std::uint64_t>{}(a * 0x9E3779B97F4A7C15ULL ^ b);
    }
};

// What drawing a rendered glyph reads: its box and its ink.
struct GlyphView {
    std::int32_t left = 0;  // bitmap's left edge relative to the pen
    std::int32_t top = 0;   // bitmap's top row above the baseline
    std::int32_t width = 0;
    std::int32_t rows = 0;
    const std::uint8_t* ink = nullptr;  // the coverage as runs of ink (text/ink_runs_p.h)
};

// A rendered glyph; a blank one (a space, or one that would not render) has
// no rows.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> ink;
    std::uint64_t lastUse = 0;  // the cache's clock when last drawn

    GlyphView view() const { return GlyphView{left, top, width, rows, ink.data()}; }
};

// Memory, candidly: the ink bytes of the kept glyphs plus kEntryCharge for
// each stay within the limit given, and nothing else grows with them.
class GlyphCache {
public:
    // A rough charge for the map node, the glyph's fields and the
    // allocations' own overhead.
    static constexpr std::size_t kEntryCharge = 128;

    explicit GlyphCache(std::size_t byteLimit) : limit_(byteLimit) {}

    // The cached glyph, marked as just used; null when absent. The pointer
    // stays valid while generation() stays the same.
    Glyph* find(const GlyphKey& key);

    // True when the glyph is kept; nothing is marked.
    bool contains(const GlyphKey& key) const { return entries_.contains(key); }

    // Marks a glyph that find() or put() gave earlier as just used.
    void markUsed(Glyph& g) { g.lastUse = ++clock_; }

    // Stores (or replaces) a glyph and returns it. A glyph that would take
    // the bytes past the limit first makes the least recently used glyphs go,
    // down to three quarters of it, so that the pointers given out are
    // invalidated in rare batches rather than one by one. A glyph bigger than
    // a quarter of the limit is returned without being kept, valid until the
    // next put().
    Glyph& put(const GlyphKey& key, Glyph glyph);

    // False for the glyph too big to keep.
    bool keeps(const Glyph& g) const { return &g != &uncached_; }

    // True when put() of a glyph absent from the cache would leave every
    // glyph given out before where it is: none dropped, none replaced.
    bool takesWithoutDropping(const Glyph& g) const {
        const std::size_t need = cost(g);
        return need <= limit_ / 4 && bytes_ + need <= limit_;
    }

    // Changes whenever a glyph leaves the cache.
    std::uint64_t generation() const { return generation_; }

    std::size_t bytes() const { return bytes_; }
    std::size_t limit() const { return limit_; }
    std::size_t size() const { return entries_.size(); }

private:
    static std::size_t cost(const Glyph& g) { return g.ink.size() + kEntryCharge; }
    void dropLeastRecentlyUsed(std::size_t keep);

    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::uint64_t clock_ = 0;
    std::uint64_t generation_ = 1;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> entries_;
    Glyph uncached_;  // the last glyph too big to keep
};

}  // namespace scn
