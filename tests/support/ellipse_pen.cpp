// Test support: a pen's distance to an ellipse against its half-width, by the quartic of their common points, exactly.
#include "support/ellipse_pen.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace scn::test {
namespace {

using std::int64_t;

// A polynomial with rational coefficients, the constant first; no zero
// leading coefficient, so the zero polynomial is empty.
using Poly = std::vector<mpq_class>;

int degree(const Poly& p) { return static_cast<int>(p.size()) - 1; }

Poly trimmed(Poly p) {
    while (!p.empty() && p.back() == 0) p.pop_back();
    return p;
}

Poly derivative(const Poly& p) {
    Poly d;
    for (std::size_t i = 1; i < p.size(); ++i) d.push_back(p[i] * static_cast<long>(i));
    return trimmed(d);
}

// The quotient and remainder of a by b (b not zero).
std::pair<Poly, Poly> divided(Poly a, const Poly& b) {
    Poly q(std::max(0, degree(a) - degree(b) + 1));
    while (!a.empty() && degree(a) >= degree(b)) {
        const int shift = degree(a) - degree(b);
        const mpq_class factor = a.back() / b.back();
        q[static_cast<std::size_t>(shift)] = factor;
        for (std::size_t i = 0; i < b.size(); ++i) a[i + static_cast<std::size_t>(shift)] -= factor * b[i];
        a = trimmed(a);
    }
    return {trimmed(q), a};
}

Poly monic(Poly p) {
    const mpq_class lead = p.back();
    for (mpq_class& c : p) c /= lead;
    return p;
}

Poly gcd(Poly a, Poly b) {
    while (!b.empty()) a = std::exchange(b, divided(a, b).second);
    return monic(a);
}

int sign(const mpq_class& v) { return sgn(v); }

// The distinct real roots of p, by its Sturm sequence's sign changes at
// minus and plus infinity.
int realRoots(const Poly& p) {
    if (degree(p) < 1) return 0;
    std::vector<Poly> sequence{p, derivative(p)};
    while (true) {
        Poly r = divided(sequence[sequence.size() - 2], sequence.back()).second;
        if (r.empty()) break;
        for (mpq_class& c : r) c = -c;
        sequence.push_back(std::move(r));
    }
    auto changes = [&](bool atMinusInfinity) {
        int count = 0, last = 0;
        for (const Poly& s : sequence) {
            const int here = sign(s.back()) * (atMinusInfinity && degree(s) % 2 == 1 ? -1 : 1);
            if (last != 0 && here != last) ++count;
            last = here;
        }
        return count;
    };
    return changes(true) - changes(false);
}

// Whether some real root of p has an odd multiplicity, from Yun's
// square-free factorisation p = c * f1 * f2^2 * f3^3 * ...
bool hasOddRealRoot(const Poly& p) {
    const Poly d = derivative(p);
    Poly a = gcd(p, d);
    Poly b = divided(p, a).first;
    Poly c = divided(d, a).first;
    for (int multiplicity = 1; degree(b) >= 1; ++multiplicity) {
        const Poly e = trimmed([&] {
            Poly diff = c;
            const Poly db = derivative(b);
            diff.resize(std::max(diff.size(), db.size()));
            for (std::size_t i = 0; i < db.size(); ++i) diff[i] -= db[i];
            return diff;
        }());
        const Poly factor = e.empty() ? monic(b) : gcd(b, e);
        if (multiplicity % 2 == 1 && realRoots(factor) > 0) return true;
        b = divided(b, factor).first;
        c = e.empty() ? Poly{} : divided(e, factor).first;
    }
    return false;
}

Poly polynomial(std::initializer_list<mpz_class> coefficients) {
    Poly p;
    for (const mpz_class& c : coefficients) p.emplace_back(c);
    return trimmed(p);
}

Poly product(const Poly& a, const Poly& b) {
    if (a.empty() || b.empty()) return {};
    Poly p(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) p[i + j] += a[i] * b[j];
    return trimmed(p);
}

Poly difference(Poly a, const Poly& b) {
    a.resize(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < b.size(); ++i) a[i] -= b[i];
    return trimmed(a);
}

mpz_class big(int64_t v) { return mpz_class(static_cast<long>(v)); }

// The sign for a point with y != 0. The circle (x - X)^2 + (y - Y)^2 = w^2/4
// and the ellipse b^2 x^2 + a^2 y^2 = a^2 b^2 meet where, with y^2 taken from
// the ellipse, 2 a^2 Y y = G(x) = (a^2 - b^2) x^2 - 2 a^2 X x + a^2 (X^2 + Y^2
// + b^2 - w^2/4). Squared, with y^2 from the ellipse once more:
// R(x) = G(x)^2 - 4 a^2 b^2 Y^2 (a^2 - x^2) = 0. Each real root x of R gives
// the one common point (x, G(x) / (2 a^2 Y)), which R = 0 puts on both
// curves (it forces x^2 <= a^2), and the point's multiplicity as a root is
// how the curves meet there. Scaled by 4 (16 for R) to stay in integers.
int sideOffAxis(int64_t x, int64_t y, int64_t rx, int64_t ry, int64_t w) {
    const mpz_class X = big(x), Y = big(y), a = big(rx), b = big(ry), W = big(w);
    const mpz_class a2 = a * a, b2 = b * b;
    const Poly g4 = polynomial({a2 * (4 * X * X + 4 * Y * Y + 4 * b2 - W * W), -8 * a2 * X, 4 * (a2 - b2)});
    const Poly across = polynomial({64 * a2 * b2 * Y * Y * a2, 0, -64 * a2 * b2 * Y * Y});
    const Poly r = difference(product(g4, g4), across);
    if (hasOddRealRoot(r)) return -1;  // the circle crosses E: part of E lies inside it
    // Only touches, or no common point: E lies on one side of the circle, as
    // a point of E off it shows. Of the four on the axes at most two touch,
    // the common points having distinct x.
    const std::pair<int64_t, int64_t> onE[] = {{rx, 0}, {-rx, 0}, {0, ry}, {0, -ry}};
    for (const auto& [qx, qy] : onE) {
        const mpz_class dx = big(qx) - X, dy = big(qy) - Y;
        const mpz_class twice = 4 * (dx * dx + dy * dy) - W * W;  // 4 |q - p|^2 - w^2
        if (twice != 0) return twice < 0 ? -1 : (realRoots(r) > 0 ? 0 : 1);
    }
    return 0;  // unreachable: two of the four are off the circle
}

// Newton's method for the largest root of F(v) = (a X / (a^2 + v))^2 +
// (b Y / (b^2 + v))^2 - 1, convex and falling on v > -min(a, b)^2, from a
// point left of it, where each step stays left of it (X, Y > 0); the
// nearest point of E is (a^2 X / (a^2 + v), b^2 Y / (b^2 + v)).
double distanceOffAxis(double X, double Y, double a, double b) {
    double v = std::max(a * X - a * a, b * Y - b * b);  // F(v) >= 0 there
    for (int i = 0; i < 200; ++i) {
        const double u = a * X / (a * a + v), t = b * Y / (b * b + v);
        const double f = u * u + t * t - 1;
        const double slope = -2 * (u * u / (a * a + v) + t * t / (b * b + v));
        const double step = -f / slope;
        v += step;
        if (!(std::fabs(step) > 1e-16 * (std::fabs(v) + a * b))) break;
    }
    return std::hypot(X - a * a * X / (a * a + v), Y - b * b * Y / (b * b + v));
}

// On the x axis, a point x >= 0 of a wide ellipse (a > b) inside the
// evolute's reach (a x < a^2 - b^2) is nearest to two points off the axis:
// d^2 = b^2 (1 - x^2 / (a^2 - b^2)); elsewhere to the vertex (a, 0).
double distanceOnXAxis(double x, double a, double b) {
    if (a > b && a * x < a * a - b * b) return b * std::sqrt(1 - x * x / (a * a - b * b));
    return std::fabs(a - x);
}

}  // namespace

