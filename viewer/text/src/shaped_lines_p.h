// Lines laid out before, kept so that the same text in the same strike is shaped once (private to text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scn {

// One glyph of a shaped line: its number in the strike, how many whole
// pixels it is raised above the baseline (a mark's place), and the pen
// where it is drawn, in 1/65536 pixel from the line's start (kerning and
// the shaper's offset included).
struct PlacedGlyph {
    std::uint32_t glyph;
    std::int32_t rise;
    std::int64_t pen;
};

// A line is kept the second time it is seen in a strike (so a file of lines
// that never repeat keeps none of them): its glyphs then go to any place
// without looking up a character or shaping it again.
//
// Limits: lines of at most kMaxLineLength characters, kMaxCharacters in all
// (some 28 bytes each, counting the glyphs where shaping made more: 1.8 MiB),
// all dropped at once when full; the last
// kSightings lines seen once are remembered as 64-bit hashes.
class ShapedLines {
public:
    static constexpr std::size_t kMaxLineLength = 256;
    static constexpr std::size_t kMaxCharacters = std::size_t{1} << 16;
    static constexpr std::size_t kSightings = 4096;

    struct Found {
        const std::vector<PlacedGlyph>* glyphs = nullptr;  // the line as kept, if it is
        std::int64_t pen = 0;                              // and where its pen ends, in 1/65536 pixel
        bool keepIt = false;                               // not kept, but seen before: worth keeping once shaped
    };

    // The line `text` as shaped in the strike of serial `strike`.
    Found find(std::uint64_t strike, std::u32string_view text);

    // Keeps the whole line's glyphs and the pen's end, as found() asked.
    void keep(std::uint64_t strike, std::u32string_view text, std::vector<PlacedGlyph> glyphs, std::int64_t pen);

    void clear();

private:
    struct Shape {
        std::uint64_t strike;
        std::u32string text;
        std::vector<PlacedGlyph> glyphs;
        std::int64_t pen;
    };
    static std::uint64_t hashOf(std::uint64_t strike, std::u32string_view text);

    std::unordered_map<std::uint64_t, Shape> shapes_;  // by hashOf
    std::size_t characters_ = 0;
    std::array<std::uint64_t, kSightings> sightings_{};
};

}  // namespace scn
