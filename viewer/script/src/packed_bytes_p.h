// Eight bytes of a line as one word, the first byte lowest (as packBytes of
// syntax_p.h packs them): loaded near the line's end, searched for a word's end,
// and read as digits, all without a loop over the bytes. Private to the
// quick pass.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scn::parsing {
namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101;

std::uint64_t loadEight(const char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// The bytes from `p` (before `end`) to at most eight on, zero-filled. Near
// the end, the load starts earlier and the bytes before `p` are shifted out;
// elsewhere, which is most fields but a line's last, the load is all.
std::uint64_t bytesFrom(const char* p, const char* end) {
    if (end - p >= 8) return loadEight(p);
    const char* const from = end - 8;
    return loadEight(from) >> (8 * (p - from));
}

// Packed bytes with the first `count` (0..8) kept.
std::uint64_t firstBytes(std::uint64_t bytes, std::size_t count) {
    return count >= 8 ? bytes : bytes & ((std::uint64_t{1} << (8 * count)) - 1);
}

// Where the first byte below '!' (a space, an LF, a tab or another control
// byte, or the zero filling) is among packed bytes, 0..7; 8 if there is none.
// Exact up to that byte, as firstSpace is.
std::size_t firstWordEnd(std::uint64_t bytes) {
    const std::uint64_t below = (bytes - kEachByte * '!') & ~bytes & (kEachByte * 0x80);
    return static_cast<std::size_t>(std::countr_zero(below)) / 8;
}

// The bytes less '0', each: a digit becomes its value. Subtracting all at
// once borrows across a byte only below a byte under '0', and such a byte is
// already not a digit, so every byte up to the first non-digit is exact.
std::uint64_t digitValues(std::uint64_t bytes) { return bytes - kEachByte * '0'; }

// How many of eight digit values are digits before the first that is not,
// 0..8. A value of 10 or more shows by its top bit, once 0x76 is added (or
// at once, from 0x80 up); a carry out of that byte is past what counts.
std::size_t leadingDigits(std::uint64_t values) {
    const std::uint64_t notDigit = (values | (values + kEachByte * 0x76)) & (kEachByte * 0x80);
    return static_cast<std::size_t>(std::countr_zero(notDigit)) / 8;
}

// The number the first `count` (1..8) digit values write, most significant
// first: moved to the top, they have leading zeros below; then neighbours
// are combined into 2-digit numbers in every other byte, and those into one.
// Most numbers have four digits or fewer, which take half the work.
// The multiplications wrap on purpose: what spills over the top is unused.
// Always inline: it is most of a field's cost, which a call would raise
// (docs/performance.md: Command parsing and replay, "Lines parsed where the
// reader read them, and the word's lookup"); past a few dozen commands'
// fields g++ stops inlining it of itself.
[[gnu::always_inline]] inline std::uint32_t digitsValue(std::uint64_t values, std::size_t count) {
    if (count <= 4) {
        auto v = static_cast<std::uint32_t>(values << (8 * (4 - count)));
        v = v * 10 + (v >> 8);
        return (v & 0xFF) * 100 + ((v >> 16) & 0xFF);
    }
    std::uint64_t v = values << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    constexpr std::uint64_t kBytes0And4 = 0x000000FF000000FF;
    v = ((v & kBytes0And4) * (100 + (std::uint64_t{1000000} << 32)) +
         ((v >> 16) & kBytes0And4) * (1 + (std::uint64_t{10000} << 32))) >>
        32;
    return static_cast<std::uint32_t>(v);
}

}  // namespace
}  // namespace scn::parsing
