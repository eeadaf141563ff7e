// Adler-32 vectorisable in blocks of 32 bytes, and joined across segments.
#include "adler32_p.h"

#include <algorithm>
#include <cstddef>

namespace scn {

// In blocks of 32 bytes so that the compiler can vectorise it: over a block,
// b grows by 32 a plus each byte weighted by how many of the block's sums it
// is in. The blocks between reductions are few enough (5536 bytes, zlib's
// bound is 5552) that neither sum passes 2^32.
std::uint32_t adler32(std::uint32_t adler, std::span<const unsigned char> bytes) {
    constexpr std::uint32_t kBase = 65521;
    constexpr std::size_t kBlock = 32;
    constexpr std::size_t kBetweenReductions = 173 * kBlock;
    const unsigned char* p = bytes.data();
    std::size_t n = bytes.size();
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (n > 0) {
        std::size_t run = std::min(n, kBetweenReductions);
        n -= run;
        for (; run >= kBlock; run -= kBlock, p += kBlock) {
            std::uint32_t sum = 0;
            std::uint32_t weighted = 0;
            for (std::size_t i = 0; i < kBlock; ++i) {
                sum += p[i];
                weighted += static_cast<std::uint32_t>(kBlock - i) * p[i];
            }
            b += static_cast<std::uint32_t>(kBlock) * a + weighted;
            a += sum;
        }
        for (; run > 0; --run) {
            a += *p++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}

// The Adler-32 of A then B, where B is n bytes: A's sums carried through B.
// B's own sums start from a = 1, so a = a_A + a_B - 1 and b, which adds a
// after every byte, gains n (a_A - 1) on top of b_A + b_B (all modulo 65521).
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t n) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t a1 = first & 0xFFFF;
    const std::uint64_t b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF;
    const std::uint64_t b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const std::uint64_t b = (b1 + b2 + (n % kBase) * ((a1 + kBase - 1) % kBase)) % kBase;
    return static_cast<std::uint32_t>(b << 16 | a);
}

}  // namespace scn
