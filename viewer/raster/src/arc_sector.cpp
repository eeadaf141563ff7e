// Arc sectors: exact directions on the axes and diagonals, each row cut by the two rays.
#include "arc_sector_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// cos and sin of 0 .. 89 degrees in long double, as std::cos and std::sin
// give them: worked out once, since libm's long double argument reduction
// costs more a call than a small pie slice (docs/performance.md: Raster,
// "Earlier findings kept from the code").
const Direction& cosSinOf(int64_t within) {
    struct Table {
        Direction at[90];
    };
    static const Table table = [] {
        Table t{};
        for (int64_t a = 0; a < 90; ++a) {
            const long double radians = static_cast<long double>(a) * 3.14159265358979323846264338327950288L / 180;
            t.at[a] = {std::cos(radians), std::sin(radians)};
        }
        return t;
    }();
    return table.at[within];
}

// d turned counter-clockwise by `turns` (0 to 3) quarter turns, exactly.
Direction turned(Direction d, int64_t turns) {
    switch (turns) {
    case 1: return {-d.y, d.x};
    case 2: return {-d.x, -d.y};
    case 3: return {d.y, -d.x};
    default: return d;
    }
}

// The direction of `degrees` in [0, 360). Quarter turns are exact, and so are
// multiples of 45 degrees, so sectors meet exactly on the axes and diagonals.
Direction directionOf(int64_t degrees) {
    const int64_t within = degrees % 90;
    Direction d{1, 0};
    if (within == 45) d = {1, 1};
    else if (within != 0) d = cosSinOf(within);
    return turned(d, degrees / 90);
}

bool isUnit(long double v) { return v == 0 || v == 1 || v == -1; }

// The unit direction of `degrees` in [0, 360), exact where it is rational:
// on the axes, and the half in the directions of multiples of 30 degrees, so
// that a circle's end there rounds its exact half.
Direction unitDirectionOf(int64_t degrees) {
    const int64_t within = degrees % 90;
    const Direction& cs = cosSinOf(within);
    Direction d{within == 60 ? 0.5L : cs.x, within == 30 ? 0.5L : cs.y};
    if (within == 0) d = {1, 0};
    return turned(d, degrees / 90);
}

// What a sector, its rows and an arc's ends need of each whole degree,
// worked out once from the rules above: a sector used to spend more on its
// directions, their quarter turns and the long double divisions and
// conversions of its rays than a small pie slice spends on a row.
struct Ray {
    Direction unit;       // unitDirectionOf
    double sine;          // its y as a double, for the sector's rows
    HalfPlane pastStart;  // past a start ray here, for every row
    HalfPlane beforeEnd;  // before an end ray here, the same
};

HalfPlane pastStartOf(const Direction& u) { return {-u.y, u.x}; }
HalfPlane beforeEndOf(const Direction& u) { return {u.y, -u.x}; }

Ray rayAt(int64_t degrees) {
    const Direction u = directionOf(degrees);
    const Direction unit = unitDirectionOf(degrees);
    return {unit, static_cast<double>(unit.y), pastStartOf(u), beforeEndOf(u)};
}

template <std::size_t... degrees>
std::array<Ray, 360> raysOf(std::index_sequence<degrees...>) {
    return {rayAt(static_cast<int64_t>(degrees))...};
}

// Made on the first look-up rather than before main: a run that draws no
// arc pays nothing for it, and no other object's start can find it unmade.
// The guard costs a compare a look-up.
const Ray& rayOf(int64_t degrees) {
    static const std::array<Ray, 360> rays = raysOf(std::make_index_sequence<360>{});
    return rays[static_cast<std::size_t>(degrees)];
}

}  // namespace

const Direction& unitDirection(int64_t degrees) { return rayOf(degrees).unit; }

Sweep sweepOf(int64_t deg1, int64_t deg2) {
    if (Int128{deg2} - deg1 >= 360) return {Sweep::Kind::kWhole};
    auto within = [](int64_t deg) { return deg >= 0 && deg < 360 ? deg : (deg % 360 + 360) % 360; };
    const int64_t a1 = within(deg1);
    const int64_t a2 = within(deg2);
    if (a1 == a2) return {Sweep::Kind::kNothing};
    return {Sweep::Kind::kPart, a1, a2};
}

HalfPlane::HalfPlane(long double p, long double q)
    : p_(p),
      q_(q),
      slope_(p == 0 ? 0 : static_cast<double>(-q / p)),
      level_(p == 0),
      fromCut_(p > 0),
      levelSign_(static_cast<int64_t>(q)) {
    if (isUnit(p) && isUnit(q)) {
        bias_ = fromCut_ ? -0.5 : 0.5;
        nearness_ = -1;
    } else {
        bias_ = nearness_ = static_cast<double>(kReach) * std::fabs(slope_) * 0x1p-47 + 0x1p-40;
    }
}

int64_t HalfPlane::settle(int64_t n, int64_t y) const {
    const bool holds = p_ * static_cast<long double>(n) + q_ * static_cast<long double>(y) >= 0;
    if (fromCut_) return holds ? n - 1 : n;
    return holds ? n : n - 1;
}

Sector::Sector(int64_t a1, int64_t a2) : sweep_(a2 - a1 + (a2 < a1 ? 360 : 0)), wide_(sweep_ > 180), a1_(a1), a2_(a2) {
    const Ray& start = rayOf(a1);
    const Ray& end = rayOf(a2);
    pastStart_ = &start.pastStart;
    beforeEnd_ = &end.beforeEnd;
    sine1_ = start.sine;
    sine2_ = end.sine;
}

// A pixel of the sector lies at most length + 1 from the centre. Its row is
// at most that times the highest sine the sweep takes: at 90 degrees if it
// sweeps that far, else at the higher end's ray (the sine has no other
// maximum); its lowest row the same way. A row more on each side covers the
// rounding of the rays' rule, and the centre row is always in. The product
// is taken in doubles, within 2^-51 of itself in long double, so a slack of
// 2^-45 of the radius keeps every row that bound held: at worst a row more
// when the product falls a hair below an integer, which the rays then cut.
Span Sector::rows(int64_t length) const {
    auto sweeps = [&](int64_t a) { return a - a1_ + (a < a1_ ? 360 : 0) <= sweep_; };
    const double s1 = sine1_, s2 = sine2_;
    const double radius = static_cast<double>(length) + 1;
    const double slack = radius * 0x1p-45;
    const int64_t top = sweeps(90) ? length + 1 : floorToInt(radius * std::max({s1, s2, 0.0}) + slack) + 1;
    const int64_t bottom = sweeps(270) ? -length - 1 : -floorToInt(slack - radius * std::min({s1, s2, 0.0})) - 1;
    return {bottom, top};
}

}  // namespace scn::raster_detail
