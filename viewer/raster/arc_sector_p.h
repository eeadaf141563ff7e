// The sector of an arc: what two angles sweep, which x offsets of a row lie between its rays, and where an arc ends.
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

// What deg1 .. deg2 sweeps (raster.h, drawArc): the whole curve when
// deg2 - deg1 >= 360; else nothing when the angles are equal modulo 360;
// else the sector from a1 to a2, both taken modulo 360 into [0, 360).
struct Sweep {
    enum class Kind { kWhole, kNothing, kPart };
    Kind kind;
    std::int64_t a1 = 0;
    std::int64_t a2 = 0;
};
Sweep sweepOf(std::int64_t deg1, std::int64_t deg2);

// A pixel offset from a curve's centre, x to the right and y down.
struct Offset {
    std::int64_t x;
    std::int64_t y;
};

// Where the ray at `degrees` (in [0, 360)) leaves the ideal ellipse with
// radii rx, ry >= 0, rounded to the nearest pixel (raster.h).
Offset arcEnd(std::int64_t degrees, std::int64_t rx, std::int64_t ry);

}  // namespace scn::raster_detail
