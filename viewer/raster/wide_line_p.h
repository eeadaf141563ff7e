// The wide pen's line: a capsule painted row by row.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/row_spans_p.h"
#include "raster/wide_math_p.h"

namespace scn::raster_detail {

// A span of Word integers; empty when lo > hi.
template <class Word>
struct WordSpan {
    Word lo = 1;
    Word hi = 0;
    bool empty() const { return lo > hi; }
};
using WideSpan = WordSpan<Int128>;

// Paints x0..x1 of row y, however far outside the canvas the ends lie.
void paintClamped(Canvas& canvas, Int128 x0, Int128 x1, std::int64_t y, Color color);

// The capsule of pixels within w/2 of the segment from (x1, y1) to (x2, y2):
// per row, the union of the chords of the two end discs and of the band
// between them. The capsule is convex, so that union is one span.
//
// Word holds the exact arithmetic. Int128 does for any segment within int32
// and any pen (w^2 |d|^2 < 2^62 * 2^65), also for ends up to 2^32 out when
// the segment is at most 2^32 long. int64_t does for a short segment, each
// difference of its ends within 2^16, at a row within 2^31 of its ends, as
// the dashes of a line are; it saves the 128-bit divisions.
template <class Word>
class BasicCapsule {
public:
    BasicCapsule(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t w)
        : x1_(x1), y1_(y1), x2_(x2), y2_(y2), w_(w), diameter2_(Word{w} * w), dx_(x2 - x1), dy_(y2 - y1),
          length2_(Word{dx_} * dx_ + Word{dy_} * dy_),
          // Band pixels have |cross(d, p - a)| <= (w/2)|d|, i.e. at most `across`.
          across_(static_cast<Word>(
              isqrt(static_cast<UInt128>(diameter2_) * static_cast<UInt128>(length2_) / 4))) {}

    // The rows the capsule may reach, top to bottom, with no canvas to clip them.
    Span reach() const { return {std::min(y1_, y2_) - w_ / 2, std::max(y1_, y2_) + w_ / 2}; }

    // The rows the capsule may reach on a canvas `height` rows high.
    Span rows(std::int64_t height) const { return onAxis(reach().lo, reach().hi, height); }

    // The smallest span holding the pieces that meet row y.
    WordSpan<Word> row(std::int64_t y) const {
        WordSpan<Word> all{kUnbounded, -kUnbounded};
        auto unite = [&](WordSpan<Word> s) {
            if (s.empty()) return;
            all.lo = std::min(all.lo, s.lo);
            all.hi = std::max(all.hi, s.hi);
        };
        unite(endDisc(x1_, y - y1_));
        unite(endDisc(x2_, y - y2_));
        unite(band(y));
        return all;
    }

private:
    // Stands for "no limit": beyond any coordinate the words meet.
    static constexpr Word kUnbounded = Word{1} << (sizeof(Word) * 8 - 28);

    // The integers u with lo <= c * u <= hi.
    static WordSpan<Word> solveLinear(Word c, Word lo, Word hi) {
        if (c == 0) return (lo <= 0 && hi >= 0) ? WordSpan<Word>{-kUnbounded, kUnbounded} : WordSpan<Word>{};
        if (c > 0) return {ceilDiv(lo, c), floorDiv(hi, c)};
        return {ceilDiv(hi, c), floorDiv(lo, c)};
    }

    // The chord, at offset v from its centre row, of the disc around an end at column ex.
    WordSpan<Word> endDisc(std::int64_t ex, std::int64_t v) const {
        const Word rest = diameter2_ - 4 * Word{v} * v;
        if (rest < 0) return {};
        const auto h = static_cast<Word>(isqrt(static_cast<UInt128>(rest / 4)));
        return {Word{ex} - h, Word{ex} + h};
    }

    // Row y of the band: 0 <= dot(d, p - a) <= |d|^2 and |cross(d, p - a)| <= across.
    WordSpan<Word> band(std::int64_t y) const {
        if (length2_ == 0) return {};
        const Word v = y - y1_;  // relative to (x1, y1); u = x - x1
        const WordSpan<Word> along = solveLinear(dx_, -v * dy_, length2_ - v * dy_);
        const WordSpan<Word> side = solveLinear(dy_, v * dx_ - across_, v * dx_ + across_);
        return {x1_ + std::max(along.lo, side.lo), x1_ + std::min(along.hi, side.hi)};
    }

    std::int64_t x1_, y1_, x2_, y2_;
    std::int64_t w_;
    Word diameter2_;
    std::int64_t dx_, dy_;
    Word length2_;
    Word across_;
};
using Capsule = BasicCapsule<Int128>;

// The pixels within w/2 of the segment (a capsule: round ends), for a pen
// width >= 2 and coordinates within int32 (wide_line.cpp). fillEllipse draws
// the outline of an ellipse with a zero radius through it too.
void drawWideLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  const Pen& pen);

}  // namespace scn::raster_detail
