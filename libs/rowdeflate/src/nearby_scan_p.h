// Private: matches at the nearby distances and in the table of recent positions, the parse's search over noise.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "match_finder_p.h"

namespace rowdeflate {

// In a noise-like block every kRepeatProbeStep-th position looks up the
// latest one of its hash, and takes a match found there only from kLongRepeat
// bytes: a shorter one is most often chance in noise, and dearer than its
// literals.
inline constexpr std::size_t kRepeatProbeStep = 4;
inline constexpr std::size_t kLongRepeat = 8;

// The nearby distances, four always, the last repeated, so that the test
// for any match among them is unrolled; a local copy stays in registers.
using FourDistances = std::array<std::size_t, 4>;

// The longest match at one of the nearby distances, length 0 for none. One
// 3-byte comparison per candidate, without branches, turns most positions
// away at once.
inline ZlibEncoder::Match nearbyMatch(const unsigned char* b, std::size_t pos, std::size_t limit,
                                      const FourDistances& dists, std::span<const std::size_t> nearby) {
    ZlibEncoder::Match best;
    if (pos >= dists.back()) {
        const std::uint32_t key = load32(b + pos) & kFirstThreeBytes;
        unsigned hits = 0;
        for (const std::size_t dist : dists) hits |= (load32(b + pos - dist) & kFirstThreeBytes) == key;
        if (hits == 0) return best;
    }  // else near the start, where not all distances reach: the slow way
    for (std::size_t i = 0; i < nearby.size() && nearby[i] <= pos; ++i) {
        const std::size_t candidate = pos - nearby[i];
        const std::size_t length = commonLength(b + candidate, b + pos, limit);
        if (length > best.length) best = {length, pos - candidate};
    }
    if (best.length == kMinMatch && best.dist > kTooFar) best.length = 0;
    return best;
}

// Bit i set where a[i] == c[i], for i below 32.
inline std::uint32_t sameBytes32(const unsigned char* a, const unsigned char* c) {
#if defined(__SSE2__)
    const auto half = [](const unsigned char* x, const unsigned char* y) {
        const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(same));
    };
    return half(a, c) | half(a + 16, c + 16) << 16;
#else
    std::uint32_t same = 0;
    for (unsigned i = 0; i < 32; ++i) same |= std::uint32_t{a[i] == c[i]} << i;
    return same;
#endif
}

// Every kRepeatProbeStep-th position looks in the table of recent positions
// for a long repeat, better than `best`. Inlined in both callers, as is
// NearbyScan::at: left to itself the compiler calls them, at every position.
[[gnu::always_inline]] inline ZlibEncoder::Match recentRepeat(const std::int32_t* recent, const unsigned char* b,
                                                              std::size_t pos, std::size_t limit,
                                                              ZlibEncoder::Match best) {
    const std::int32_t latest = recent[recentSlot(b + pos)];
    if (pos % kRepeatProbeStep == 0 && latest >= 0 && withinWindow(pos, static_cast<std::size_t>(latest))) {
        const auto candidate = static_cast<std::size_t>(latest);
        const std::size_t length = commonLength(b + candidate, b + pos, limit);
        if (length >= kLongRepeat && length > best.length) best = {length, pos - candidate};
    }
    return best;
}

// recentRepeat(), and every position goes into the table.
inline ZlibEncoder::Match withRecentRepeat(std::int32_t* recent, const unsigned char* b, std::size_t pos,
                                           std::size_t limit, ZlibEncoder::Match best) {
    best = recentRepeat(recent, b, pos, limit, best);
    recent[recentSlot(b + pos)] = static_cast<std::int32_t>(pos);
    return best;
}

// nearbyMatch() for every position of a noise-like stretch. Most positions
// there have no 3-byte match at any nearby distance, and which do is found
// for kMaskSpan positions at once, 32 bytes compared in a few instructions;
// only those go through nearbyMatch(). The same matches, for a fraction of
// the work.
class NearbyScan {
public:
    static constexpr std::size_t kMaskSpan = 30;  // of 32 bytes compared, 3 a position

    NearbyScan(const unsigned char* base, const std::array<std::size_t, 4>& nearby, std::size_t count)
        : b_(base), nearby_(nearby.data(), count) {
        for (std::size_t i = 0; i < dists_.size(); ++i) dists_[i] = nearby[std::min(i, count - 1)];
    }

    // How many positions from `pos` on are known to have no 3-byte match at
    // any nearby distance: 0 where that is not looked at in stretches.
    std::size_t quietFrom(std::size_t pos, std::size_t end) {
        if (pos < dists_.back() || pos + 32 > end) return 0;
        if (pos >= maskEnd_ || pos < maskAt_) refill(pos);
        const std::uint32_t ahead = hits_ >> (pos - maskAt_);
        const std::size_t left = maskEnd_ - pos;
        return ahead == 0 ? left : std::min<std::size_t>(left, static_cast<std::size_t>(std::countr_zero(ahead)));
    }

    // At `pos`, with `limit` (at least kMinMatch) bytes to match and the
    // data ending at `end`.
    [[gnu::always_inline]] ZlibEncoder::Match at(std::size_t pos, std::size_t limit, std::size_t end) {
        if (pos < dists_.back() || pos + 32 > end) return nearbyMatch(b_, pos, limit, dists_, nearby_);
        if (pos >= maskEnd_ || pos < maskAt_) refill(pos);
        if ((hits_ >> (pos - maskAt_) & 1) == 0) return {};
        return nearbyMatch(b_, pos, limit, dists_, nearby_);
    }

private:
    // Bit i of hits_: the three bytes at pos + i equal those at one of the
    // distances back.
    void refill(std::size_t pos) {
        std::uint32_t any = 0;
        for (const std::size_t dist : dists_) {
            const std::uint32_t same = sameBytes32(b_ + pos, b_ + pos - dist);
            any |= same & same >> 1 & same >> 2;
        }
        hits_ = any;
        maskAt_ = pos;
        maskEnd_ = pos + kMaskSpan;
    }

    const unsigned char* const b_;
    const std::span<const std::size_t> nearby_;
    FourDistances dists_{};
    std::size_t maskAt_ = 0;  // hits_ holds positions [maskAt_, maskEnd_): none at first
    std::size_t maskEnd_ = 0;
    std::uint32_t hits_ = 0;
};

}  // namespace rowdeflate
