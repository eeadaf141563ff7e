// The distinct colours of a canvas with their palette indexes, and the pixel runs they are read in.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/canvas.h"

namespace scn::pngout {

inline constexpr int kPaletteMax = 256;

// The distinct colours of a canvas, up to kPaletteMax, each with its palette
// index: an open-addressing table that stays under a quarter full. Most
// colours sit in their home slot (the multiplicative hash spreads the evenly
// spaced colours of palettes and anti-aliasing well), and a lookup tries that
// first. Past it, a lookup looks at every slot a colour may be in (at most
// longestProbe_ on, a handful) and picks the match without branching: on
// noise-like pixels, where the next colour is anyone's guess, a branch per
// probe costs more in wrong guesses than the extra loads.
class ColorTable {
public:
    ColorTable() { keys_.fill(kEmpty); }

    // Adds c if it is new. Returns false when it would be colour number 257.
    bool add(Color c) { return contains(c) || insert(c); }

    // Precondition: c was added.
    unsigned char indexOf(Color c) const {
        const std::size_t slot = home(c);
        if (keys_[slot] == c) return indexes_[slot];
        unsigned char index = 0;
        for (std::size_t k = 0; k <= longestProbe_; ++k) {
            const std::size_t at = (slot + k) & kMask;
            index = keys_[at] == c ? indexes_[at] : index;
        }
        return index;
    }

    // True while every colour sits in its home slot, as a few colours
    // mostly do: then a colour that was added is found without comparing.
    bool everyColorAtHome() const { return longestProbe_ == 0; }
    // indexOf() where everyColorAtHome(). Precondition: c was added.
    unsigned char indexAtHome(Color c) const { return indexes_[home(c)]; }

    int count() const { return count_; }
    Color colorAt(int index) const { return palette_[static_cast<std::size_t>(index)]; }

private:
    bool contains(Color c) const {
        const std::size_t slot = home(c);
        if (keys_[slot] == c) return true;
        bool found = false;
        for (std::size_t k = 0; k <= longestProbe_; ++k) found |= keys_[(slot + k) & kMask] == c;
        return found;
    }

    bool insert(Color c) {
        if (count_ == kPaletteMax) return false;
        const std::size_t slot = home(c);
        std::size_t k = 0;
        while (keys_[(slot + k) & kMask] != kEmpty) ++k;
        const std::size_t at = (slot + k) & kMask;
        keys_[at] = c;
        indexes_[at] = static_cast<unsigned char>(count_);
        palette_[static_cast<std::size_t>(count_)] = c;
        longestProbe_ = std::max(longestProbe_, k);
        ++count_;
        return true;
    }

    static constexpr std::size_t kSlots = 1024;  // a power of two, above 4 * 256
    static constexpr std::size_t kMask = kSlots - 1;
    static constexpr Color kEmpty = 0xFFFFFFFF;  // no 24-bit colour has a top byte

    static std::size_t home(Color c) {
        return static_cast<std::size_t>((c * 0x9E3779B1u) >> 22);  // the top 10 bits
    }

    std::array<Color, kSlots> keys_{};
    std::array<unsigned char, kSlots> indexes_{};
    std::array<Color, kPaletteMax> palette_{};
    std::size_t longestProbe_ = 0;
    int count_ = 0;
};

inline Color pixelAt(const Color* row, int x) { return row[x] & kMaxColor; }

// The first x past the run of pixels equal to row[x], `width` at the end of
// the row. Drawings are mostly long runs: eight pixels a step where SSE2 is
// there, then two a comparison up to the change.
inline int nextColorChange(const Color* row, int x, int width) {
    const Color c = row[x];
    int end = x + 1;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(c));
    while (end + 8 <= width) {
        const auto same = [&](int at) {
            return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), four);
        };
        if (_mm_movemask_epi8(_mm_and_si128(same(end), same(end + 4))) != 0xFFFF) break;
        end += 8;
    }
#endif
    const std::uint64_t pair = std::uint64_t{c} << 32 | c;
    while (end + 2 <= width) {
        std::uint64_t next;
        std::memcpy(&next, row + end, sizeof next);
        if (next != pair) break;
        end += 2;
    }
    while (end < width && row[end] == c) ++end;
    return end;
}

}  // namespace scn::pngout
