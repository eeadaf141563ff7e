// Outline primitives: thin and wide lines, circles, arcs and filled ellipses, computed per canvas row.
#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace scn {
namespace {

// Products of two coordinate differences reach 2^65, and a pen width times a
// length 2^127: exact arithmetic on those needs 128 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

using std::int64_t;

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// A closed range of integers; empty when lo > hi.
struct Range {
    int64_t lo = 1;
    int64_t hi = 0;
    bool empty() const { return lo > hi; }
};

Range intersect(Range a, Range b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// Canvas indices from `from` to `to` that exist on an axis of `size` pixels.
Range onAxis(int64_t from, int64_t to, int64_t size) {
    return {std::max<int64_t>(from, 0), std::min<int64_t>(to, size - 1)};
}

// floor(sqrt(n)) for n < 2^62, exactly: a double's estimate is off by at most
// one, and every square below stays within 64 bits.
std::uint64_t isqrtSmall(std::uint64_t n) {
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (s * s > n) --s;
    while ((s + 1) * (s + 1) <= n) ++s;
    return s;
}

// floor(sqrt(n)), exactly. Curves of everyday sizes take the 64-bit path; the
// 128-bit one, with its slow divisions, is for radii beyond about 23000.
UInt128 isqrt(UInt128 n) {
    if (n < (UInt128{1} << 62)) return isqrtSmall(static_cast<std::uint64_t>(n));
    constexpr UInt128 kMaxRoot = ~std::uint64_t{0};  // floor(sqrt(2^128 - 1))
    // A long double carries 64 bits of mantissa, so the estimate is off by at
    // most a step or two; the loops make it exact.
    const long double estimate = std::sqrt(static_cast<long double>(n));
    UInt128 s = estimate >= 0x1p64L ? kMaxRoot : static_cast<UInt128>(estimate);
    while (s > n / s) --s;  // s * s > n, without the overflowing product
    while (s < kMaxRoot && s + 1 <= n / (s + 1)) ++s;
    return s;
}

Int128 floorDiv(Int128 a, Int128 b) {
    const Int128 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

Int128 ceilDiv(Int128 a, Int128 b) {
    const Int128 q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// The smallest k in [lo, hi] for which the monotone `holds` (false, then true)
// is true, or hi + 1.
template <class Pred>
int64_t firstWhere(int64_t lo, int64_t hi, Pred holds) {
    int64_t end = hi + 1;
    while (lo < end) {
        const int64_t mid = lo + (end - lo) / 2;
        if (holds(mid)) end = mid;
        else lo = mid + 1;
    }
    return end;
}

// ---------------------------------------------------------------- thin line

// floor(a / b) for b > 0, in whichever integer type the operands need.
template <class Int>
Int floorDivPositive(Int a, Int b) {
    const Int q = a / b;
    return a % b < 0 ? q - 1 : q;
}

// A line along its major axis `a`, da > 0 steps, |db| <= da. Step k has the
// minor coordinate b1 + floor((2k*db + da) / (2da)); going from step to step
// that is the classic error term: `rem`, the remainder of that division,
// grows by 2|db| a step and carries one into the minor coordinate each time
// it reaches 2da. For db < 0 the remainder is kept mirrored (2da - 1 - rem),
// so both slopes step the same way and only the carry's sign differs.
struct LineSteps {
    int64_t da;
    int64_t db;

    struct State {
        int64_t minor;
        int64_t rem;  // in [0, 2da), mirrored when db < 0
    };

    // The state at step k, from the exact quotient: Wide must hold 2k*|db| + da.
    template <class Wide>
    State at(int64_t b1, int64_t k) const {
        const Wide twoDa = 2 * Wide{da};
        const Wide n = 2 * Wide{k} * db + da;
        const Wide q = floorDivPositive(n, twoDa);
        const auto rem = static_cast<int64_t>(n - q * twoDa);
        return {static_cast<int64_t>(b1 + q), db >= 0 ? rem : 2 * da - 1 - rem};
    }

    // Plots `count` steps from major coordinate a, starting in state s.
    template <class Plot>
    void walk(int64_t a, int64_t count, State s, Plot plot) const {
        const int64_t grow = 2 * std::abs(db);
        const int64_t wrap = 2 * da;
        const int64_t carry = db >= 0 ? 1 : -1;
        for (const int64_t end = a + count; a < end; ++a) {
            plot(a, s.minor);
            s.rem += grow;  // grow <= wrap: one carry at most
            if (s.rem >= wrap) {
                s.rem -= wrap;
                s.minor += carry;
            }
        }
    }
};

// Plots the steps of a line from (a1, b1) whose pixel lies on the canvas.
// The minor coordinate is monotone in k, so the first and last visible step
// are found by bisection and the error term is set up directly at the first.
// Wide is the type the exact quotients need: 64 bits up to da < 2^30, where
// 2k*|db| + da < 2^62; 128 bits beyond.
template <class Wide, class Plot>
void stepClipped(const LineSteps& line, int64_t a1, int64_t b1, int64_t majorSize, int64_t minorSize,
                 Plot plot) {
    const int64_t lo = std::max<int64_t>(0, -a1);
    const int64_t hi = std::min<int64_t>(line.da, majorSize - 1 - a1);
    if (lo > hi) return;
    auto minorAt = [&](int64_t k) { return line.at<Wide>(b1, k).minor; };
    const int64_t last = minorSize - 1;
    int64_t first = 0;
    int64_t end = 0;
    if (line.db >= 0) {
        first = firstWhere(lo, hi, [&](int64_t k) { return minorAt(k) >= 0; });
        end = firstWhere(lo, hi, [&](int64_t k) { return minorAt(k) > last; });
    } else {
        first = firstWhere(lo, hi, [&](int64_t k) { return minorAt(k) <= last; });
        end = firstWhere(lo, hi, [&](int64_t k) { return minorAt(k) < 0; });
    }
    if (first < end) line.walk(a1 + first, end - first, line.at<Wide>(b1, first), plot);
}

// A thin line with an end off the canvas, in the narrowest exact arithmetic.
template <class Plot>
void stepLine(int64_t a1, int64_t b1, int64_t da, int64_t db, int64_t majorSize, int64_t minorSize,
              Plot plot) {
    const LineSteps line{da, db};
    if (da < (int64_t{1} << 30)) stepClipped<int64_t>(line, a1, b1, majorSize, minorSize, plot);
    else stepClipped<Int128>(line, a1, b1, majorSize, minorSize, plot);
}

// A thin line with both ends on the canvas, which is most lines of a plot.
// Every pixel of it lies between its ends on both axes, so on the canvas too:
// that one check of the ends stands in for set()'s clip on each pixel, and
// the steps need no bisection, no quotients and no coordinates, only an
// index into the pixels moved by the error term of LineSteps (at step 0 the
// remainder is da, mirrored da - 1). Line.WholeOnCanvasMatchesTheClippedPath pins it
// to the clipped path. Kept out of line so that drawLine's entry does not
// pay the general path's register saves.
__attribute__((noinline)) void drawLineWithin(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                                              Color color) {
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x2 < x1 : y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t da = alongX ? x2 - x1 : y2 - y1;
    const int64_t db = alongX ? y2 - y1 : x2 - x1;
    const int64_t width = canvas.width();
    const int64_t majorStride = alongX ? 1 : width;
    const int64_t minorStride = (alongX ? width : 1) * (db >= 0 ? 1 : -1);
    const int64_t grow = 2 * std::abs(db);
    const int64_t wrap = 2 * da;
    int64_t rem = db >= 0 ? da : da - 1;
    Color* const pixels = canvas.row(0);
    int64_t at = y1 * width + x1;
    for (int64_t left = da; left >= 0; --left) {  // da + 1 pixels
        pixels[at] = color;
        at += majorStride;
        rem += grow;
        if (rem >= wrap) {
            rem -= wrap;
            at += minorStride;
        }
    }
}

void drawThinLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color color) {
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    if (std::abs(dx) >= std::abs(dy)) {
        if (dx == 0) {
            canvas.set(x1, y1, color);
            return;
        }
        if (dx < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        stepLine(x1, y1, x2 - x1, y2 - y1, canvas.width(), canvas.height(),
                 [&](int64_t x, int64_t y) { canvas.set(x, y, color); });
    } else {
        if (dy < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        stepLine(y1, x1, y2 - y1, x2 - x1, canvas.height(), canvas.width(),
                 [&](int64_t y, int64_t x) { canvas.set(x, y, color); });
    }
}

// ---------------------------------------------------------------- wide line

// A range of 128-bit integers; kUnbounded stands for "no limit".
struct WideRange {
    Int128 lo = 1;
    Int128 hi = 0;
};
constexpr Int128 kUnbounded = Int128{1} << 100;

// The integers u with lo <= c * u <= hi.
WideRange solveLinear(Int128 c, Int128 lo, Int128 hi) {
    if (c == 0) return (lo <= 0 && hi >= 0) ? WideRange{-kUnbounded, kUnbounded} : WideRange{};
    if (c > 0) return {ceilDiv(lo, c), floorDiv(hi, c)};
    return {ceilDiv(hi, c), floorDiv(lo, c)};
}

// The largest x >= 0 with 4 * (x^2 + v^2) <= limit, or -1 if there is none:
// the half-width at offset v of the disc of diameter sqrt(limit).
int64_t halfChord(Int128 limit, int64_t v) {
    const Int128 rest = limit - 4 * Int128{v} * v;
    if (rest < 0) return -1;
    return static_cast<int64_t>(isqrt(static_cast<UInt128>(rest / 4)));
}

// Paints x0..x1 of row y, however far outside the canvas the ends lie.
void paintClamped(Canvas& canvas, Int128 x0, Int128 x1, int64_t y, Color color) {
    const Int128 left = -1;
    const Int128 right = canvas.width();
    canvas.span(static_cast<int64_t>(std::clamp(x0, left, right)),
                static_cast<int64_t>(std::clamp(x1, left, right)), y, color);
}

// The capsule of pixels within w/2 of the segment: per row, the union of the
// chords of the two end discs and of the band between them. The capsule is
// convex, so that union is one range.
void drawWideLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    const int64_t w = pen.width;
    const Int128 diameter2 = Int128{w} * w;
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    const Int128 length2 = Int128{dx} * dx + Int128{dy} * dy;
    // Band pixels have |cross(d, p - a)| <= (w/2)|d|, i.e. at most `across`.
    // diameter2 * length2 < 2^62 * 2^65: it fits.
    const auto across =
        static_cast<Int128>(isqrt(static_cast<UInt128>(diameter2) * static_cast<UInt128>(length2) / 4));
    const Range rows = onAxis(std::min(y1, y2) - w / 2, std::max(y1, y2) + w / 2, canvas.height());
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        Int128 lo = kUnbounded;
        Int128 hi = -kUnbounded;
        auto unite = [&](Int128 from, Int128 to) {
            if (from > to) return;
            lo = std::min(lo, from);
            hi = std::max(hi, to);
        };
        for (const auto& [ex, ey] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
            const int64_t h = halfChord(diameter2, y - ey);
            if (h >= 0) unite(Int128{ex} - h, Int128{ex} + h);
        }
        if (length2 > 0) {
            const Int128 v = y - y1;  // relative to (x1, y1); u = x - x1
            const WideRange along = solveLinear(dx, -v * dy, length2 - v * dy);
            const WideRange side = solveLinear(dy, v * dx - across, v * dx + across);
            unite(x1 + std::max(along.lo, side.lo), x1 + std::min(along.hi, side.hi));
        }
        if (lo <= hi) paintClamped(canvas, lo, hi, y, pen.color);
    }
}

// ---------------------------------------------------------------- rows of curves

// What one row of a curve covers: at most two ranges of x offsets from the centre.
struct Runs {
    Range run[2];
    int count = 0;
    void add(Range r) {
        if (!r.empty()) run[count++] = r;
    }
};

// The ring between |x| <= inner (excluded; -1 for none) and |x| <= outer.
Runs ring(int64_t inner, int64_t outer) {
    Runs runs;
    if (outer < 0) return runs;
    if (inner < 0) {
        runs.add({-outer, outer});
    } else {
        runs.add({-outer, -inner - 1});
        runs.add({inner + 1, outer});
    }
    return runs;
}

// The digital ellipse: x^2 / (rx + 1/2)^2 + y^2 / (ry + 1/2)^2 <= 1, i.e.
// 4x^2 B^2 + 4y^2 A^2 <= A^2 B^2 with A = 2rx + 1, B = 2ry + 1. With radii
// below 2^31, A^2 B^2 < 2^128 fits an unsigned 128-bit word; but everyday
// ellipses fit 64 bits, and circles need no such products at all.
class DigitalEllipse {
public:
    DigitalEllipse(int64_t rx, int64_t ry)
        : a_(static_cast<std::uint64_t>(2 * rx + 1)),
          b_(static_cast<std::uint64_t>(2 * ry + 1)),
          rx_(rx),
          ry_(ry),
          fits64_(UInt128{a_} * b_ < (UInt128{1} << 31)) {}

    int64_t reach() const { return ry_; }

    // The largest x >= 0 with (x, y) inside, or -1 when row y misses it.
    // Three exact ways, the cheapest that fits; Ellipse.HalfWidthsAgreeAcrossWordSizes
    // and the circle tests pin them to the same rule.
    int64_t halfWidth(int64_t y) const {
        if (y < -ry_ || y > ry_) return -1;
        if (rx_ == ry_) {
            // A circle: for integers 4(x^2 + y^2) <= (2r + 1)^2 is
            // x^2 + y^2 <= r^2 + r, and r^2 + r < 2^62 for any r < 2^31.
            return static_cast<int64_t>(isqrtSmall(static_cast<std::uint64_t>(rx_ * rx_ + rx_ - y * y)));
        }
        const std::uint64_t yy = 4 * static_cast<std::uint64_t>(y * y);  // below 2^64, not always 2^63
        if (fits64_) {  // A B < 2^31, so A^2 B^2 < 2^62
            return static_cast<int64_t>(isqrtSmall(a_ * a_ * (b_ * b_ - yy)) / (2 * b_));
        }
        const UInt128 rhs = UInt128{a_} * a_ * (UInt128{b_} * b_ - yy);
        // The root is below 2^64 and 2B below 2^33: a 64-bit division will do.
        return static_cast<int64_t>(static_cast<std::uint64_t>(isqrt(rhs)) / (2 * b_));
    }

private:
    std::uint64_t a_;
    std::uint64_t b_;
    int64_t rx_;
    int64_t ry_;
    bool fits64_;
};

// The outline of a digital ellipse, row by row for offsets t = |y - cy|:
// the pixels of row t with a 4-neighbour outside are those beyond the
// narrower of the rows next to it, which is row t + 1 (the ellipse narrows
// away from its centre row, and row -1 is row 1), and the row's two ends.
// Asked for t in increasing order, each half-width is computed once.
class OutlineRows {
public:
    explicit OutlineRows(const DigitalEllipse& ellipse) : ellipse_(ellipse) {}

    struct Row {
        int64_t outer;  // the row's half-width: >= 0 for every t up to the reach
        int64_t inner;  // the outline lies beyond this half-width; -1: all of the row
    };

    Row at(int64_t t) {
        const int64_t here = t == nextT_ ? next_ : ellipse_.halfWidth(t);
        nextT_ = t + 1;
        next_ = ellipse_.halfWidth(nextT_);
        return {here, std::min(here - 1, next_)};
    }

private:
    const DigitalEllipse& ellipse_;
    int64_t nextT_ = -1;
    int64_t next_ = -1;
};

// Pixels p with | |p| - r | <= w/2: 4|p|^2 <= (2r + w)^2 and, when the hole
// exists, not 4|p|^2 < (2r - w)^2.
class CircleBand {
public:
    CircleBand(int64_t r, int64_t w) : outer_(sq(2 * r + w)), hole_(2 * r > w ? sq(2 * r - w) - 1 : -1),
                                       reach_(r + w / 2) {}

    int64_t reach() const { return reach_; }

    Runs runs(int64_t y) const {
        return ring(hole_ < 0 ? -1 : halfChord(hole_, y), halfChord(outer_, y));
    }

private:
    static Int128 sq(int64_t v) { return Int128{v} * v; }

    Int128 outer_;
    Int128 hole_;
    int64_t reach_;
};

// Distance from (x, y) to the curve x^2/a^2 + y^2/b^2 = 1, for a >= b > 0:
// the nearest point is found by bisection on the Lagrange parameter, as in
// D. Eberly's "Distance from a Point to an Ellipse".
long double ellipseDistance(long double a, long double b, long double x, long double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    if (y == 0) {
        // On the major axis: the nearest point is off the axis only inside the
        // evolute's reach.
        const long double numer = a * x;
        const long double denom = a * a - b * b;
        if (numer >= denom) return std::fabs(x - a);
        const long double t = numer / denom;
        return std::hypot(a * t - x, b * std::sqrt(1 - t * t));
    }
    if (x == 0) return std::fabs(y - b);
    const long double z0 = x / a;
    const long double z1 = y / b;
    const long double g = z0 * z0 + z1 * z1 - 1;
    if (g == 0) return 0;
    const long double r0 = (a / b) * (a / b);
    const long double n0 = r0 * z0;
    long double s0 = z1 - 1;
    long double s1 = g < 0 ? 0 : std::hypot(n0, z1) - 1;
    long double s = s0;
    for (int i = 0; i < 256; ++i) {  // each step halves the bracket; 256 is far more than needed
        s = (s0 + s1) / 2;
        if (s == s0 || s == s1) break;
        const long double u = n0 / (s + r0);
        const long double v = z1 / (s + 1);
        const long double gs = u * u + v * v - 1;
        if (gs > 0) s0 = s;
        else if (gs < 0) s1 = s;
        else break;
    }
    return std::hypot(r0 * x / (s + r0) - x, y / (s + 1) - y);
}

// Pixels within w/2 of an ellipse with both radii > 0 and rx != ry. Per row
// that is the row of the ellipse grown by w/2 (convex) minus the row of the
// ellipse shrunk by w/2 (convex), each found by bisection from the centre
// column, which both contain whenever the row meets them.
class EllipseBand {
public:
    EllipseBand(int64_t rx, int64_t ry, int64_t w)
        : rx_(rx), ry_(ry), w_(w), half_(static_cast<long double>(w) / 2) {}

    int64_t reach() const { return ry_ + w_ / 2; }

    Runs runs(int64_t y) const {
        auto grown = [&](int64_t x) { return inside(x, y) || distance(x, y) <= half_; };
        auto shrunk = [&](int64_t x) { return inside(x, y) && distance(x, y) > half_; };
        if (!grown(0)) return {};
        const int64_t outer = firstWhere(0, rx_ + w_ / 2 + 1, [&](int64_t x) { return !grown(x); }) - 1;
        const int64_t inner =
            shrunk(0) ? firstWhere(0, rx_, [&](int64_t x) { return !shrunk(x); }) - 1 : -1;
        return ring(inner, outer);
    }

private:
    bool inside(int64_t x, int64_t y) const {
        const long double u = static_cast<long double>(x) / static_cast<long double>(rx_);
        const long double v = static_cast<long double>(y) / static_cast<long double>(ry_);
        return u * u + v * v <= 1;
    }

    long double distance(int64_t x, int64_t y) const {
        const auto lx = static_cast<long double>(x);
        const auto ly = static_cast<long double>(y);
        const auto a = static_cast<long double>(rx_);
        const auto b = static_cast<long double>(ry_);
        return rx_ >= ry_ ? ellipseDistance(a, b, lx, ly) : ellipseDistance(b, a, ly, lx);
    }

    int64_t rx_;
    int64_t ry_;
    int64_t w_;
    long double half_;
};

// ---------------------------------------------------------------- arc sectors

// A direction in the usual orientation (y up), not necessarily of unit length.
struct Direction {
    long double x;
    long double y;
};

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
// in long double exactly as it is here (monotone in x, so one cut).
Range halfPlane(long double p, long double q, Range within) {
    if (within.empty() || p == 0) return (p == 0 && q < 0) ? Range{} : within;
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

// The sweep counter-clockwise from a1 to a2 (degrees in [0, 360), a1 != a2).
// A point q is past the start ray when cross(u1, q) >= 0 and before the end
// ray when cross(q, u2) >= 0; a sweep up to a half turn needs both, a wider
// one either.
class Sector {
public:
    Sector(int64_t a1, int64_t a2)
        : start_(directionOf(a1)), end_(directionOf(a2)), wide_((a2 - a1 + 360) % 360 > 180) {}

    // The x offsets of `run` on row y (y up, from the centre) inside the sector.
    Runs clip(Range run, int64_t y) const {
        const auto ly = static_cast<long double>(y);
        const Range pastStart = halfPlane(-start_.y, start_.x * ly, run);
        const Range beforeEnd = halfPlane(end_.y, -end_.x * ly, run);
        Runs runs;
        if (!wide_) {
            runs.add(intersect(pastStart, beforeEnd));
        } else if (pastStart.empty() || beforeEnd.empty() ||
                   std::max(pastStart.lo, beforeEnd.lo) > std::min(pastStart.hi, beforeEnd.hi) + 1) {
            runs.add(pastStart);
            runs.add(beforeEnd);
        } else {
            runs.add({std::min(pastStart.lo, beforeEnd.lo), std::max(pastStart.hi, beforeEnd.hi)});
        }
        return runs;
    }

private:
    Direction start_;
    Direction end_;
    bool wide_;
};

// Calls paint(y, row) for every canvas row y = cy - t and cy + t that a
// curve of the given reach from its centre row meets, where row = rowAt(t).
// The curves here are symmetric about their centre row, so each offset t is
// worked out once for both rows, and t only increases, which lets rowAt roll
// its state from one offset to the next.
template <class RowAt, class Paint>
void forMirroredRows(const Canvas& canvas, int64_t cy, int64_t reach, RowAt rowAt, Paint paint) {
    const Range rows = onAxis(cy - reach, cy + reach, canvas.height());
    if (rows.empty()) return;
    const int64_t nearest = rows.lo > cy ? rows.lo - cy : rows.hi < cy ? cy - rows.hi : 0;
    const int64_t farthest = std::max(cy - rows.lo, rows.hi - cy);
    for (int64_t t = nearest; t <= farthest; ++t) {
        const auto row = rowAt(t);
        if (cy - t >= rows.lo) paint(cy - t, row);
        if (t != 0 && cy + t <= rows.hi) paint(cy + t, row);
    }
}

// Paints the runs of x offsets from cx on canvas row y, only inside the
// sector if there is one. Without one, the span's own clip is all it needs.
void paintRuns(Canvas& canvas, int64_t cx, int64_t cy, int64_t y, const Runs& runs, const Sector* sector,
               Color color) {
    for (int i = 0; i < runs.count; ++i) {
        if (!sector) {
            canvas.span(cx + runs.run[i].lo, cx + runs.run[i].hi, y, color);
            continue;
        }
        const Range visible = intersect(runs.run[i], Range{-cx, canvas.width() - 1 - cx});
        if (visible.empty()) continue;
        const Runs cut = sector->clip(visible, cy - y);
        for (int j = 0; j < cut.count; ++j) canvas.span(cx + cut.run[j].lo, cx + cut.run[j].hi, y, color);
    }
}

// A curve centred on (cx, cy) whose row at offset t from the centre row is
// runsAt(t), a set of x offsets from cx.
template <class RunsAt>
void paintCurve(Canvas& canvas, int64_t cx, int64_t cy, int64_t reach, const Sector* sector, Color color,
                RunsAt runsAt) {
    forMirroredRows(canvas, cy, reach, runsAt,
                    [&](int64_t y, const Runs& runs) { paintRuns(canvas, cx, cy, y, runs, sector, color); });
}

// The outline's one or two runs on canvas row y, for a curve centred on column cx.
void paintOutlineRow(Canvas& canvas, int64_t cx, int64_t y, const OutlineRows::Row& row, Color color) {
    if (row.inner < 0) {
        canvas.span(cx - row.outer, cx + row.outer, y, color);
        return;
    }
    canvas.span(cx - row.outer, cx - row.inner - 1, y, color);
    canvas.span(cx + row.inner + 1, cx + row.outer, y, color);
}

void paintCircle(Canvas& canvas, int64_t cx, int64_t cy, int64_t r, const Pen& pen, const Sector* sector) {
    if (pen.width <= 1) {
        const DigitalEllipse disc(r, r);
        OutlineRows outline(disc);
        auto rowAt = [&](int64_t t) { return outline.at(t); };
        if (!sector) {
            forMirroredRows(canvas, cy, disc.reach(), rowAt, [&](int64_t y, const OutlineRows::Row& row) {
                paintOutlineRow(canvas, cx, y, row, pen.color);
            });
            return;
        }
        forMirroredRows(canvas, cy, disc.reach(), rowAt, [&](int64_t y, const OutlineRows::Row& row) {
            paintRuns(canvas, cx, cy, y, ring(row.inner, row.outer), sector, pen.color);
        });
    } else {
        const CircleBand band(r, pen.width);
        paintCurve(canvas, cx, cy, band.reach(), sector, pen.color, [&](int64_t t) { return band.runs(t); });
    }
}

// A thin circle wholly on the canvas, which is most circles of a plot. The
// check that its bounding box lies on the canvas stands in for the spans'
// clip, so each pair of mirrored rows is written straight through row
// pointers, both halves of both rows in one loop. Half-widths only shrink
// away from the centre row, so each is found by stepping down from the one
// before instead of by a square root: r steps for the whole circle. The
// outline rule is OutlineRows' one; Circle.WholeOnCanvasMatchesTheClippedPath
// pins this path to the general one. The row loop mostly writes a pixel or
// two a side, where g++'s vectorised version of it (with overlap checks, as
// the two rows are one at t = 0) cost more than the loop itself, so g++ is
// told not to vectorise it.
#if defined(__GNUC__) && !defined(__clang__)
#define SCN_NOT_VECTORISED __attribute__((optimize("no-tree-vectorize")))
#else
#define SCN_NOT_VECTORISED  // only a matter of speed: other compilers go without
#endif
__attribute__((noinline)) SCN_NOT_VECTORISED void drawThinCircleWithin(Canvas& canvas, int64_t cx, int64_t cy,
                                                                       int64_t r, Color color) {
    const int64_t bound = r * r + r;  // the digital disc: x^2 + y^2 <= r^2 + r
    int64_t here = r;                 // row 0's half-width: r^2 <= bound < (r + 1)^2
    for (int64_t t = 0; t <= r; ++t) {
        int64_t next = -1;  // row r + 1 misses the disc
        if (t < r) {
            const int64_t rest = bound - (t + 1) * (t + 1);  // >= 0
            next = here;
            while (next * next > rest) --next;
        }
        const int64_t inner = std::min(here - 1, next);
        Color* const top = canvas.row(static_cast<int>(cy - t)) + cx;
        Color* const bottom = canvas.row(static_cast<int>(cy + t)) + cx;
        for (int64_t x = std::max<int64_t>(inner + 1, 0); x <= here; ++x) {
            top[x] = color;
            top[-x] = color;
            bottom[x] = color;
            bottom[-x] = color;
        }
        here = next;
    }
}

int64_t mod360(int64_t degrees) { return (degrees % 360 + 360) % 360; }

}  // namespace

void drawLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.width <= 1 && canvas.contains(x1, y1) && canvas.contains(x2, y2)) {
        drawLineWithin(canvas, x1, y1, x2, y2, pen.color);
        return;
    }
    if (!fitsInt32(x1) || !fitsInt32(y1) || !fitsInt32(x2) || !fitsInt32(y2)) return;
    if (pen.width <= 1) drawThinLine(canvas, x1, y1, x2, y2, pen.color);
    else drawWideLine(canvas, x1, y1, x2, y2, pen);
}

void drawCircle(Canvas& canvas, int64_t cx, int64_t cy, int64_t r, const Pen& pen) {
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(r) || r < 0) return;
    if (pen.width <= 1 && canvas.contains(cx - r, cy - r) && canvas.contains(cx + r, cy + r)) {
        drawThinCircleWithin(canvas, cx, cy, r, pen.color);
        return;
    }
    paintCircle(canvas, cx, cy, r, pen, nullptr);
}

