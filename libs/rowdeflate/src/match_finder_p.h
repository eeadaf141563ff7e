// What the match search and the parser share: hashes, word-wise comparisons, and putting a position in its chain.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zlib_encoder_p.h"

namespace rowdeflate {

// A 3-byte match this far back costs more than three literals.
inline constexpr std::size_t kTooFar = 4096;
// 2^13 heads: as small as makes no difference to what this viewer draws (few
// distinct strings) nor to noise (searched without chains), and little to
// touch for each encoder of a segmented stream.
inline constexpr int kHashBits = 13;
inline constexpr std::size_t kHashSlots = std::size_t{1} << kHashBits;
inline constexpr int kRecentBits = 12;
inline constexpr std::size_t kRecentSlots = std::size_t{1} << kRecentBits;
inline constexpr std::size_t kWindowMask = ZlibEncoder::kWindow - 1;
// Word-wise comparisons may read this far past the data; the buffer has the room.
inline constexpr std::size_t kPadding = 8;

// The bits of a loaded 32-bit word that hold its first three bytes.
inline constexpr std::uint32_t kFirstThreeBytes =
    std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

inline std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The slot in the table of recent positions: a hash of four bytes.
inline std::size_t recentSlot(const unsigned char* p) { return (load32(p) * 0x9E3779B1u) >> (32 - kRecentBits); }

inline std::uint32_t hashAt(const unsigned char* p) {
    const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return (v * 0x9E3779B1u) >> (32 - kHashBits);
}

// True if `candidate` is before `pos` and no more than a window back. A
// chain only ever leads back, but this also keeps a stale entry harmless.
inline bool withinWindow(std::size_t pos, std::size_t candidate) {
    return candidate < pos && pos - candidate <= ZlibEncoder::kWindow;
}

// How many leading bytes of a and b agree, at most `limit`. Reads up to
// kPadding - 1 bytes past a + limit and b + limit.
inline std::size_t commonLength(const unsigned char* a, const unsigned char* b, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit) {
        const std::uint64_t diff = load64(a + n) ^ load64(b + n);
        if (diff != 0) {
            std::size_t same = 0;
            if constexpr (std::endian::native == std::endian::little) {
                same = static_cast<std::size_t>(std::countr_zero(diff)) / 8;
            } else {
                same = static_cast<std::size_t>(std::countl_zero(diff)) / 8;
            }
            return std::min(limit, n + same);
        }
        n += 8;
    }
    return limit;
}

// commonLength() for what is most often long, a run of a repeated pixel:
// 32 bytes a step where SSE2 is there. Reads as far as commonLength() does.
inline std::size_t repeatLength(const unsigned char* a, const unsigned char* b, std::size_t limit) {
    std::size_t n = 0;
#if defined(__SSE2__)
    for (; n + 32 <= limit; n += 32) {
        const auto same16 = [](const unsigned char* x, const unsigned char* y) {
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)))));
        };
        const std::uint32_t same = same16(a + n, b + n) | same16(a + n + 16, b + n + 16) << 16;
        if (same != 0xFFFFFFFFu) return n + static_cast<std::size_t>(std::countr_one(same));
    }
#endif
    return n + commonLength(a + n, b + n, limit - n);
}

// A position goes into its hash chain unless it is inside a run and not at
// its end: in "aaaaaaab" only the first "aaa" and the last (before the "b")
// are kept. The first serves matches that start where a run starts; the last
// lets a search slide a match so that the two runs end together. A run is of
// pixels: for RGB, the same three bytes over and over; so kept are the first
// and last pixel's worth of positions. Inline: the parser calls it at every
// position it does not cover with a match.
inline void ZlibEncoder::insert(std::size_t pos, std::size_t end) {
    if (pos + kMinMatch > end) return;
    const unsigned char* p = base_ + pos;
    const std::size_t back = pixelBytes_;
    if (pos >= back && pos + back + kMinMatch < end) {
        const std::uint32_t here = load32(p) & kFirstThreeBytes;
        if ((load32(p - back) & kFirstThreeBytes) == here && (load32(p + back) & kFirstThreeBytes) == here) return;
    }
    std::int32_t& first = head_[hashAt(p)];
    // The link as a distance, 0 for none: one beyond the window could only
    // lead out of it, which ends a chain just the same.
    const std::size_t link = first < 0 ? 0 : pos - static_cast<std::size_t>(first);
    prev_[pos & kWindowMask] = static_cast<std::uint16_t>(link <= ZlibEncoder::kWindow ? link : 0);
    first = static_cast<std::int32_t>(pos);
}

}  // namespace rowdeflate
