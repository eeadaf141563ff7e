// Adler-32 in blocks of 32 bytes, sixteen bytes to an instruction, and joined across segments.
#include "zlib_encoder_p.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rowdeflate {

namespace {

constexpr std::uint32_t kBase = 65521;
constexpr std::size_t kBlock = 32;
// Blocks between reductions: few enough (5536 bytes; zlib's bound is 5552)
// that no sum passes 2^32.
constexpr std::size_t kBetweenReductions = 173 * kBlock;

struct Sums {
    std::uint32_t a, b;
};

#if defined(__SSE2__)
// Whole blocks, sixteen bytes to an instruction: over a block, b grows by
// 32 a plus each byte weighted by how many of the block's sums it is in
// (32 for the first, 1 for the last); psadbw adds the bytes, pmaddwd the
// weighted bytes, and a running total of the sums before each block stands
// for the 32 a. The blocks are at most kBetweenReductions bytes.
Sums addBlocks(Sums s, const unsigned char* p, std::size_t blocks) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsHigh = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25);
    const __m128i weightsMid = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsLast = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sum = zero;         // the bytes so far
    __m128i sumsBefore = zero;  // per block, the bytes before it
    __m128i weighted = zero;
    for (std::size_t k = 0; k < blocks; ++k, p += kBlock) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        sumsBefore = _mm_add_epi32(sumsBefore, sum);
        sum = _mm_add_epi32(sum, _mm_add_epi32(_mm_sad_epu8(first, zero), _mm_sad_epu8(second, zero)));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(first, zero), weightsHigh));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(first, zero), weightsMid));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(second, zero), weightsLow));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(second, zero), weightsLast));
    }
    const auto total = [](__m128i v) {
        alignas(16) std::uint32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
    };
    const std::uint64_t before = blocks * std::uint64_t{s.a} + total(sumsBefore);
    const std::uint64_t b = s.b + std::uint64_t{kBlock} * before + total(weighted);
    return {static_cast<std::uint32_t>((s.a + total(sum)) % kBase), static_cast<std::uint32_t>(b % kBase)};
}
#else
// Whole blocks, written so that the compiler can vectorise them: over a
// block, b grows by 32 a plus each byte weighted by how many of the
// block's sums it is in.
Sums addBlocks(Sums s, const unsigned char* p, std::size_t blocks) {
    for (std::size_t k = 0; k < blocks; ++k, p += kBlock) {
        std::uint32_t sum = 0;
        std::uint32_t weighted = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            sum += p[i];
            weighted += static_cast<std::uint32_t>(kBlock - i) * p[i];
        }
        s.b += static_cast<std::uint32_t>(kBlock) * s.a + weighted;
        s.a += sum;
    }
    return {s.a % kBase, s.b % kBase};
}
#endif

}  // namespace

std::uint32_t adler32(std::uint32_t adler, std::span<const unsigned char> bytes) {
    const unsigned char* p = bytes.data();
    std::size_t n = bytes.size();
    Sums s{adler & 0xFFFF, adler >> 16};
    while (n > 0) {
        std::size_t run = std::min(n, kBetweenReductions);
        n -= run;
        const std::size_t blocks = run / kBlock;
        s = addBlocks(s, p, blocks);
        p += blocks * kBlock;
        for (run -= blocks * kBlock; run > 0; --run) {
            s.a += *p++;
            s.b += s.a;
        }
        s.a %= kBase;
        s.b %= kBase;
    }
    return s.b << 16 | s.a;
}

// The Adler-32 of A then B, where B is n bytes: A's sums carried through B.
// B's own sums start from a = 1, so a = a_A + a_B - 1 and b, which adds a
// after every byte, gains n (a_A - 1) on top of b_A + b_B (all modulo 65521).
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t n) {
    const std::uint64_t a1 = first & 0xFFFF;
    const std::uint64_t b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF;
    const std::uint64_t b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const std::uint64_t b = (b1 + b2 + (n % kBase) * ((a1 + kBase - 1) % kBase)) % kBase;
    return static_cast<std::uint32_t>(b << 16 | a);
}

}  // namespace rowdeflate
