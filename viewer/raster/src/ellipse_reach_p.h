// Whether a pixel lies within a wide pen's half-width of an ellipse: bounds in double, exact where they cannot tell.
#pragma once

#include <cstdint>

namespace scn::raster_detail {

// What a boundary point of a wide ellipse's band lends the pixels beside
// it: a point (a c, b s) of the ellipse, (c, s) of about unit length, and
// a Lagrange multiplier nu > -min(a, b)^2 of the nearest-point problem.
// Any such values give true bounds (below); near a pixel's own nearest
// point they are tight enough to decide it.
struct ReachHint {
    double c = 1;
    double s = 0;
    double nu = 0;
};

// The ellipse E: x^2/a^2 + y^2/b^2 = 1 (a, b > 0 in int32, a != b) and a pen
// of width w >= 2, for pixels (x, y) relative to the centre with
// x, y >= 0 (the band is symmetric) and within 2^32 of it.
//
// within(x, y) is dist((x, y), E) <= w/2, exactly (a tie is within: the
// pen's boundary is included). On the axes it is a closed form in
// integers. Elsewhere two bounds in double decide nearly every pixel:
//   above: |p - q| for any q on E, here (a c, b s) scaled onto E;
//   below: phi(nu) = nu (x^2/(a^2 + nu) + y^2/(b^2 + nu) - 1) for any
//          nu > -min(a, b)^2 (the dual of the nearest-point problem:
//          weak duality outside E, the S-lemma inside), equal to d^2 at
//          the nearest point's multiplier.
// Each is taken with a margin for its rounding, worked out from the sizes
// involved. The hint's values are tried first, then the pixel's own
// multiplier by Newton's method; where the margins still straddle w/2 (a
// tie, or one within about 1e-12 of one) the distance is compared exactly
// (withinPenExactly).
class PenReach {
public:
    PenReach(std::int64_t a, std::int64_t b, std::int64_t w);

    // In the ellipse's closed inside: b^2 x^2 + a^2 y^2 <= a^2 b^2.
    bool inside(std::int64_t x, std::int64_t y) const;

    bool within(std::int64_t x, std::int64_t y, const ReachHint& hint) const;

    // The two bounds alone, with the hint's values: true when the one bound
    // decides the pixel within w/2 (above) or beyond it (below), false when
    // it cannot tell. Any pixel, on the axes too.
    bool surelyWithin(double x, double y, const ReachHint& hint) const;
    bool surelyBeyond(double x, double y, const ReachHint& hint) const;

    // Two more, for a direction n of length at most 1 (an outward normal):
    // when p - (w/2) n lies inside E, p lies within w/2 of E's inside (in
    // the band or inside E); when p + (w/2) n lies outside E, the segment
    // between them meets E within w/2 of p, or p is outside E: either way
    // p is not in the inside shrunk by w/2. With a margin for the rounding.
    bool surelyGrownToward(double x, double y, double nx, double ny) const;
    bool surelyNotShrunkToward(double x, double y, double nx, double ny) const;

private:
    bool withinOnXAxis(std::int64_t x, std::int64_t a, std::int64_t b) const;
    double normAlong(double x, double y, double nx, double ny, double k) const;
    double normMargin(double x, double y) const;
    ReachHint nearestOf(double x, double y, double nu) const;

    std::int64_t a_, b_, w_;
    double ad_, bd_, a2_, b2_;
    double h_, h2_;
    double inverseA_, inverseB_;
    double smallest_;  // min(a, b)
    double largest_;   // max(a, b)
    double leastNu_;   // a multiplier this far above -min(a, b)^2 is surely above it
};

// dist((x, y), E) <= w/2 for any pixel, by Sturm's theorem on the quartic
// whose real roots are where the pen's circle around the pixel meets E, in
// GMP's integers (ellipse_ties.cpp). Far dearer than the bounds in double,
// so only for ties (docs/performance.md: Raster, "Earlier findings kept
// from the code").
bool withinPenExactly(std::int64_t x, std::int64_t y, std::int64_t a, std::int64_t b, std::int64_t w);

}  // namespace scn::raster_detail
