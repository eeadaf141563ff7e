// A wide ellipse's band: each row's ends read off its offset curves, then settled by the exact pixel rule.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ellipse_band_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// The last k in [lo, hi] of a run where `holds` is true from lo to k and
// false after it (lo - 1 when it holds nowhere), looked for from a guess:
// the guess and its neighbour decide it when the guess is right, as it
// nearly always is; otherwise steps of growing length, then bisection.
template <class Holds>
int64_t lastHolding(int64_t guess, int64_t lo, int64_t hi, Holds holds) {
    guess = std::clamp(guess, lo, hi);
    int64_t yes = lo - 1, no = hi + 1;  // holds at yes (or it is lo - 1), not at no
    if (holds(guess)) {
        yes = guess;
        for (int64_t step = 1; yes < hi; step *= 2) {
            const int64_t next = std::min(hi, yes + step);
            if (!holds(next)) {
                no = next;
                break;
            }
            yes = next;
        }
    } else {
        no = guess;
        for (int64_t step = 1; no > lo; step *= 2) {
            const int64_t next = std::max(lo, no - step);
            if (holds(next)) {
                yes = next;
                break;
            }
            no = next;
        }
    }
    while (no - yes > 1) {
        const int64_t mid = yes + (no - yes) / 2;
        if (holds(mid)) yes = mid;
        else no = mid;
    }
    return yes;
}

// The column x, cut to lo..hi; a guess that is no number is lo.
int64_t columnNear(double x, int64_t lo, int64_t hi) {
    if (!(x >= static_cast<double>(lo))) return lo;
    return x >= static_cast<double>(hi) ? hi : static_cast<int64_t>(x);
}

}  // namespace

// The swallowtail's edges, where the inner curve meets an axis: on a wide
// ellipse (a > b) Y(s) = 0 at b = h a / N, s^2 = (h^2 a^2 / b^2 - b^2) /
// (a^2 - b^2), when h a > b^2; on a tall one X(s) = 0 at a = h b / N,
// s^2 = b^2 (1 - h^2 / a^2) / (b^2 - a^2), when h b > a^2. Both within
// [0, 1] for h below both radii, which an inner curve needs.
OffsetCurve::OffsetCurve(double a, double b, double h, double side)
    : a_(a),
      b_(b),
      a2_(a * a),
      b2_(b * b),
      ab_(a * b),
      h_(h),
      spread_(a * a - b * b),
      ha_(side * h * a),
      hb_(side * h * b),
      hab_(side * h * a * b),
      hab2_(side * h * a * b * b),
      side_(side) {
    if (side > 0 || h >= std::min(a, b)) return;
    if (a > b && h * a > b * b) lowest_ = std::sqrt((h * h * a * a / (b * b) - b * b) / spread_);
    if (a < b && h * b > a * a) highest_ = std::sqrt(b * b * (1 - h * h / (a * a)) / -spread_);
}

double OffsetCurve::heightAt(double s) const { return s * (b_ + ha_ / std::sqrt(b2_ + spread_ * s * s)); }

// Newton's method on Y(s) = t. Y keeps one curvature on the part used (its
// second derivative has the sign of side (b^2 - a^2)), so from the side
// where the tangent lies beyond the curve the steps close in from that
// side, and from the other the first step crosses to it: clamped to the
// part, the iteration cannot run away. A row after three in order takes
// its parameter from theirs, extrapolated as a parabola: s(t) is smooth
// (Y' >= b), so the guess is off by about its third derivative, and the
// column by that times |X'| < a / c, within a pixel but near the top. One
// Newton step from there gives the parameter the next rows start from,
// out of the way of this row's own values. The column is only a guess,
// and the hint's values need not belong to one point: a poor guess costs
// time, not pixels.
//
// The line: the grown ellipse, E's inside widened by h, has the support
// function h_K(u) + h |u|, where h_K(u) = sqrt(a^2 ux^2 + b^2 uy^2) is the
// inside's; the shrunk one's is at most h_K(u) - h |u|. For u = (b c, a s),
// the normal at (a c, b s), h_K(u) = a b sqrt(c^2 + s^2), and no pixel p of
// either lies where p . u exceeds h_K(u) + side h |u|. Taken as
// a b max(1, c^2 + s^2) + side h |u|, with the bound on |u| below, it is
// rounded up by a margin of 8u of the terms involved, with the largest
// column a pixel of the row can have.
OffsetCurve::Crossing OffsetCurve::onRow(double t) {
    const bool following = t == lastT_[0] + 1 && t == lastT_[1] + 2 && t == lastT_[2] + 3;
    // Where Y' is 0 (an inner curve's cusp, at its end when h a = b^2 exactly)
    // the step is no number: half way to the end the row lies towards.
    auto newtonStep = [&](double from, double inverseN) {
        const double height = from * (b_ + ha_ * inverseN);
        const double slope = b_ + hab2_ * inverseN * inverseN * inverseN;
        const double step = (t - height) / slope;
        if (!std::isfinite(step)) return (from + (t > height ? highest_ : lowest_)) / 2;
        return std::clamp(from + step, lowest_, highest_);
    };
    if (following) {
        const double s = std::clamp(3 * lastS_[0] - 3 * lastS_[1] + lastS_[2], lowest_, highest_);
        const double n = std::sqrt(b2_ + spread_ * s * s);
        remember(t, newtonStep(s, 1 / n));
        return crossingAt(s, n, t);
    }
    double s = lastS_[0];
    if (t <= lastT_[0]) {
        const double low = heightAt(lowest_), high = heightAt(highest_);
        s = high > low ? lowest_ + (highest_ - lowest_) * (t - low) / (high - low) : lowest_;
    }
    s = std::clamp(s, lowest_, highest_);
    for (int i = 0; i < 40; ++i) {
        const double next = newtonStep(s, 1 / std::sqrt(b2_ + spread_ * s * s));
        const bool settled = !(std::fabs(next - s) > 1e-12);
        s = next;
        if (settled) break;
    }
    remember(t, s);
    return crossingAt(s, std::sqrt(b2_ + spread_ * s * s), t);
}

