// A glyph's coverage kept as runs of ink row by row, and read back for blending (private to text).
#pragma once

#include <cstddef>
#include <cstdint>

namespace scn {

// The layout, row after row from the top: each run of the row as its
// length, the uncovered pixels before it (counted from the row's start or
// the end of the run before) and that many coverage bytes, then a length of
// 0 to end the row. The numbers are base-128 varints (seven bits a byte,
// lowest first, the high bit set on every byte but the last). A gap of
// fewer than kJoinGap uncovered pixels stays inside a run: blending a few
// zeros costs less than starting another run. Runs are padded with zero
// coverage to a multiple of four pixels, the width blending takes at once;
// the padding may reach up to kRunPadding pixels past the glyph's box, where
// it changes no pixel.
inline constexpr std::size_t kRunPadding = 3;
inline constexpr std::size_t kJoinGap = 8;  // more than the padding, which so never meets the next run

// The most bytes a row of `width` pixels can take: the row's bytes, and for
// each of its runs (one every kJoinGap pixels and then some) three of
// padding and two numbers of five bytes each; then the row's end.
constexpr std::size_t inkRowBound(std::size_t width) { return width + (width / kJoinGap + 1) * 13 + 1; }

// Writes one row of `width` coverage bytes as runs from `at` on (at most
// inkRowBound(width) bytes) and returns where it ended.
std::uint8_t* writeInkRow(const std::uint8_t* coverage, std::size_t width, std::uint8_t* at);

inline std::uint32_t readRunNumber(const std::uint8_t*& at) {
    std::uint32_t value = *at++;
    if (value < 0x80) return value;
    value &= 0x7F;
    for (int shift = 7;; shift += 7) {
        const std::uint32_t more = *at++;
        value |= (more & 0x7F) << shift;
        if (more < 0x80) return value;
    }
}

// Calls run(row, x, coverage, length) for every run of rows first..last-1,
// x counted from the glyph's left edge; the rows above `first` are read past.
template <typename Run>
void forEachInkRun(const std::uint8_t* ink, std::int64_t first, std::int64_t last, Run&& run) {
    const std::uint8_t* at = ink;
    for (std::int64_t row = 0; row < last; ++row) {
        std::int64_t x = 0;
        while (const std::uint32_t length = readRunNumber(at)) {
            x += readRunNumber(at);
            if (row >= first) run(row, x, at, length);
            at += length;
            x += length;
        }
    }
}

}  // namespace scn
