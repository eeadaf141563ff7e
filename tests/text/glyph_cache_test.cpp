// Text: the byte-bounded LRU cache of rendered glyphs.
// Fonts: none.
#include "text/glyph_cache.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

scn::Glyph glyphOfBytes(std::size_t bytes) {
    scn::Glyph g;
    g.rendered = true;
    g.coverage.assign(bytes, 0x80);
    return g;
}

scn::GlyphKey key(std::uint32_t glyph) { return scn::GlyphKey{1, glyph, 24, 0}; }

TEST(GlyphCache, EvictsLeastRecentlyUsedWithinItsByteLimit) {
    scn::GlyphCache cache(8192);
    for (std::uint32_t g = 0; g < 4; ++g) cache.put(key(g), glyphOfBytes(1800));
    EXPECT_EQ(cache.size(), 4u);
    ASSERT_NE(cache.find(key(0)), nullptr);  // 0 is now the most recent
    cache.put(key(4), glyphOfBytes(1800));   // 5 x (1800 + overhead) > 8192: one must go
    EXPECT_LE(cache.bytes(), 8192u);
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(cache.find(key(1)), nullptr);
    for (const std::uint32_t kept : {0u, 2u, 3u, 4u}) EXPECT_NE(cache.find(key(kept)), nullptr) << kept;
}

TEST(GlyphCache, ReplacingAGlyphKeepsTheByteCountRight) {
    scn::GlyphCache cache(1 << 20);
    cache.put(key(7), glyphOfBytes(10));
    const std::size_t small = cache.bytes();
    cache.put(key(7), glyphOfBytes(1000));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), small + 990);
    EXPECT_EQ(cache.find(key(7))->coverage.size(), 1000u);
}

TEST(GlyphCache, AGlyphTooBigToKeepIsStillReturned) {
    scn::GlyphCache cache(4096);
    cache.put(key(1), glyphOfBytes(10));
    const scn::Glyph& big = cache.put(key(2), glyphOfBytes(2000));
    EXPECT_EQ(big.coverage.size(), 2000u);
    EXPECT_EQ(cache.find(key(2)), nullptr);
    EXPECT_NE(cache.find(key(1)), nullptr);  // nothing was evicted for it
}

}  // namespace
