// Test support: the raster's pixel rules evaluated pixel by pixel, in exact 128-bit arithmetic where it fits.
#include "support/reference_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <utility>
#include <vector>

namespace scn::test {
namespace {

using std::int64_t;
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

Int128 floorDiv(Int128 a, Int128 b) {
    const Int128 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

Int128 squared(Int128 v) { return v * v; }

// Swaps the ends so that the thin line's first end comes first: the smaller
// x when it steps along x (returned true), else the smaller y.
bool orderFirstEndFirst(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) {
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return alongX;
}

}  // namespace

void referenceLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Color color, std::uint16_t dash) {
    auto drawn = [&](int64_t k) { return (dash >> (15 - k % 16)) & 1; };
    const bool alongX = orderFirstEndFirst(x1, y1, x2, y2);
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    if (dx == 0 && dy == 0) {
        if (drawn(0)) canvas.set(x1, y1, color);
        return;
    }
    if (alongX) {
        for (int64_t x = 0; x < canvas.width(); ++x) {
            const int64_t k = x - x1;
            if (k < 0 || k > dx || !drawn(k)) continue;
            const Int128 y = y1 + floorDiv(Int128{2} * k * dy + dx, Int128{2} * dx);
            if (y >= 0 && y < canvas.height()) canvas.set(x, static_cast<int64_t>(y), color);
        }
    } else {
        for (int64_t y = 0; y < canvas.height(); ++y) {
            const int64_t k = y - y1;
            if (k < 0 || k > dy || !drawn(k)) continue;
            const Int128 x = x1 + floorDiv(Int128{2} * k * dx + dy, Int128{2} * dy);
            if (x >= 0 && x < canvas.width()) canvas.set(static_cast<int64_t>(x), y, color);
        }
    }
}

bool withinCapsule(int64_t px, int64_t py, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w) {
    const Int128 dx = x2 - x1, dy = y2 - y1, ux = px - x1, uy = py - y1;
    const Int128 w2 = Int128{w} * w;
    const Int128 len2 = dx * dx + dy * dy;
    const Int128 dot = ux * dx + uy * dy;
    if (len2 == 0 || dot <= 0) return 4 * (ux * ux + uy * uy) <= w2;
    if (dot >= len2) return 4 * (squared(px - x2) + squared(py - y2)) <= w2;
    return 4 * squared(ux * dy - uy * dx) <= w2 * len2;
}

void referenceWideLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w, Color color) {
    for (int64_t y = 0; y < canvas.height(); ++y)
        for (int64_t x = 0; x < canvas.width(); ++x)
            if (withinCapsule(x, y, x1, y1, x2, y2, w)) canvas.set(x, y, color);
}

void referenceWideDashedLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w,
                             std::uint16_t dash, Color color) {
    const bool alongX = orderFirstEndFirst(x1, y1, x2, y2);
    const int64_t a1 = alongX ? x1 : y1, b1 = alongX ? y1 : x1;
    const int64_t da = alongX ? x2 - x1 : y2 - y1;
    const int64_t db = alongX ? y2 - y1 : x2 - x1;
    auto drawn = [&](int64_t k) { return ((dash >> (15 - k % 16)) & 1) != 0; };
    if (da == 0) {
        if (drawn(0)) referenceWideLine(canvas, x1, y1, x1, y1, w, color);
        return;
    }
    // Each run's part of the segment, its ends at major coordinates m / 2
    // from the first end: all coordinates times 2 da, where they are integers.
    struct Part {
        int64_t m0, m1;
    };
    std::vector<Part> parts;
    for (int64_t k = 0; k <= da; ++k) {
        if (!drawn(k)) continue;
        const int64_t m0 = std::max<int64_t>(0, 2 * k - 1), m1 = std::min(2 * da, 2 * k + 1);
        if (k > 0 && drawn(k - 1)) parts.back().m1 = m1;
        else parts.push_back({m0, m1});
    }
    auto at = [&](int64_t m) { return std::pair<int64_t, int64_t>{2 * da * a1 + m * da, 2 * da * b1 + m * db}; };
    for (int64_t y = 0; y < canvas.height(); ++y)
        for (int64_t x = 0; x < canvas.width(); ++x) {
            const int64_t pa = 2 * da * (alongX ? x : y), pb = 2 * da * (alongX ? y : x);
            if (std::any_of(parts.begin(), parts.end(), [&](const Part& part) {
                    const auto [qa, qb] = at(part.m0);
                    const auto [ra, rb] = at(part.m1);
                    return withinCapsule(pa, pb, qa, qb, ra, rb, 2 * da * w);
                }))
                canvas.set(x, y, color);
        }
}

long double capsuleDistance(int64_t px, int64_t py, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    using L = long double;
    const L dx = L(x2) - L(x1), dy = L(y2) - L(y1), ux = L(px) - L(x1), uy = L(py) - L(y1);
    const L len2 = dx * dx + dy * dy;
    const L t = len2 == 0 ? 0 : std::clamp((ux * dx + uy * dy) / len2, L(0), L(1));
    return std::hypot(ux - t * dx, uy - t * dy);
}

bool inDigitalDisc(int64_t x, int64_t y, int64_t r) { return squared(x) + squared(y) <= squared(r) + r; }

bool onThinCircle(int64_t x, int64_t y, int64_t r) {
    return inDigitalDisc(x, y, r) && (!inDigitalDisc(x + 1, y, r) || !inDigitalDisc(x - 1, y, r) ||
                                      !inDigitalDisc(x, y + 1, r) || !inDigitalDisc(x, y - 1, r));
}

bool onCircleBand(int64_t x, int64_t y, int64_t r, int64_t w) {
    const Int128 d4 = 4 * (squared(x) + squared(y));
    const Int128 inner = 2 * Int128{r} - w;
    const Int128 outer = 2 * Int128{r} + w;
    return d4 <= outer * outer && (inner <= 0 || d4 >= inner * inner);
}

