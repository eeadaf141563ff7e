// Lines: the thin line's error-term steps, clipped by bisection or, with both ends on the canvas, unclipped.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "raster/raster.h"
#include "raster/wide_line_p.h"
#include "raster/wide_math_p.h"

namespace scn {
namespace {

using raster_detail::Int128;
using std::int64_t;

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
        const Wide q = raster_detail::floorDivPositive(n, twoDa);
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
    using raster_detail::firstWhere;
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
// remainder is da, mirrored da - 1). Line.WholeOnCanvasMatchesTheClippedPath
// pins it to the clipped path. Kept out of line so that drawLine's entry does
// not pay the general path's register saves.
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

// A thin line through the clip: ordered along its major axis, then stepped.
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

}  // namespace

void drawLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    using raster_detail::fitsInt32;
    if (pen.width <= 1 && canvas.contains(x1, y1) && canvas.contains(x2, y2)) {
        drawLineWithin(canvas, x1, y1, x2, y2, pen.color);
        return;
    }
    if (!fitsInt32(x1) || !fitsInt32(y1) || !fitsInt32(x2) || !fitsInt32(y2)) return;
    if (pen.width <= 1) drawThinLine(canvas, x1, y1, x2, y2, pen.color);
    else raster_detail::drawWideLine(canvas, x1, y1, x2, y2, pen);
}

}  // namespace scn
