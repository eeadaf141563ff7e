// The thin line's steps: the error term from step to step, and the steps whose pixels lie in a box.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/canvas.h"

#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {

// A line along its major axis `a`, da > 0 steps, |db| <= da. Step k has the
// minor coordinate b1 + floor((2k*db + da) / (2da)); going from step to step
// that is the classic error term: `rem`, the remainder of that division,
// grows by 2|db| a step and carries one into the minor coordinate each time
// it reaches 2da. For db < 0 the remainder is kept mirrored (2da - 1 - rem),
// so both slopes step the same way and only the carry's sign differs.
struct LineSteps {
    std::int64_t da;
    std::int64_t db;

    struct State {
        std::int64_t minor;
        std::int64_t rem;  // in [0, 2da), mirrored when db < 0
    };

    // The state at step k, from the exact quotient: Wide must hold 2k*|db| + da.
    template <class Wide>
    State at(std::int64_t b1, std::int64_t k) const {
        const Wide twoDa = 2 * Wide{da};
        const Wide n = 2 * Wide{k} * db + da;
        const Wide q = floorDivPositive(n, twoDa);
        const auto rem = static_cast<std::int64_t>(n - q * twoDa);
        return {static_cast<std::int64_t>(b1 + q), db >= 0 ? rem : 2 * da - 1 - rem};
    }

    // Plots `count` steps from major coordinate a, starting in state s.
    template <class Plot>
    void walk(std::int64_t a, std::int64_t count, State s, Plot plot) const {
        const std::int64_t grow = 2 * std::abs(db);
        const std::int64_t wrap = 2 * da;
        const std::int64_t carry = db >= 0 ? 1 : -1;
        // Without a branch: over lines of many slopes the carries follow no
        // pattern a branch predictor could learn.
        for (const std::int64_t end = a + count; a < end; ++a) {
            plot(a, s.minor);
            s.rem += grow;  // grow <= wrap: one carry at most
            const std::int64_t carried = -static_cast<std::int64_t>(s.rem >= wrap);
            s.rem -= wrap & carried;
            s.minor += carry & carried;
        }
    }
};

// The steps k of a line from (a1, b1) whose pixel lies in 0 <= a < majorSize,
// 0 <= b < minorSize. The minor coordinate is monotone in k, so the first and
// last such step are found by bisection. Wide is the type the exact quotients
// need: 64 bits up to da < 2^30, where 2k*|db| + da < 2^62; 128 bits beyond.
template <class Wide>
Span stepsInBox(const LineSteps& line, std::int64_t a1, std::int64_t b1, std::int64_t majorSize,
                std::int64_t minorSize) {
    const std::int64_t lo = std::max<std::int64_t>(0, -a1);
    const std::int64_t hi = std::min<std::int64_t>(line.da, majorSize - 1 - a1);
    if (lo > hi) return {};
    auto minorAt = [&](std::int64_t k) { return line.at<Wide>(b1, k).minor; };
    const std::int64_t last = minorSize - 1;
    if (line.db >= 0)
        return {firstWhere(lo, hi, [&](std::int64_t k) { return minorAt(k) >= 0; }),
                firstWhere(lo, hi, [&](std::int64_t k) { return minorAt(k) > last; }) - 1};
    return {firstWhere(lo, hi, [&](std::int64_t k) { return minorAt(k) <= last; }),
            firstWhere(lo, hi, [&](std::int64_t k) { return minorAt(k) < 0; }) - 1};
}

// A line in its canonical order (raster.h): stepping along its major axis
// `a` from its first end (a1, b1), da >= 0 steps, |db| <= da. Step k's pixel
// is (x, y) = (a, b) along x, (b, a) along y.
struct OrderedLine {
    bool alongX;
    std::int64_t a1;
    std::int64_t b1;
    std::int64_t da;
    std::int64_t db;
};

inline OrderedLine ordered(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const bool swap = alongX ? x2 < x1 : y2 < y1;
    const std::int64_t fx = swap ? x2 : x1, fy = swap ? y2 : y1;
    const std::int64_t dx = swap ? x1 - x2 : x2 - x1, dy = swap ? y1 - y2 : y2 - y1;
    return alongX ? OrderedLine{true, fx, fy, dx, dy} : OrderedLine{false, fy, fx, dy, dx};
}

