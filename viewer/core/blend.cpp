// Coverage blended over pixels: four at a time in 16-bit lanes with SSE2, else one by one.
#include "core/blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scn {
namespace {

#if defined(__SSE2__)
// Four pixels' channels as 16-bit lanes, two pixels a register. For every
// sum v here (at most 255 * 255 + 127), v / 255 is (v + 1 + (v >> 8)) >> 8,
// and no lane overflows on the way.
class FourPixelMixer {
public:
    explicit FourPixelMixer(Color ink) {
        const __m128i inkBytes = _mm_set1_epi32(static_cast<int>(ink));
        ink16_ = _mm_unpacklo_epi8(inkBytes, zero_);
        solid_ = inkBytes;
    }

    __m128i solid() const { return solid_; }

    __m128i mix(__m128i under, std::uint32_t coverage4) const {
        // Each pixel's coverage in its four channels' bytes.
        __m128i c = _mm_cvtsi32_si128(static_cast<int>(coverage4));
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_unpacklo_epi16(c, c);
        const __m128i low = mixTwo(_mm_unpacklo_epi8(under, zero_), _mm_unpacklo_epi8(c, zero_));
        const __m128i high = mixTwo(_mm_unpackhi_epi8(under, zero_), _mm_unpackhi_epi8(c, zero_));
        return _mm_packus_epi16(low, high);
    }

private:
    __m128i mixTwo(__m128i under, __m128i coverage) const {
        const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), coverage);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(ink16_, coverage), _mm_mullo_epi16(under, inverse));
        v = _mm_add_epi16(v, _mm_set1_epi16(127));
        const __m128i rounded = _mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8));
        return _mm_srli_epi16(rounded, 8);
    }

    const __m128i zero_ = _mm_setzero_si128();
    __m128i ink16_;
    __m128i solid_;
};

// Returns how many pixels it blended: all but the last count % 4.
std::size_t blendFours(Color* pixels, const std::uint8_t* coverage, std::size_t count, Color ink) {
    const FourPixelMixer mixer(ink);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        if (four == 0) continue;
        auto* at = reinterpret_cast<__m128i*>(pixels + i);
        if (four == 0xFFFFFFFFu) {
            _mm_storeu_si128(at, mixer.solid());
            continue;
        }
        _mm_storeu_si128(at, mixer.mix(_mm_loadu_si128(at), four));
    }
    return i;
}
#else
std::size_t blendFours(Color*, const std::uint8_t*, std::size_t, Color) { return 0; }
#endif

}  // namespace

void blendCoverage(Color* pixels, const std::uint8_t* coverage, std::size_t count, Color ink) {
    for (std::size_t i = blendFours(pixels, coverage, count, ink); i < count; ++i) {
        pixels[i] = mixPixel(pixels[i], ink, coverage[i]);
    }
}

}  // namespace scn
