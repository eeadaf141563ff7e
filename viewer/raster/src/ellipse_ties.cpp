// Wide ellipse ties: whether a pixel lies within w/2 of an ellipse, exactly, by a Sturm sequence in GMP's integers.
#include <gmpxx.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "ellipse_reach_p.h"

namespace scn::raster_detail {
namespace {

// A polynomial with integer coefficients, the constant first, without a
// zero leading coefficient (the zero polynomial is empty).
using Poly = std::vector<mpz_class>;

void trim(Poly& p) {
    while (!p.empty() && p.back() == 0) p.pop_back();
}

int degree(const Poly& p) { return static_cast<int>(p.size()) - 1; }

Poly derivative(const Poly& p) {
    Poly d;
    for (std::size_t i = 1; i < p.size(); ++i) d.push_back(p[i] * static_cast<unsigned long>(i));
    trim(d);
    return d;
}

// p divided by the gcd of its coefficients, a positive factor that leaves
// every sign in the sequence as it was and keeps the integers small.
void removeContent(Poly& p) {
    mpz_class g = 0;
    for (const mpz_class& c : p) g = gcd(g, c);
    if (g > 1)
        for (mpz_class& c : p) mpz_divexact(c.get_mpz_t(), c.get_mpz_t(), g.get_mpz_t());
}

// The next polynomial of a Sturm sequence after a and b: minus the remainder
// of a by b, times a positive factor. The pseudo-remainder multiplies a by
// lc(b) before each of its k steps, so it is lc(b)^k times the remainder.
Poly nextInSequence(Poly r, const Poly& b) {
    const mpz_class& lead = b.back();
    int steps = 0;
    while (!r.empty() && degree(r) >= degree(b)) {
        const mpz_class top = r.back();
        const auto shift = static_cast<std::size_t>(degree(r) - degree(b));
        for (mpz_class& c : r) c *= lead;
        for (std::size_t i = 0; i < b.size(); ++i) r[i + shift] -= top * b[i];
        trim(r);
        ++steps;
    }
    const bool positiveFactor = lead > 0 || steps % 2 == 0;
    if (positiveFactor)
        for (mpz_class& c : r) c = -c;
    removeContent(r);
    return r;
}

// The number of distinct real roots of p, deg p >= 1 (Sturm's theorem):
// the sequence's sign changes at minus infinity less those at plus infinity.
int realRoots(const Poly& p) {
    std::vector<Poly> sequence{p, derivative(p)};
    removeContent(sequence.back());
    while (true) {
        Poly next = nextInSequence(sequence[sequence.size() - 2], sequence.back());
        if (next.empty()) break;
        sequence.push_back(std::move(next));
    }
    auto changes = [&](bool minusInfinity) {
        int count = 0, last = 0;
        for (const Poly& s : sequence) {
            const int sign = sgn(s.back()) * (minusInfinity && degree(s) % 2 == 1 ? -1 : 1);
            if (last != 0 && sign != last) ++count;
            last = sign;
        }
        return count;
    };
    return changes(true) - changes(false);
}

mpz_class big(std::int64_t v) { return mpz_class(static_cast<long>(v)); }

}  // namespace

// E is (a (1 - s^2), 2 b s) / (1 + s^2) for real s, and (-a, 0) as s goes
// to infinity. The pixel p = (x, y) is within w/2 of E where
// 4 |q(s) - p|^2 (1 + s^2)^2 - w^2 (1 + s^2)^2 <= 0, a quartic P(s):
//   s^4: 4 (a + x)^2 + 4 y^2 - w^2        s^3 and s: -16 b y
//   s^2: -8 (a^2 - x^2) + 16 b^2 + 8 y^2 - 2 w^2
//   s^0: 4 (a - x)^2 + 4 y^2 - w^2.
// Its leading coefficient is P's value at infinity: where it is <= 0,
// (-a, 0) is within w/2. Otherwise P is positive at both infinities, and
// <= 0 somewhere exactly when it has a real root.
bool withinPenExactly(std::int64_t x, std::int64_t y, std::int64_t a, std::int64_t b, std::int64_t w) {
    const mpz_class X = big(x), Y = big(y), A = big(a), B = big(b), W = big(w);
    const mpz_class w2 = W * W, y2 = 4 * Y * Y;
    Poly p{4 * (A - X) * (A - X) + y2 - w2, -16 * B * Y, -8 * (A * A - X * X) + 16 * B * B + 2 * y2 - 2 * w2,
           -16 * B * Y, 4 * (A + X) * (A + X) + y2 - w2};
    if (p.back() <= 0) return true;
    trim(p);
    return realRoots(p) > 0;
}

}  // namespace scn::raster_detail
