// A wide pen's band around an ellipse, row by row: the spans between its two offset curves, their ends decided exactly.
#pragma once

#include <cstdint>

#include "ellipse_reach_p.h"
#include "row_spans_p.h"

namespace scn::raster_detail {

// One of the two curves w/2 from the ellipse E (a, b > 0, a != b), on its
// quarter in x, y >= 0: the outer one (side 1) bounds the ellipse grown by
// w/2, the inner one (side -1) the ellipse shrunk by w/2. The point of E
// with (c, s) = (cos, sin) of its parameter is (a c, b s), its outward
// normal (b c, a s) / N with N = sqrt(b^2 + (a^2 - b^2) s^2), so the curve
// is, for s in [0, 1],
//     X(s) = c (a + side h b / N),   Y(s) = s (b + side h a / N),
// with Y'(s) = b + side h a b^2 / N^3. The outer curve's Y rises from 0 to
// b + h. The inner one's, where the ellipse bends tighter than h (radius
// of curvature N^3 / (a b) below h), folds back into a swallowtail; what
// bounds the shrunk ellipse is the part before it, where X and Y are both
// >= 0 and Y rises: s from the part's lowest end to its highest.
class OffsetCurve {
public:
    OffsetCurve(double a, double b, double h, double side);

    // Where the curve crosses a row: about which column, the hint the
    // crossing's point lends the pixels beside it (its nearest point of E
    // and multiplier), and a line beyond which no pixel of the grown (side
    // 1) or shrunk (side -1) ellipse lies.
    struct Crossing {
        double x;
        ReachHint hint;
        double ux, uy, limit;  // pixels p with p . u > limit lie beyond
        double nx, ny;         // the outward normal there, of length at most 1
    };

    // The crossing of row t, between the heights of the part's ends:
    // Newton's method on Y, from the last rows' parameters when the rows
    // come in order.
    Crossing onRow(double t);

    // Whether pixel (x, y) lies beyond the crossing's line.
    static bool beyond(double x, double y, const Crossing& c) { return x * c.ux + y * c.uy > c.limit; }

private:
    double heightAt(double s) const;
    // At parameter s, with n = N(s) as computed, for row t.
    Crossing crossingAt(double s, double n, double t) const;
    void remember(double t, double s);

    double a_, b_, a2_, b2_, ab_, h_;
    double spread_;                // a^2 - b^2
    double ha_, hb_, hab_, hab2_;  // side h a, side h b, side h a b, side h a b^2
    double side_;
    double lowest_ = 0, highest_ = 1;  // the part's ends
    // The last three rows solved and their parameters, the latest first.
    double lastT_[3] = {-9, -9, -9};
    double lastS_[3] = {0, 0, 0};
};

// The band's rows: at offset t >= 0 from the centre row, the pixels x with
// dist((x, t), E) <= w/2, as the ring between the shrunk ellipse's row (the
// pixels inside E farther than w/2 from it) and the grown one's. Each is
// one span about the centre column, both convex; their ends are found
// from where the offset curves cross the row and settled by the pixels
// beside that: nearly always the two next to it, decided by the bounds of
// PenReach with the crossing's hint and by the crossing's line; else pixel
// by pixel, exactly. Rows asked for in increasing order roll the curves'
// parameters on; any order gives the same pixels.
class EllipseBand {
public:
    EllipseBand(std::int64_t rx, std::int64_t ry, std::int64_t w);

    std::int64_t reach() const { return ry_ + w_ / 2; }

    // Row t's ends: the shrunk ellipse's pixels |x| <= inner (-1: none), the
    // grown one's |x| <= outer, the band the ring between.
    struct Ends {
        std::int64_t inner;
        std::int64_t outer;
    };
    Ends ends(std::int64_t t);
    RowSpans spans(std::int64_t t) {
        const Ends e = ends(t);
        return ring(e.inner, e.outer);
    }

private:
    bool grown(std::int64_t x, std::int64_t t, const ReachHint& hint) const;
    bool shrunk(std::int64_t x, std::int64_t t, const ReachHint& hint) const;
    std::int64_t outerEnd(std::int64_t t);
    std::int64_t innerEnd(std::int64_t t);

    std::int64_t rx_, ry_, w_;
    PenReach pen_;
    OffsetCurve outer_, inner_;
    std::int64_t holeTop_;  // the shrunk ellipse's last row, -1 when it is empty
};

}  // namespace scn::raster_detail
