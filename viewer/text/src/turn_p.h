// Text turned by whole degrees: the turn as FreeType's 16.16 cosine and sine, and points turned by it (private to
// text).
#pragma once

#include <cstdint>
#include <utility>

#include "freetype_p.h"

namespace scn {

// A turn counter-clockwise on screen by whole degrees, 0 to 359. The
// multiples of 90 are exact, and a turn past a quarter is a quarter turn
// exactly (cosine and sine swapped and negated) of FreeType's values for
// what is left over, so that turning by 180 more negates a point exactly.
struct Turn {
    FT_Fixed cos = 0x10000;
    FT_Fixed sin = 0;
};
Turn turnOf(int degrees);

// a * b / 65536, rounded to the nearest, halves away from zero (FT_MulFix's
// rule), for |a| below 2^46 and |b| at most 2^16.
inline std::int64_t mulFix(std::int64_t a, FT_Fixed b) {
    const bool negative = (a < 0) != (b < 0);
    const std::int64_t magnitude = ((a < 0 ? -a : a) * (b < 0 ? -b : b) + 0x8000) >> 16;
    return negative ? -magnitude : magnitude;
}

// The screen vector (dx, dy), y down, turned: at 90 degrees (1, 0) becomes (0, -1).
inline std::pair<std::int64_t, std::int64_t> turned(const Turn& t, std::int64_t dx, std::int64_t dy) {
    return {mulFix(dx, t.cos) + mulFix(dy, t.sin), mulFix(dy, t.cos) - mulFix(dx, t.sin)};
}

// The same turn for FreeType's outlines, whose y goes up.
inline FT_Matrix outlineMatrix(const Turn& t) { return FT_Matrix{t.cos, -t.sin, t.sin, t.cos}; }

}  // namespace scn
