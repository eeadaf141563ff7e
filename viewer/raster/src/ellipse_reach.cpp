// A pixel against a wide pen's ellipse band: closed forms on the axes, rounded bounds elsewhere, exact on ties.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ellipse_reach_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// The unit roundoff of double: each operation's result is within this
// fraction of its exact value.
constexpr double kRound = 0x1p-53;

}  // namespace

PenReach::PenReach(int64_t a, int64_t b, int64_t w)
    : a_(a),
      b_(b),
      w_(w),
      ad_(static_cast<double>(a)),
      bd_(static_cast<double>(b)),
      a2_(ad_ * ad_),
      b2_(bd_ * bd_),
      h_(static_cast<double>(w) / 2),
      h2_(h_ * h_),  // exact for pens below 2^26; the bounds allow for its rounding past that
      inverseA_(1 / ad_),
      inverseB_(1 / bd_),
      smallest_(std::min(ad_, bd_)),
      largest_(std::max(ad_, bd_)),
      leastNu_(-std::min(a2_, b2_) * (1 - 8 * kRound)) {}

// In double first: (x/a)^2 + (y/b)^2 is within some 8u of its computed
// value, so one further than 2^-40 from 1 is on the side it seems to be.
bool PenReach::inside(int64_t x, int64_t y) const {
    const double u = static_cast<double>(x) * inverseA_, v = static_cast<double>(y) * inverseB_;
    const double norm = u * u + v * v;
    if (norm < 1 - 0x1p-40) return true;
    if (norm > 1 + 0x1p-40) return false;
    const Int128 a2 = Int128{a_} * a_, b2 = Int128{b_} * b_;
    return b2 * x * x + a2 * y * y <= a2 * b2;  // each term below 2^126
}

// On the axis of radius a (the other radius b): a point x >= 0 of a wide
// ellipse (a > b) inside the evolute's reach, a x < a^2 - b^2, is nearest to
// two points off the axis, d^2 = b^2 (1 - x^2 / (a^2 - b^2)); any other to
// the vertex, d = |a - x|.
bool PenReach::withinOnXAxis(int64_t x, int64_t a, int64_t b) const {
    const Int128 spread = Int128{a} * a - Int128{b} * b;
    if (a > b && Int128{a} * x < spread)
        return 4 * Int128{b} * b * (spread - Int128{x} * x) <= Int128{w_} * w_ * spread;
    const int64_t gap = a > x ? a - x : x - a;
    return 2 * gap <= w_;
}

// Both bounds of the distance d, each with a margin for its rounding. With
// u = 2^-53, values below 2^34 and c, s in [0, 1.01]:
//   above: (a c, b s) lies within (|c^2 + s^2 - 1| + 4u) max(a, b) of the
//   point of E it scales to, its coordinates within u a and u b of their
//   computed values, and the computed |p - q|^2 within 3u of the rounded
//   differences' own, each within u of itself;
//   below: a^2 + nu is within 2u (a^2 + |nu|) of its computed value, so each
//   quotient x^2/(a^2 + nu) is within (2u + 2u (a^2 + |nu|) / |a^2 + nu|) of
//   itself, the sum within 2u (terms + 1) more, and the product with nu
//   within u of itself.
// Every margin is then doubled.
bool PenReach::surelyWithin(double x, double y, const ReachHint& hint) const {
    const double dx = x - ad_ * hint.c, dy = y - bd_ * hint.s;
    const double off = std::fabs(hint.c * hint.c + hint.s * hint.s - 1);
    const double slip = kRound * (ad_ + bd_) + 1.01 * (off + 4 * kRound) * largest_;
    const double reach = h_ - 2 * (2 * slip + 8 * kRound * h_);
    return reach > 0 && dx * dx + dy * dy <= reach * reach;
}