bool onCircle(int64_t x, int64_t y, int64_t r, int64_t w) {
    return w <= 1 ? onThinCircle(x, y, r) : onCircleBand(x, y, r, w);
}

bool inDigitalEllipse(int64_t x, int64_t y, int64_t rx, int64_t ry) {
    const Int128 a = 2 * Int128{rx} + 1, b = 2 * Int128{ry} + 1;
    return 4 * squared(x) * b * b + 4 * squared(y) * a * a <= a * a * b * b;
}

bool onThinEllipse(int64_t x, int64_t y, int64_t rx, int64_t ry) {
    auto in = [&](int64_t px, int64_t py) { return inDigitalEllipse(px, py, rx, ry); };
    return in(x, y) && (!in(x + 1, y) || !in(x - 1, y) || !in(x, y + 1) || !in(x, y - 1));
}

bool inSweep(int64_t x, int64_t y, double a1, double sweep) {
    if (x == 0 && y == 0) return true;
    const double theta = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180 / M_PI;
    const double rel = std::fmod(theta - a1 + 720.0, 360.0);
    return rel <= sweep + 1e-9 || rel >= 360 - 1e-9;
}

Sweep sweepOf(int64_t deg1, int64_t deg2) {
    const int64_t a1 = (deg1 % 360 + 360) % 360, a2 = (deg2 % 360 + 360) % 360;
    return {Int128{deg2} - deg1 >= 360, a1, a2, (a2 - a1 + 360) % 360};
}

bool inSweep(const Sweep& sweep, int64_t x, int64_t y) {
    return sweep.whole ||
           (sweep.degrees != 0 && inSweep(x, -y, static_cast<double>(sweep.a1), static_cast<double>(sweep.degrees)));
}

// sqrt(n / d) rounded half up, for a root below 2^30: the k with
// (2k - 1)^2 d <= 4n < (2k + 1)^2 d, searched from a guess.
int64_t roundedRoot(UInt128 n, UInt128 d, int64_t guess) {
    auto odd2 = [](int64_t k) { return static_cast<UInt128>(2 * k + 1) * static_cast<UInt128>(2 * k + 1); };
    int64_t k = std::max<int64_t>(guess, 0);
    while (k > 0 && odd2(k - 1) * d > 4 * n) --k;
    while (odd2(k) * d <= 4 * n) ++k;
    return k;
}

std::pair<int64_t, int64_t> arcEndPixel(int64_t degrees, int64_t rx, int64_t ry) {
    // cos and sin are rational only at 0, +-1/2 and +-1 (Niven): exact there,
    // in double elsewhere. An ellipse's end has rational squares only where
    // cos^2 is (multiples of 30 and 45 degrees); only at 30's can it be a tie
    // (rx 9, ry 3 at 30 degrees: x = 4.5), so those are rounded in integers.
    auto exact = [](double v) {
        for (const double q : {-1.0, -0.5, 0.0, 0.5, 1.0})
            if (std::fabs(v - q) < 1e-12) return q;
        return v;
    };
    const double dx = exact(std::cos(degrees * M_PI / 180)), dy = exact(std::sin(degrees * M_PI / 180));  // y up
    const double a = static_cast<double>(rx), b = static_cast<double>(ry);
    double t = 0;
    if (rx == ry) t = a;
    else if (rx > 0 && ry > 0) t = 1 / std::sqrt(dx * dx / (a * a) + dy * dy / (b * b));
    else if (rx == 0 && dx == 0) t = b;
    else if (ry == 0 && dy == 0) t = a;
    if (rx != ry && rx > 0 && ry > 0 && degrees % 30 == 0 && degrees % 90 != 0) {
        const UInt128 a2 = static_cast<UInt128>(rx * rx), b2 = static_cast<UInt128>(ry * ry);
        const UInt128 c4 = std::fabs(dx) == 0.5 ? 1 : 3, s4 = 4 - c4;  // 4 cos^2, 4 sin^2
        const UInt128 d = b2 * c4 + a2 * s4;
        const int64_t x = roundedRoot(a2 * b2 * c4, d, std::llround(std::fabs(t * dx)));
        const int64_t y = roundedRoot(a2 * b2 * s4, d, std::llround(std::fabs(t * dy)));
        return {dx < 0 ? -x : x, dy < 0 ? y : -y};
    }
    return {std::llround(t * dx), -std::llround(t * dy)};
}

bool onRoundEnd(int64_t x, int64_t y, int64_t a1, int64_t a2, int64_t rx, int64_t ry, int64_t w) {
    for (const int64_t a : {a1, a2}) {
        const auto [ex, ey] = arcEndPixel(a, rx, ry);
        if (4 * (squared(x - ex) + squared(y - ey)) <= Int128{w} * w) return true;
    }
    return false;
}

int64_t referenceFloodFill(Canvas& canvas, int64_t x, int64_t y, Color target, Color replacement) {
    if (!canvas.contains(x, y) || canvas.get(x, y) != target || target == replacement) return 0;
    int64_t painted = 0;
    std::queue<std::pair<int64_t, int64_t>> open;
    canvas.set(x, y, replacement);
    open.emplace(x, y);
    while (!open.empty()) {
        const auto [px, py] = open.front();
        open.pop();
        ++painted;
        const std::pair<int64_t, int64_t> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
        for (const auto& [nx, ny] : next) {
            if (canvas.contains(nx, ny) && canvas.get(nx, ny) == target) {
                canvas.set(nx, ny, replacement);
                open.emplace(nx, ny);
            }
        }
    }
    return painted;
}

}  // namespace scn::test
