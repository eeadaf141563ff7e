// Wide lines: per canvas row, the one span of the capsule around the segment, in exact 128-bit arithmetic.
#include "raster/wide_line_p.h"

#include <algorithm>
#include <cstdint>

#include "raster/row_spans_p.h"
#include "raster/wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// The integers u with lo <= c * u <= hi.
WideSpan solveLinear(Int128 c, Int128 lo, Int128 hi) {
    if (c == 0) return (lo <= 0 && hi >= 0) ? WideSpan{-kUnbounded, kUnbounded} : WideSpan{};
    if (c > 0) return {ceilDiv(lo, c), floorDiv(hi, c)};
    return {ceilDiv(hi, c), floorDiv(lo, c)};
}

}  // namespace

void paintClamped(Canvas& canvas, Int128 x0, Int128 x1, int64_t y, Color color) {
    const Int128 left = -1;
    const Int128 right = canvas.width();
    canvas.span(static_cast<int64_t>(std::clamp(x0, left, right)),
                static_cast<int64_t>(std::clamp(x1, left, right)), y, color);
}

Capsule::Capsule(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w)
    : x1_(x1), y1_(y1), x2_(x2), y2_(y2), w_(w), diameter2_(Int128{w} * w), dx_(x2 - x1), dy_(y2 - y1),
      length2_(Int128{dx_} * dx_ + Int128{dy_} * dy_),
      // Band pixels have |cross(d, p - a)| <= (w/2)|d|, i.e. at most `across`.
      // diameter2 * length2 < 2^62 * 2^65: it fits.
      across_(static_cast<Int128>(isqrt(static_cast<UInt128>(diameter2_) * static_cast<UInt128>(length2_) / 4))) {}

WideSpan Capsule::row(int64_t y) const {
    WideSpan all{kUnbounded, -kUnbounded};
    auto unite = [&](WideSpan s) {
        if (s.empty()) return;
        all.lo = std::min(all.lo, s.lo);
        all.hi = std::max(all.hi, s.hi);
    };
    unite(endDisc(x1_, y - y1_));
    unite(endDisc(x2_, y - y2_));
    unite(band(y));
    return all;
}

// The chord, at offset v from its centre row, of the disc around an end at column ex.
WideSpan Capsule::endDisc(int64_t ex, int64_t v) const {
    const int64_t h = halfChord(diameter2_, v);
    if (h < 0) return {};
    return {Int128{ex} - h, Int128{ex} + h};
}

// Row y of the band: 0 <= dot(d, p - a) <= |d|^2 and |cross(d, p - a)| <= across.
WideSpan Capsule::band(int64_t y) const {
    if (length2_ == 0) return {};
    const Int128 v = y - y1_;  // relative to (x1, y1); u = x - x1
    const WideSpan along = solveLinear(dx_, -v * dy_, length2_ - v * dy_);
    const WideSpan side = solveLinear(dy_, v * dx_ - across_, v * dx_ + across_);
    return {x1_ + std::max(along.lo, side.lo), x1_ + std::min(along.hi, side.hi)};
}

void drawWideLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    const Capsule capsule(x1, y1, x2, y2, pen.width);
    const Span rows = capsule.rows(canvas.height());
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        const WideSpan span = capsule.row(y);
        if (!span.empty()) paintClamped(canvas, span.lo, span.hi, y, pen.color);
    }
}

}  // namespace scn::raster_detail
