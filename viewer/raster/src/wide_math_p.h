// Exact integer helpers of the raster: 128-bit words, floor and ceiling
// division (also by a divisor used again and again), integer square roots
// and a bisection over monotone predicates.
#pragma once

#include <cmath>
#include <cstdint>

namespace scn::raster_detail {

// Products of two coordinate differences reach 2^65, and a pen width times a
// length 2^127: exact arithmetic on those needs 128 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

inline bool fitsInt32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// floor(sqrt(n)) for n < 2^62, exactly: a double's estimate is off by at most
// one, and every square below stays within 64 bits.
inline std::uint64_t isqrtSmall(std::uint64_t n) {
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// floor(sqrt(n)), exactly. Curves of everyday sizes take the 64-bit path; the
// 128-bit one, with its slow divisions, is for radii beyond about 23000.
inline UInt128 isqrt(UInt128 n) {
    if (n < (UInt128{1} << 62)) return isqrtSmall(static_cast<std::uint64_t>(n));
    constexpr UInt128 kMaxRoot = ~std::uint64_t{0};  // floor(sqrt(2^128 - 1))
    // A long double carries 64 bits of mantissa, so the estimate is off by at
    // most a step or two; the loops make it exact.
    const long double estimate = std::sqrt(static_cast<long double>(n));
    UInt128 s = estimate >= 0x1p64L ? kMaxRoot : static_cast<UInt128>(estimate);
    while (s > n / s) --s;  // s * s > n, without the overflowing product
    while (s < kMaxRoot && s + 1 <= n / (s + 1)) ++s;
    return s;
}

// floor(a / b) and ceil(a / b), b != 0, in whichever integer type the operands need.
template <class Int>
Int floorDiv(Int a, Int b) {
    const Int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

template <class Int>
Int ceilDiv(Int a, Int b) {
    const Int q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// floor(n / d) for a divisor d > 0 used again and again, and |n| below
// 2^62: the product with d's reciprocal in double, within a few units of
// the quotient, corrected exactly: an integer division takes several times
// a double one, and that several multiplies (docs/performance.md: Raster,
// "Earlier findings kept from the code"). 128-bit words divide.
template <class Word>
struct Divisor {
    explicit Divisor(Word divisor) : d(divisor), inverse(1 / static_cast<double>(divisor)) {}
    Word d;
    double inverse;
};

inline std::int64_t quotient(std::int64_t n, const Divisor<std::int64_t>& by) {
    auto q = static_cast<std::int64_t>(static_cast<double>(n) * by.inverse);
    while (q * by.d > n) --q;
    while ((q + 1) * by.d <= n) ++q;
    return q;
}

inline Int128 quotient(Int128 n, const Divisor<Int128>& by) { return floorDiv(n, by.d); }

template <class Word>
Word quotient(Word n, Word d) {
    return quotient(n, Divisor<Word>(d));
}

// floor(a / b) for b > 0, in whichever integer type the operands need.
template <class Int>
Int floorDivPositive(Int a, Int b) {
    const Int q = a / b;
    return a % b < 0 ? q - 1 : q;
}

// The largest x >= 0 with 4 * (x^2 + v^2) <= limit, or -1 if there is none:
// the half-width at offset v of the disc of diameter sqrt(limit). In 64-bit
// words for limit < 2^62 and |v| < 2^30, as for discs of everyday size.
inline std::int64_t halfChord(std::int64_t limit, std::int64_t v) {
    const std::int64_t rest = limit - 4 * v * v;
    if (rest < 0) return -1;
    return static_cast<std::int64_t>(isqrtSmall(static_cast<std::uint64_t>(rest) / 4));
}

inline std::int64_t halfChord(Int128 limit, std::int64_t v) {
    const Int128 rest = limit - 4 * Int128{v} * v;
    if (rest < 0) return -1;
    return static_cast<std::int64_t>(isqrt(static_cast<UInt128>(rest / 4)));
}

// The smallest k in [lo, hi] for which the monotone `holds` (false, then true)
// is true, or hi + 1.
template <class Pred>
std::int64_t firstWhere(std::int64_t lo, std::int64_t hi, Pred holds) {
    std::int64_t end = hi + 1;
    while (lo < end) {
        const std::int64_t mid = lo + (end - lo) / 2;
        if (holds(mid)) end = mid;
        else lo = mid + 1;
    }
    return end;
}

}  // namespace scn::raster_detail