// The steps whose pixel lies within `margin` of a width x height canvas (on
// each axis), in the narrowest exact arithmetic. A line of one pixel (da = 0)
// has step 0 when that pixel does.
inline Span stepsNearCanvas(const OrderedLine& line, std::int64_t width, std::int64_t height, std::int64_t margin) {
    const std::int64_t majorSize = (line.alongX ? width : height) + 2 * margin;
    const std::int64_t minorSize = (line.alongX ? height : width) + 2 * margin;
    const std::int64_t a1 = line.a1 + margin, b1 = line.b1 + margin;
    if (line.da == 0) {
        const bool in = a1 >= 0 && a1 < majorSize && b1 >= 0 && b1 < minorSize;
        return in ? Span{0, 0} : Span{};
    }
    const LineSteps steps{line.da, line.db};
    if (line.da < (std::int64_t{1} << 30)) return stepsInBox<std::int64_t>(steps, a1, b1, majorSize, minorSize);
    return stepsInBox<Int128>(steps, a1, b1, majorSize, minorSize);
}

// r = ceil(2^47 / 2da) of walkWithin below, for 0 < da < 2^15: (n r) >> 47 is
// floor(n / 2da) for every n up to 2da^2 + da, the largest a step meets.
inline std::uint64_t stepReciprocal(std::int64_t da) {
    const auto twoDa = static_cast<std::uint64_t>(2 * da);
    return ((std::uint64_t{1} << 47) + twoDa - 1) / twoDa;
}

// Calls plot(k, pixel) for every step k of a line whose ends are both on the
// canvas, with a pointer to its pixel. Every pixel of such a line lies
// between its ends on both axes, so on the canvas too: that one check of the
// ends stands in for the canvas's clip on each pixel, and the steps need no
// bisection and no coordinates, only pointers into the pixels.
//
// Step k's minor offset is floor(n / 2da) for n = 2k|db| + da (db >= 0), and
// minus floor(n / 2da) for n = 2k|db| + da - 1 (db < 0, the mirror that
// LineSteps keeps its remainder in). It is taken as (n r) >> 47 with r = ceil(2^47 /
// 2da), exactly: r 2da = 2^47 + e with 0 <= e < 2da, so n r / 2^47 = n / 2da
// + n e / (2da 2^47), which stays below the next integer while n e < 2^47.
// A line on a canvas has da < kMaxSide = 2^15, so n <= 2da^2 + da and
// n e < 4 da^3 < 2^47, and n r < da 2^47 + 2^46 + 2^31 < 2^63. So each step
// is a multiply's product moved by a constant, with no carry to test: the
// error term's carry was a branch that over short lines of every slope
// followed no pattern a predictor learns (a miss every few steps, which cost
// more than the line's stores), and made as a mask, a chain of five steps
// from one pixel to the next.
template <class Plot>
void walkWithin(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Plot plot) {
    static_assert(kMaxSide <= (1 << 15), "the steps' reciprocal is exact for lines shorter than 2^15");
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x2 < x1 : y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const std::int64_t da = alongX ? x2 - x1 : y2 - y1;
    const std::int64_t db = alongX ? y2 - y1 : x2 - x1;
    const std::int64_t stride = canvas.stride();
    Color* major = canvas.row(static_cast<int>(y1)) + x1;
    if (da == 0) {
        plot(0, major);
        return;
    }
    const std::int64_t majorStride = alongX ? 1 : stride;
    const std::int64_t minorStride = (alongX ? stride : 1) * (db >= 0 ? 1 : -1);
    const std::uint64_t reciprocal = stepReciprocal(da);
    std::uint64_t scaled = static_cast<std::uint64_t>(db >= 0 ? da : da - 1) * reciprocal;
    const std::uint64_t step = static_cast<std::uint64_t>(2 * std::abs(db)) * reciprocal;
    for (std::int64_t k = 0; k <= da; ++k, major += majorStride, scaled += step)
        plot(k, major + static_cast<std::int64_t>(scaled >> 47) * minorStride);
}

// Calls plot(k, x, y) for the steps k in `steps`, the error term set up
// directly at the first; each axis has a walk of its own, so the steps do
// not ask which axis they are on.
template <class Plot>
void forSteps(const OrderedLine& line, Span steps, Plot plot) {
    if (steps.empty()) return;
    const std::int64_t a1 = line.a1;
    if (line.da == 0) {
        if (line.alongX) plot(0, a1, line.b1);
        else plot(0, line.b1, a1);
        return;
    }
    const LineSteps s{line.da, line.db};
    const LineSteps::State first =
        line.da < (std::int64_t{1} << 30) ? s.at<std::int64_t>(line.b1, steps.lo) : s.at<Int128>(line.b1, steps.lo);
    const std::int64_t count = steps.hi - steps.lo + 1;
    if (line.alongX) s.walk(a1 + steps.lo, count, first, [&](std::int64_t a, std::int64_t b) { plot(a - a1, a, b); });
    else s.walk(a1 + steps.lo, count, first, [&](std::int64_t a, std::int64_t b) { plot(a - a1, b, a); });
}

}  // namespace scn::raster_detail