void drawArc(Canvas& canvas, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t r, const Pen& pen) {
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(r) || r < 0) return;
    if (Int128{deg2} - deg1 >= 360) {
        paintCircle(canvas, cx, cy, r, pen, nullptr);
        return;
    }
    const int64_t a1 = mod360(deg1);
    const int64_t a2 = mod360(deg2);
    if (a1 == a2) return;
    const Sector sector(a1, a2);
    paintCircle(canvas, cx, cy, r, pen, &sector);
}

void fillEllipse(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Color fill, const Pen& pen) {
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(rx) || !fitsInt32(ry) || rx < 0 || ry < 0) return;
    const DigitalEllipse inside(rx, ry);
    if (pen.width <= 1) {
        // Each row is the fill between the outline's two runs, then the
        // outline: the same pixels as filling the whole ellipse first and
        // drawing the outline over it, as wide pens do below.
        OutlineRows outline(inside);
        forMirroredRows(canvas, cy, inside.reach(), [&](int64_t t) { return outline.at(t); },
                        [&](int64_t y, const OutlineRows::Row& row) {
                            if (row.inner >= 0) canvas.span(cx - row.inner, cx + row.inner, y, fill);
                            paintOutlineRow(canvas, cx, y, row, pen.color);
                        });
        return;
    }
    forMirroredRows(canvas, cy, inside.reach(), [&](int64_t t) { return inside.halfWidth(t); },
                    [&](int64_t y, int64_t h) { canvas.span(cx - h, cx + h, y, fill); });
    if (rx == ry) {
        paintCircle(canvas, cx, cy, rx, pen, nullptr);
    } else if (rx == 0 || ry == 0) {
        drawWideLine(canvas, cx - rx, cy - ry, cx + rx, cy + ry, pen);
    } else {
        const EllipseBand band(rx, ry, pen.width);
        paintCurve(canvas, cx, cy, band.reach(), nullptr, pen.color, [&](int64_t t) { return band.runs(t); });
    }
}

}  // namespace scn
