// A sector's part of each row of a wide circle's band, for rows walked outward from the centre row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "arc_sector_p.h"
#include "curve_rows_p.h"
#include "row_spans_p.h"

namespace scn::raster_detail {

// One half-plane's part of the rows y = side * t of a band (side 1 above the
// centre row, -1 below), asked for with t increasing. Only what the span
// leaves of the band's row counts, and over most rows that needs no cut:
//
// - The rule (HalfPlane) is monotone in x and in y, as each of its roundings
//   is, so the cut moves one way from row 0's, which is at x = 0 or -1; and
//   the band's half-widths only shrink as t grows.
// - While the cut lies in the band's hole, the span leaves the band what row
//   0's span leaves it: the ring's one side, not the other. That holds on the
//   rows t < holeRows and on no row after (rowsInHole).
// - Once a row's cut lies beyond the band's outer half-width, every later
//   row's does, on the same side: that row's span leaves each later row what
//   the rule leaves it, all of it or none. Not from row 0: a level plane, with
//   no cut, holds all of row 0 and all or none of each row after.
//
// In between, the rule itself: the rows where the ray crosses the band.
class HalfPlaneWalk {
public:
    HalfPlaneWalk(const HalfPlane& plane, std::int64_t side, std::int64_t holeRows)
        : plane_(plane), side_(side), due_(holeRows), span_(plane.row(0)) {}

    // The span for the last row moved to, which stays so for the rows before due().
    Span span() const { return span_; }
    std::int64_t due() const { return due_; }
    bool steady(std::int64_t t) const { return t < due_; }

    // Moves to row t (steady or not); outer: the band's outer half-width there.
    void moveTo(std::int64_t t, std::int64_t outer) {
        if (steady(t)) return;
        span_ = plane_.row(side_ * t);
        if (t > 0 && wholeOrNone(span_, outer)) due_ = kFar;
    }

private:
    static bool wholeOrNone(Span s, std::int64_t outer) {
        return s.empty() || s.lo > outer || s.hi < -outer || (s.lo <= -outer && s.hi >= outer);
    }

    const HalfPlane& plane_;
    std::int64_t side_;
    std::int64_t due_;  // the first row from which the span is looked at again
    Span span_;
};

// How many rows t = 0, 1, ... of a band whose hole is 4(x^2 + t^2) <= hole64
// have the plane's cut of row t (above) and of row -t (below) in the hole:
// where the cut leaves the band what row 0's leaves it. An estimate, kept
// only if the rule itself confirms it on its last row; the rows before that
// hold it too, the cut being nearer row 0's and the hole wider. Otherwise,
// or for a level plane, 0.
struct HoleRows {
    std::int64_t above = 0;
    std::int64_t below = 0;
};
HoleRows rowsInHole(const HalfPlane& plane, std::int64_t hole64);

// The same for a thin outline's rows (OutlineRows), whose hole is the inside
// of the outline.
HoleRows outlineRowsInHole(const HalfPlane& plane, const DigitalEllipse& ellipse);

// Their parts: where the cut is surely in a hole that holds the circle of
// that radius squared (-1 for no row), and the rows 0 .. last kept if row
// last, where the hole's half-width is inner, confirms it.
std::int64_t lastRowInHole(const HalfPlane& plane, double radiusSquared);
HoleRows confirmedInHole(const HalfPlane& plane, std::int64_t last, std::int64_t inner);

// The sector's part of the band's rows y = side * t, for t increasing, cut
// to the offsets `onCanvas`: each half-plane walked, and their joined spans
// kept for the rows where neither can change, which is most of them.
class BandCuts {
public:
    // The two half-planes' rows in the band's hole on this side, and the offsets kept.
    BandCuts(const Sector& sector, std::int64_t side, std::int64_t startInHole, std::int64_t endInHole, Span onCanvas)
        : sector_(sector),
          onCanvas_(onCanvas),
          pastStart_(sector.pastStart(), side, startInHole),
          beforeEnd_(sector.beforeEnd(), side, endInHole),
          due_(std::min(startInHole, endInHole)),
          inside_(joined()) {}

    const RowSpans& at(std::int64_t t, std::int64_t outer) {
        if (t < due_) return inside_;
        pastStart_.moveTo(t, outer);
        beforeEnd_.moveTo(t, outer);
        due_ = std::min(pastStart_.due(), beforeEnd_.due());
        inside_ = joined();
        return inside_;
    }

private:
    RowSpans joined() const {
        const RowSpans inside = sector_.joined(pastStart_.span(), beforeEnd_.span());
        return {intersect(inside.first, onCanvas_), intersect(inside.second, onCanvas_)};
    }

    const Sector& sector_;
    Span onCanvas_;
    HalfPlaneWalk pastStart_;
    HalfPlaneWalk beforeEnd_;
    std::int64_t due_;  // the first row either walk may change on
    RowSpans inside_;
};

}  // namespace scn::raster_detail
