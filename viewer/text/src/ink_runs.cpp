// A glyph's coverage kept as runs of ink: rows cut at their wider gaps, in one pass.
#include "ink_runs_p.h"

#include <algorithm>
#include <cstring>

namespace scn {
namespace {

std::uint8_t* writeRunNumber(std::size_t value, std::uint8_t* at) {
    while (value >= 0x80) {
        *at++ = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<std::uint8_t>(value);
    return at;
}

// One past the last covered pixel of the run that starts at `start`: the run
// ends where kJoinGap uncovered pixels follow it, or at the row's end.
std::size_t runEnd(const std::uint8_t* coverage, std::size_t start, std::size_t width) {
    std::size_t end = start + 1;
    while (end < width) {
        const std::size_t limit = std::min(width, end + kJoinGap);
        std::size_t next = end;
        while (next < limit && coverage[next] == 0) ++next;
        if (next == limit) break;
        end = next + 1;
    }
    return end;
}

// The first covered pixel from `x` on, or `width`; eight pixels a step
// across the blank parts.
std::size_t nextCovered(const std::uint8_t* coverage, std::size_t x, std::size_t width) {
    for (std::uint64_t eight = 0; x + 8 <= width; x += 8) {
        std::memcpy(&eight, coverage + x, 8);
        if (eight != 0) break;
    }
    while (x < width && coverage[x] == 0) ++x;
    return x;
}

}  // namespace

std::uint8_t* writeInkRow(const std::uint8_t* coverage, std::size_t width, std::uint8_t* at) {
    std::size_t x = 0;  // where the last run ended, padding included
    for (std::size_t start = nextCovered(coverage, 0, width); start < width;) {
        const std::size_t end = runEnd(coverage, start, width);
        const std::size_t length = (end - start + kRunPadding) / (kRunPadding + 1) * (kRunPadding + 1);
        at = writeRunNumber(length, at);
        at = writeRunNumber(start - x, at);
        std::memcpy(at, coverage + start, end - start);
        std::memset(at + (end - start), 0, length - (end - start));
        at += length;
        x = start + length;
        start = nextCovered(coverage, end, width);
    }
    *at++ = 0;
    return at;
}

}  // namespace scn
