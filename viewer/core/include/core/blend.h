// Coverage blended over pixels: the one rounding rule of anti-aliased ink, a pixel or a row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scn {

using Color = std::uint32_t;  // 0xRRGGBB; the top byte is always zero

// Each channel of `ink` over `under` with coverage 0 (nothing) to 255 (all of
// the ink): rounded (ink * coverage + under * (255 - coverage)) / 255. Exact
// at both ends, so coverage 0 keeps the pixel and 255 gives the ink.
inline Color mixPixel(Color under, Color ink, unsigned coverage) {
    Color mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (ink >> shift) & 0xFF;
        const unsigned b = (under >> shift) & 0xFF;
        mixed |= static_cast<Color>((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
    }
    return mixed;
}

// mixPixel over `count` pixels, pixel i with coverage[i]: the same bytes,
// four pixels at a time where the processor has SSE2, runs of four
// uncovered or fully covered pixels taking a shortcut. Inline, so that a
// glyph's rows prepare the ink once.
inline void blendCoverage(Color* pixels, const std::uint8_t* coverage, std::size_t count, Color ink) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two pixels' channels to a register in 16-bit lanes. For every sum x
    // here (at most 255 * 255), the rounded x / 255 is (v + (v >> 8)) >> 8
    // with v = x + 128, and no lane overflows on the way.
    const __m128i zero = _mm_setzero_si128();
    const __m128i solid = _mm_set1_epi32(static_cast<int>(ink));
    const __m128i ink16 = _mm_unpacklo_epi8(solid, zero);
    const auto mixTwo = [&](__m128i under, __m128i c) {
        const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), c);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(ink16, c), _mm_mullo_epi16(under, inverse));
        v = _mm_add_epi16(v, _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        if (four == 0) continue;
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        if (four == 0xFFFFFFFFu) {
            _mm_storeu_si128(at, solid);
            continue;
        }
        // Each pixel's coverage in its four channels' bytes.
        __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_unpacklo_epi16(c, c);
        const __m128i under = _mm_loadu_si128(at);
        const __m128i low = mixTwo(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i high = mixTwo(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi8(c, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) pixels[i] = mixPixel(pixels[i], ink, coverage[i]);
}

}  // namespace scn
