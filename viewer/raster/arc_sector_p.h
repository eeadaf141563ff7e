// The sector of an arc: which x offsets of a row lie between its two rays.
#pragma once

#include <cstdint>

#include "raster/row_spans_p.h"

namespace scn::raster_detail {

// A direction in the usual orientation (y up), not necessarily of unit length.
struct Direction {
    long double x;
    long double y;
};

// The sweep counter-clockwise from a1 to a2 (degrees in [0, 360), a1 != a2).
// A point q is past the start ray when cross(u1, q) >= 0 and before the end
// ray when cross(q, u2) >= 0; a sweep up to a half turn needs both, a wider
// one either.
class Sector {
public:
    Sector(std::int64_t a1, std::int64_t a2);

    // The x offsets of `span` on row y (y up, from the centre) inside the sector.
    RowSpans clip(Span span, std::int64_t y) const;

private:
    Direction start_;
    Direction end_;
    bool wide_;
};

}  // namespace scn::raster_detail
