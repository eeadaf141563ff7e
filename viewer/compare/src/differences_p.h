// Where two pictures differ, and the pairs of lines behind the differences (private to compare).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "script/paint_watch.h"

#include "picture_p.h"

namespace scn::comparing {

// The most pairs of lines a comparison names; the rest are counted.
inline constexpr std::size_t kShownPairs = 50;

// Pixels that differ where FILE's were last changed by line `file` and
// REF's by line `reference` (kNoLine for a PNG).
struct LinePair {
    LineId file = kNoLine;
    LineId reference = kNoLine;
    std::int64_t pixels = 0;
};

struct Differences {
    bool sizesDiffer = false;
    std::int64_t pixels = 0;  // that differ by more than the tolerance in some channel
    PaintBox box;             // around them all; empty (right < left) when none do
    // The first kShownPairs pairs, in the order of FILE's line, then REF's.
    std::vector<LinePair> pairs;
    std::int64_t morePairs = 0;
};

// True when no channel of a and b differs by more than `tolerance`.
inline bool alike(Color a, Color b, int tolerance) {
    if (a == b) return true;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || -d > tolerance) return false;
    }
    return true;
}

// Pictures of different sizes only differ in size: their pixels are not compared.
Differences differencesOf(const Picture& reference, const Picture& file, int tolerance);

}  // namespace scn::comparing
