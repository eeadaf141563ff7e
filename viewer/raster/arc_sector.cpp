// Arc sectors: exact directions on the axes and diagonals, and each row cut by the two rays.
#include "raster/arc_sector_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

}  // namespace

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
