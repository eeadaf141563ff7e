// Text: the byte-bounded cache of rendered glyphs, and the runs of ink they are kept as.
// Fonts: none.
#include "glyph_cache_p.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ink_runs_p.h"

namespace {

using scn::GlyphCache;

scn::Glyph glyphOfBytes(std::size_t bytes) {
    scn::Glyph g;
    g.ink.assign(bytes, 0x80);
    return g;
}

scn::GlyphKey key(std::uint32_t glyph) { return scn::GlyphKey{1, glyph, 24, 0}; }

constexpr std::size_t kCharge = GlyphCache::kEntryCharge;

TEST(GlyphCache, DropsTheLeastRecentlyUsedDownToThreeQuartersOfItsLimit) {
    GlyphCache cache(8 * (1000 + kCharge));
    for (std::uint32_t g = 0; g < 8; ++g) cache.put(key(g), glyphOfBytes(1000));
    EXPECT_EQ(cache.size(), 8u);
    const std::uint64_t full = cache.generation();
    ASSERT_NE(cache.find(key(0)), nullptr);  // 0 and 5 are now the most recent
    cache.markUsed(*cache.find(key(5)));
    EXPECT_EQ(cache.generation(), full) << "finding drops nothing";

    cache.put(key(8), glyphOfBytes(1000));  // one too many: down to 6 of 8 with it
    EXPECT_NE(cache.generation(), full);
    EXPECT_EQ(cache.size(), 6u);
    EXPECT_EQ(cache.bytes(), 6 * (1000 + kCharge));
    for (const std::uint32_t gone : {1u, 2u, 3u}) EXPECT_EQ(cache.find(key(gone)), nullptr) << gone;
    for (const std::uint32_t kept : {0u, 4u, 5u, 6u, 7u, 8u}) EXPECT_NE(cache.find(key(kept)), nullptr) << kept;
}

TEST(GlyphCache, ReplacingAGlyphKeepsTheByteCountRight) {
    GlyphCache cache(1 << 20);
    cache.put(key(7), glyphOfBytes(10));
    const std::size_t small = cache.bytes();
    const std::uint64_t before = cache.generation();
    cache.put(key(7), glyphOfBytes(1000));
    EXPECT_NE(cache.generation(), before) << "the old glyph went";
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), small + 990);
    EXPECT_EQ(cache.find(key(7))->ink.size(), 1000u);
}

TEST(GlyphCache, AGlyphTooBigToKeepIsStillReturned) {
    GlyphCache cache(4096);
    const scn::Glyph& small = cache.put(key(1), glyphOfBytes(10));
    EXPECT_TRUE(cache.keeps(small));
    const scn::Glyph& big = cache.put(key(2), glyphOfBytes(2000));
    EXPECT_EQ(big.ink.size(), 2000u);
    EXPECT_FALSE(cache.keeps(big));
    EXPECT_EQ(cache.find(key(2)), nullptr);
    EXPECT_NE(cache.find(key(1)), nullptr);  // nothing was dropped for it
}

// What the queued draws rely on: a glyph said to go in without dropping
// leaves every glyph given out where it was; one said not to either drops
// some or is the one too big to keep (which the next such put replaces).
TEST(GlyphCache, SaysWhetherKeepingAGlyphWouldDropOthers) {
    const std::size_t limit = 8 * (1000 + kCharge);
    struct Case {
        std::uint32_t alreadyKept;  // of 1000 bytes each
        std::size_t inkBytes;
        bool takes;
    };
    for (const Case c : {Case{7, 1000, true}, Case{7, 1001, false}, Case{0, limit / 4 - kCharge, true},
                         Case{0, limit / 4 - kCharge + 1, false}}) {
        GlyphCache cache(limit);
        for (std::uint32_t g = 0; g < c.alreadyKept; ++g) cache.put(key(g), glyphOfBytes(1000));
        const scn::Glyph fresh = glyphOfBytes(c.inkBytes);
        EXPECT_EQ(cache.takesWithoutDropping(fresh), c.takes) << c.inkBytes;
        const std::uint64_t before = cache.generation();
        const scn::Glyph& kept = cache.put(key(7), fresh);
        EXPECT_EQ(cache.generation() == before && cache.keeps(kept), c.takes) << c.inkBytes;
    }
}

// Rows of coverage as runs of ink and back: every covered pixel in its place,
// gaps narrower than kJoinGap inside runs, wider ones between them, each run
// padded with zeros to whole fours.
TEST(InkRuns, RowsComeBackPixelForPixel) {
    const std::vector<std::vector<std::uint8_t>> rows = {
        {},
        {0, 0, 0, 0},
        {255},
        {0, 9, 255, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2},
        std::vector<std::uint8_t>(300, 200),  // longer than one varint byte
        [] {
            std::vector<std::uint8_t> far(70000, 0);  // gaps and lengths of three varint bytes
            far[3] = 5;
            far.back() = 6;
            return far;
        }(),
        [] {
            std::vector<std::uint8_t> dots(900, 0);  // a run every kJoinGap + 1 pixels: the most runs
            for (std::size_t x = 0; x < dots.size(); x += scn::kJoinGap + 1) dots[x] = 77;
            return dots;
        }(),
    };
    std::size_t bound = 0;
    for (const auto& row : rows) bound += scn::inkRowBound(row.size());
    std::vector<std::uint8_t> ink(bound);
    std::uint8_t* at = ink.data();
    for (const auto& row : rows) {
        std::uint8_t* const start = at;
        at = scn::writeInkRow(row.data(), row.size(), at);
        ASSERT_LE(static_cast<std::size_t>(at - start), scn::inkRowBound(row.size()));
    }

    std::vector<std::vector<std::uint8_t>> back;
    for (const auto& row : rows) back.emplace_back(row.size(), 0);
    std::vector<std::size_t> runs(rows.size(), 0);
    scn::forEachInkRun(ink.data(), 0, static_cast<std::int64_t>(rows.size()),
                       [&](std::int64_t row, std::int64_t x, const std::uint8_t* coverage, std::uint32_t length) {
                           auto& out = back[static_cast<std::size_t>(row)];
                           ++runs[static_cast<std::size_t>(row)];
                           EXPECT_EQ(length % 4, 0u) << "row " << row;
                           for (std::uint32_t i = 0; i < length; ++i) {
                               const auto at = static_cast<std::size_t>(x) + i;
                               if (at < out.size()) out[at] = coverage[i];
                               else EXPECT_EQ(coverage[i], 0) << "padding past the row, row " << row;
                           }
                       });
    EXPECT_EQ(back, rows);
    EXPECT_EQ(runs, (std::vector<std::size_t>{0, 0, 1, 2, 1, 2, 100}));

    std::vector<std::int64_t> seen;  // rows above the first asked are read past
    scn::forEachInkRun(ink.data(), 3, 5, [&](std::int64_t row, auto...) { seen.push_back(row); });
    EXPECT_EQ(seen, (std::vector<std::int64_t>{3, 3, 4}));
}

}  // namespace