// N^2 = b^2 + (a^2 - b^2) s^2 comes within 6u (a^2 + b^2) of itself (u =
// 2^-53; a^2 and b^2 are rounded too), so N within r = 3u (a^2 + b^2) / N^2
// + u of itself and 1/N within r + u; and |(b c, a s)| is within 2u of N,
// c^2 being (1 - s)(1 + s) within 4u and b^2 (1 - s^2) at most N^2. So
// (b c, a s) / N shortened by 2r + 8u is at most 1 long, and N lengthened
// (shortened for the shrunk ellipse's line) by as much bounds |u| above
// (below).
OffsetCurve::Crossing OffsetCurve::crossingAt(double s, double n, double t) const {
    const double n2 = n * n;
    const double inverseN = 1 / n;
    const double cc = (1 - s) * (1 + s);
    const double c = std::sqrt(cc);
    const double slack = 2 * (3 * 0x1p-53 * (a2_ + b2_) / n2 + 0x1p-53) + 8 * 0x1p-53;
    const double ux = b_ * c, uy = a_ * s;
    const double size = n * (1 + side_ * slack);
    const double support = ab_ * std::max(1.0, c * c + s * s) + side_ * h_ * size;
    const double largestX = a_ + h_ + 2;
    const double margin = 0x1p-50 * (largestX * ux + (t + 1) * uy + ab_ * 1.01 + h_ * size);
    const double toUnit = inverseN * (1 - slack);
    return {c * (a_ + hb_ * inverseN), {c, s, hab_ * inverseN}, ux, uy, support + margin, ux * toUnit, uy * toUnit};
}

void OffsetCurve::remember(double t, double s) {
    lastT_[2] = lastT_[1];
    lastS_[2] = lastS_[1];
    lastT_[1] = lastT_[0];
    lastS_[1] = lastS_[0];
    lastT_[0] = t;
    lastS_[0] = s;
}

EllipseBand::EllipseBand(int64_t rx, int64_t ry, int64_t w)
    : rx_(rx),
      ry_(ry),
      w_(w),
      pen_(rx, ry, w),
      outer_(static_cast<double>(rx), static_cast<double>(ry), static_cast<double>(w) / 2, 1),
      inner_(static_cast<double>(rx), static_cast<double>(ry), static_cast<double>(w) / 2, -1),
      holeTop_(-1) {
    // The shrunk ellipse is convex and symmetric, so each of its rows holds
    // the centre column, whose pixels (on the axis, in closed form) say
    // which rows it has. None when w/2 reaches the smaller radius.
    if (w < 2 * std::min(rx, ry))
        holeTop_ = lastHolding(ry - w / 2, 0, ry, [&](int64_t t) { return shrunk(0, t, ReachHint{}); });
}

bool EllipseBand::grown(int64_t x, int64_t t, const ReachHint& hint) const {
    return pen_.inside(x, t) || pen_.within(x, t, hint);
}

bool EllipseBand::shrunk(int64_t x, int64_t t, const ReachHint& hint) const {
    return pen_.inside(x, t) && !pen_.within(x, t, hint);
}

// Nearly every row is settled by the two pixels about the crossing: the
// one left of it in the grown ellipse, as w/2 along the crossing's normal
// back from it lies inside E, the one right of it beyond the line, or where
// that is too flat to tell, beyond w/2 by the bound below. Otherwise pixel by pixel; beyond a + w/2 no pixel of
// the row is within w/2 of E.
int64_t EllipseBand::outerEnd(int64_t t) {
    const OffsetCurve::Crossing crossing = outer_.onRow(static_cast<double>(t));
    const int64_t last = rx_ + w_ / 2 + 1;
    const int64_t guess = columnNear(crossing.x, 0, last);
    const auto y = static_cast<double>(t);
    const auto x = static_cast<double>(guess);
    if (pen_.surelyGrownToward(x, y, crossing.nx, crossing.ny) &&
        (OffsetCurve::beyond(x + 1, y, crossing) || pen_.surelyBeyond(x + 1, y, crossing.hint)))
        return guess;
    return lastHolding(guess, 0, last, [&](int64_t n) { return grown(n, t, crossing.hint); });
}

// The shrunk ellipse's pixels lie left of the inner curve's crossing,
// strictly: the last of them inside E and beyond w/2 from it by the bound
// below, the next beyond the line, or out of the shrunk ellipse as w/2
// along the normal from it lies outside E.
int64_t EllipseBand::innerEnd(int64_t t) {
    if (t > holeTop_) return -1;
    const OffsetCurve::Crossing crossing = inner_.onRow(static_cast<double>(t));
    const int64_t guess = columnNear(std::ceil(crossing.x) - 1, 0, rx_);
    const auto y = static_cast<double>(t);
    const auto x = static_cast<double>(guess);
    if (pen_.inside(guess, t) && pen_.surelyBeyond(x, y, crossing.hint) &&
        (OffsetCurve::beyond(x + 1, y, crossing) || pen_.surelyNotShrunkToward(x + 1, y, crossing.nx, crossing.ny)))
        return guess;
    return lastHolding(guess, 0, rx_, [&](int64_t n) { return shrunk(n, t, crossing.hint); });
}

EllipseBand::Ends EllipseBand::ends(int64_t t) {
    if (t < 0) t = -t;
    return {innerEnd(t), outerEnd(t)};
}

}  // namespace scn::raster_detail