int ellipsePenSide(int64_t x, int64_t y, int64_t rx, int64_t ry, int64_t w) {
    if (y != 0) return sideOffAxis(x, y, rx, ry, w);
    if (x != 0) return sideOffAxis(y, x, ry, rx, w);  // the same, axes swapped
    const int64_t twice = 2 * std::min(rx, ry) - w;   // the centre: the minor radius away
    return twice < 0 ? -1 : twice > 0 ? 1 : 0;
}

bool withinEllipsePen(int64_t x, int64_t y, int64_t rx, int64_t ry, int64_t w) {
    constexpr int64_t kQuick = int64_t{1} << 20;
    const int64_t ax = std::abs(x), ay = std::abs(y);
    if (std::max({ax, ay, rx, ry, w}) <= kQuick) {
        const double X = static_cast<double>(ax), Y = static_cast<double>(ay);
        const double a = static_cast<double>(rx), b = static_cast<double>(ry), h = static_cast<double>(w) / 2;
        // The point lies on the ellipse scaled by k, which is at least
        // |k - 1| min(a, b) and at most |k - 1| max(a, b) from E.
        const double k = std::hypot(X / a, Y / b), apart = std::fabs(k - 1);
        if (apart * std::min(a, b) > h + 0x1p-20) return false;
        if (apart * std::max(a, b) < h - 0x1p-20) return true;
        const double d = ay == 0   ? distanceOnXAxis(X, a, b)
                         : ax == 0 ? distanceOnXAxis(Y, b, a)
                                   : distanceOffAxis(X, Y, a, b);
        const double off = d - h;
        if (std::fabs(off) > 0x1p-20) return off < 0;
    }
    return ellipsePenSide(x, y, rx, ry, w) <= 0;
}

}  // namespace scn::test