bool PenReach::surelyBeyond(double x, double y, const ReachHint& hint) const {
    const double nu = hint.nu;
    if (!(nu > leastNu_)) return false;
    const double da = a2_ + nu, db = b2_ + nu;
    const double tx = x * x / da, ty = y * y / db;
    const double lower = nu * (tx + ty - 1);
    const double fromA = tx * (2 * kRound + 2 * kRound * (a2_ + std::fabs(nu)) / da);
    const double fromB = ty * (2 * kRound + 2 * kRound * (b2_ + std::fabs(nu)) / db);
    const double slack = 2 * (std::fabs(nu) * (fromA + fromB + 2 * kRound * (tx + ty + 1)) + kRound * std::fabs(lower));
    return lower - slack > h2_ * (1 + 4 * kRound);
}

// (zx/a)^2 + (zy/b)^2 for z = p + k (w/2) n, k = -1 or 1, against 1 with a
// margin: z's coordinates come within u (|p| + w/2) of themselves, which
// moves the sum by at most 4u ((|p| + w/2) / min(a, b))^2 (the sum being
// near 1, |z| near E), and the sum's own rounding is some 6u: 2^-40 and
// eight times the move cover both.
double PenReach::normAlong(double x, double y, double nx, double ny, double k) const {
    const double zx = (x + k * h_ * nx) * inverseA_, zy = (y + k * h_ * ny) * inverseB_;
    return zx * zx + zy * zy;
}

double PenReach::normMargin(double x, double y) const {
    const double reach = (std::fabs(x) + std::fabs(y) + h_) / smallest_;
    return 0x1p-40 + 32 * kRound * reach * reach;
}

bool PenReach::surelyGrownToward(double x, double y, double nx, double ny) const {
    return normAlong(x, y, nx, ny, -1) <= 1 - normMargin(x, y);
}

bool PenReach::surelyNotShrunkToward(double x, double y, double nx, double ny) const {
    return normAlong(x, y, nx, ny, 1) >= 1 + normMargin(x, y);
}

// The nearest point of E to (x, y), x, y > 0, by Newton's method on the
// multiplier: F(nu) = (a x / (a^2 + nu))^2 + (b y / (b^2 + nu))^2 - 1 is
// convex and falling on nu > -min(a, b)^2 and has its one root there. From
// the right of it a step lands left of it, from the left each step stays
// left of it; no step goes below max(a x - a^2, b y - b^2), where one term
// alone is 1, so the root is above. From a neighbour's multiplier, a few
// steps.
ReachHint PenReach::nearestOf(double x, double y, double nu) const {
    const double floorNu = std::max(ad_ * x - a2_, bd_ * y - b2_);
    nu = std::max(nu, floorNu);
    double u = 1, v = 0;
    for (int i = 0; i < 40; ++i) {
        const double ra = 1 / (a2_ + nu), rb = 1 / (b2_ + nu);
        u = ad_ * x * ra;
        v = bd_ * y * rb;
        const double f = u * u + v * v - 1;
        const double slope = -2 * (u * u * ra + v * v * rb);
        const double step = -f / slope;
        const double next = std::max(nu + step, floorNu);
        const bool settled = !(std::fabs(next - nu) > 1e-10 * (std::fabs(nu) + largest_ * h_));
        nu = next;
        if (settled) break;
    }
    u = ad_ * x / (a2_ + nu);
    v = bd_ * y / (b2_ + nu);
    const double length = std::sqrt(u * u + v * v);
    return {u / length, v / length, nu};
}

bool PenReach::within(int64_t x, int64_t y, const ReachHint& hint) const {
    if (y == 0) return withinOnXAxis(x, a_, b_);
    if (x == 0) return withinOnXAxis(y, b_, a_);
    const auto px = static_cast<double>(x), py = static_cast<double>(y);
    for (const ReachHint& tried : {hint, nearestOf(px, py, hint.nu)}) {
        if (surelyWithin(px, py, tried)) return true;
        if (surelyBeyond(px, py, tried)) return false;
    }
    return withinPenExactly(x, y, a_, b_, w_);
}

}  // namespace scn::raster_detail
