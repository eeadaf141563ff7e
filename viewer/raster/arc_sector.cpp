// Arc sectors: exact directions on the axes and diagonals, each row cut by the two rays, and the arcs' ends.
#include "raster/arc_sector_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// The direction of `degrees` in [0, 360). Quarter turns are exact, and so are
// multiples of 45 degrees, so sectors meet exactly on the axes and diagonals.
Direction directionOf(int64_t degrees) {
    const int64_t within = degrees % 90;
    Direction d{1, 0};
    if (within == 45) {
        d = {1, 1};
    } else if (within != 0) {
        const long double radians = static_cast<long double>(within) * 3.14159265358979323846264338327950288L / 180;
        d = {std::cos(radians), std::sin(radians)};
    }
    for (int64_t turn = 0; turn < degrees / 90; ++turn) d = {-d.y, d.x};
    return d;
}

// The integer x in `within` with p * x + q >= 0, where p * x + q is evaluated
// in long double exactly as it is here (monotone in x, so one cut). The root
// places the cut roughly; the loops settle it where that evaluation changes sign.
Span halfPlane(long double p, long double q, Span within) {
    if (within.empty() || p == 0) return (p == 0 && q < 0) ? Span{} : within;
    auto holds = [&](int64_t x) { return p * static_cast<long double>(x) + q >= 0; };
    const long double root = -q / p;
    const auto lo = static_cast<long double>(within.lo);
    const auto hi = static_cast<long double>(within.hi);
    if (p > 0) {  // holds from a cut upwards
        int64_t cut = root <= lo ? within.lo : root > hi ? within.hi + 1 : static_cast<int64_t>(std::ceil(root));
        while (cut > within.lo && holds(cut - 1)) --cut;
        while (cut <= within.hi && !holds(cut)) ++cut;
        return {cut, within.hi};
    }
    int64_t cut = root >= hi ? within.hi : root < lo ? within.lo - 1 : static_cast<int64_t>(std::floor(root));
    while (cut < within.hi && holds(cut + 1)) ++cut;
    while (cut >= within.lo && !holds(cut)) --cut;
    return {within.lo, cut};
}

// Two spans of one row as one when they overlap or touch.
bool joinable(Span a, Span b) {
    return !a.empty() && !b.empty() && std::max(a.lo, b.lo) <= std::min(a.hi, b.hi) + 1;
}

// The unit direction of `degrees` in [0, 360), exact where it is rational:
// on the axes, and the half in the directions of multiples of 30 degrees, so
// that a circle's end there rounds its exact half.
Direction unitDirectionOf(int64_t degrees) {
    const int64_t within = degrees % 90;
    const long double radians = static_cast<long double>(within) * 3.14159265358979323846264338327950288L / 180;
    Direction d{within == 60 ? 0.5L : std::cos(radians), within == 30 ? 0.5L : std::sin(radians)};
    if (within == 0) d = {1, 0};
    for (int64_t turn = 0; turn < degrees / 90; ++turn) d = {-d.y, d.x};
    return d;
}

// v rounded to the nearest integer, halves away from zero (the centre).
int64_t nearest(long double v) { return static_cast<int64_t>(std::llround(v)); }

}  // namespace

Sweep sweepOf(int64_t deg1, int64_t deg2) {
    if (Int128{deg2} - deg1 >= 360) return {Sweep::Kind::kWhole};
    const int64_t a1 = (deg1 % 360 + 360) % 360;
    const int64_t a2 = (deg2 % 360 + 360) % 360;
    if (a1 == a2) return {Sweep::Kind::kNothing};
    return {Sweep::Kind::kPart, a1, a2};
}

Offset arcEnd(int64_t degrees, int64_t rx, int64_t ry) {
    const Direction d = unitDirectionOf(degrees);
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

Sector::Sector(int64_t a1, int64_t a2)
    : start_(directionOf(a1)), end_(directionOf(a2)), wide_((a2 - a1 + 360) % 360 > 180) {}

RowSpans Sector::clip(Span span, int64_t y) const {
    const auto ly = static_cast<long double>(y);
    const Span pastStart = halfPlane(-start_.y, start_.x * ly, span);
    const Span beforeEnd = halfPlane(end_.y, -end_.x * ly, span);
    RowSpans spans;
    if (!wide_) {
        spans.add(intersect(pastStart, beforeEnd));
    } else if (joinable(pastStart, beforeEnd)) {
        spans.add({std::min(pastStart.lo, beforeEnd.lo), std::max(pastStart.hi, beforeEnd.hi)});
    } else {
        spans.add(pastStart);
        spans.add(beforeEnd);
    }
    return spans;
}

}  // namespace scn::raster_detail
