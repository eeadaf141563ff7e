// The ends of arcs: where a ray leaves the ideal ellipse, rounded to a pixel as the long double rule rounds it.
#include <cmath>
#include <cstdint>

#include "arc_sector_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// v rounded to the nearest integer, halves away from zero (the centre), as
// std::llround rounds it, for |v| < 2^62, without its call into libm: v less
// its integer part is exact in long double (it is v's own lower bits), so
// comparing it with a half decides as llround does.
int64_t nearest(long double v) {
    const auto whole = static_cast<int64_t>(v);  // towards zero
    const long double rest = v - static_cast<long double>(whole);
    return whole + (rest >= 0.5L) - (rest <= -0.5L);
}

// sqrt(n / d) rounded to the nearest integer, halves up: floor(2 sqrt(n / d))
// is the integer root of floor(4 n / d), and half of one more rounds it.
int64_t nearestRoot(UInt128 n, UInt128 d) { return static_cast<int64_t>((isqrt(4 * n / d) + 1) / 2); }

// An ellipse's end at a multiple of 30 degrees off the axes, in integers. Its
// coordinates there are square roots of fractions (cos^2 and sin^2 are 1/4 and
// 3/4), x^2 = a^2 b^2 cos^2 / (b^2 cos^2 + a^2 sin^2), and fall on a half for
// some radii (rx 9, ry 3 at 30 degrees: x = 4.5), where long double would
// round either way. With radii in int32, 4 n (at most 12 a^2 b^2) stays below 2^128.
Offset exactEllipseEnd(int64_t degrees, int64_t rx, int64_t ry) {
    const UInt128 a2 = static_cast<UInt128>(rx) * static_cast<UInt128>(rx);
    const UInt128 b2 = static_cast<UInt128>(ry) * static_cast<UInt128>(ry);
    const bool nearerX = degrees % 180 == 30 || degrees % 180 == 150;  // |cos| = sqrt(3) / 2
    const UInt128 cos2 = nearerX ? 3 : 1, sin2 = 4 - cos2;             // in quarters
    const UInt128 d = b2 * cos2 + a2 * sin2;
    const int64_t x = nearestRoot(a2 * b2 * cos2, d), y = nearestRoot(a2 * b2 * sin2, d);
    const bool right = degrees < 90 || degrees > 270, up = degrees < 180;
    return {right ? x : -x, up ? -y : y};
}

}  // namespace

Offset arcEndByRule(int64_t degrees, int64_t rx, int64_t ry) {
    if (rx != ry && rx > 0 && ry > 0 && degrees % 30 == 0 && degrees % 90 != 0) return exactEllipseEnd(degrees, rx, ry);
    const Direction& d = unitDirection(degrees);
    const auto a = static_cast<long double>(rx);
    const auto b = static_cast<long double>(ry);
    // The ray meets x^2/a^2 + y^2/b^2 = 1 at t * d, t = a b / |(b d.x, a d.y)|,
    // which for a circle is its radius. A zero radius flattens the ellipse to
    // a segment, which a ray not along it meets only at the centre.
    long double t = 0;
    if (rx == ry) t = a;
    else if (rx > 0 && ry > 0) t = a * b / std::hypot(b * d.x, a * d.y);
    else if (rx == 0 && d.x == 0) t = b;
    else if (ry == 0 && d.y == 0) t = a;
    return {nearest(t * d.x), -nearest(t * d.y)};
}

namespace {

// Whether v, |v| < 2^33, lies within 2^-50 (|v| + 1) of a half: nearer
// than that, two long double evaluations of it a few units in the last place
// apart (2^-60 |v|) may round to different integers.
bool nearHalf(long double v) {
    const long double rest = v - static_cast<long double>(static_cast<int64_t>(v));  // exact
    return std::fabs(std::fabs(rest) - 0.5L) <= (std::fabs(v) + 1) * 0x1p-50L;
}

}  // namespace

// An ellipse's end with |(b d.x, a d.y)| as the square root of the rounded
// sum of the rounded squares, not through hypotl's dearer call
// (docs/performance.md: Raster, "Pie slices, sectors and elliptical arcs:
// the sector's fixed part"): each rounding moves the root by at most 2^-64
// of it and hypotl is within an ulp, so the two ends differ by less than
// 2^-59 of their size (squares below 2^64 lose no range), and round alike
// unless one is within nearHalf's margin of a half, where the rule decides.
Offset arcEnd(int64_t degrees, int64_t rx, int64_t ry) {
    const Direction& d = unitDirection(degrees);
    if (rx == ry) {  // t is the radius, as the rule has it
        const auto r = static_cast<long double>(rx);
        return {nearest(r * d.x), -nearest(r * d.y)};
    }
    if (rx == 0 || ry == 0 || degrees % 30 == 0) return arcEndByRule(degrees, rx, ry);
    const auto a = static_cast<long double>(rx);
    const auto b = static_cast<long double>(ry);
    const long double bx = b * d.x, ay = a * d.y;
    const long double t = a * b / std::sqrt(bx * bx + ay * ay);
    const long double x = t * d.x, y = t * d.y;
    if (nearHalf(x) || nearHalf(y)) [[unlikely]]
        return arcEndByRule(degrees, rx, ry);
    return {nearest(x), -nearest(y)};
}

}  // namespace scn::raster_detail
