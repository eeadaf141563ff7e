// Lines for the raster's other files: past drawLine's checks, and the wide pen's capsule row by row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/canvas.h"
#include "raster/raster.h"

#include "floor_steps_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {

// drawLine without its int32 check, for a segment whose ends lie within
// 2^32 of the origin and at most 2^32 apart, such as a radius from a curve's
// centre to its arc's end (line.cpp).
void drawSegment(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);

// A solid thin line with both ends on the canvas (line.cpp), and one with a
// dash pattern other than kSolidDash (dash.cpp): the line's pixels walked
// without the clip, as drawLine walks them there.
void drawLineWithin(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, Color color);
void drawDashedWithin(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                      std::uint16_t dash, Color color);

// A line whose pen has a dash pattern other than kSolidDash, coordinates
// within int32 (dash.cpp).
void drawDashedLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);

struct OrderedLine;

// The same for a wide pen and a pattern with a set bit (wide_dash.cpp): the
// solid capsule's rows, each cut by the pattern, the dashes' pixels
// painted once each.
void drawWideDashed(Canvas& canvas, const OrderedLine& line, const Pen& pen);

// The capsule of pixels within w/2 of the segment from (x1, y1) to (x2, y2),
// row by row from row `first` down: per row, the union of the chords of the
// two end discs and of the band between them. The capsule is convex, so
// that union is one span. With u = x - x1 and v = y - y1 (the upper end
// first, so dy >= 0), a band pixel has 0 <= u dx + v dy <= |d|^2 and
// |u dy - v dx| <= across = floor(sqrt(w^2 |d|^2 / 4)): four bounds on u,
// each floor((c0 + c1 v) / d) for d = |dx| or dy, stepped without a division
// (FloorSteps). A level or upright segment bounds rows instead of u on one
// side. The discs' chords take an integer square root each.
//
// Word holds the exact arithmetic. Int128 does for any pen and any segment
// within 2^32 of the origin with |d|^2 <= 2^65 (w^2 |d|^2 < 2^127). int64_t
// does when |dx|, |dy| < 2^30: then over the rows the capsule reaches
// (-w/2 <= v <= dy + w/2, with w < 2^31) |c1 v| < 2^30 * 2^31, |d|^2 < 2^61
// and across < 2^30 * 2^30.5, so every numerator stays below 2^63, and
// x1 + u does too for |x1| <= 2^32.
template <class Word>
class CapsuleRows {
public:
    // Whether 64-bit words hold the capsule of a segment with these differences.
    static bool fits64(std::int64_t dx, std::int64_t dy) {
        constexpr std::int64_t kLimit = std::int64_t{1} << 30;
        return dx > -kLimit && dx < kLimit && dy > -kLimit && dy < kLimit;
    }

    // The rows the capsule may reach, top to bottom.
    static Span reach(std::int64_t y1, std::int64_t y2, std::int64_t w) {
        return {std::min(y1, y2) - w / 2, std::max(y1, y2) + w / 2};
    }

    // first: a row within reach().
    CapsuleRows(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t w,
                std::int64_t first) {
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        x1_ = x1;
        x2_ = x2;
        y1_ = y1;
        dy_ = y2 - y1;
        radius_ = w / 2;
        lim_ = w * w / 4;  // w < 2^31: w^2 < 2^62
        v_ = first - y1;
        const Word dx = x2 - x1;
        const Word dy = dy_;
        const Word length2 = dx * dx + dy * dy;
        dot_ = length2 == 0;
        if (dot_) return;  // one disc, no band
        bandFrom_ = INT64_MIN;
        bandTo_ = INT64_MAX;
        const UInt128 squares = static_cast<UInt128>(Word{w} * w) * static_cast<UInt128>(length2);
        const auto across = static_cast<Word>(isqrt(squares / 4));
        startAlong(dx, dy, length2);
        if (dx == 0) {
            bandFrom_ = 0;  // 0 <= v dy <= dy^2
            bandTo_ = dy_;
        }
        // A middle row's slab lies between the perpendiculars through the
        // ends, which holds for m <= v <= dy - m (m below); see middle().
        const Word adx = dx < 0 ? -dx : dx;
        middleFrom_ = static_cast<std::int64_t>(ceilDiv(static_cast<Int128>(across) * adx, Int128{length2}));
        middleTo_ = dy_ - middleFrom_;
        along_ = {dx, dy, length2};
        if (dy > 0) {
            sideLo_ = {dy - 1 - across, dx, dy, v_};
            sideHi_ = {across, dx, dy, v_};
        } else {
            sideLo_ = {-kUnbounded, 0, 1, 0};
            sideHi_ = {kUnbounded, 0, 1, 0};
            const auto rows = static_cast<std::int64_t>(across / (dx < 0 ? -dx : dx));  // |v dx| <= across
            bandFrom_ = -rows;
            bandTo_ = rows;
        }
    }

    // The current row's span; empty when it misses the capsule.
    WordSpan<Word> span() const {
        WordSpan<Word> all{kUnbounded, -kUnbounded};
        if (v_ >= bandFrom_ && v_ <= bandTo_) {
            const Word lo = std::max(alongLo_.value(), sideLo_.value());
            const Word hi = std::min(alongHi_.value(), sideHi_.value());
            if (lo <= hi) all = {x1_ + lo, x1_ + hi};
        }
        uniteDisc(all, x1_, v_);
        if (!dot_) uniteDisc(all, x2_, v_ - dy_);
        return all;
    }

    // On to the next row down.
    void next() {
        ++v_;
        alongLo_.next();
        alongHi_.next();
        sideLo_.next();
        sideHi_.next();
    }

    // The middle rows, as y: those where the slab between the two lines
    // w/2 from the segment lies between the perpendiculars through its ends.
    // The slab's part of row y is (v dx -+ across) / dy and the part between
    // the perpendiculars (-v dy .. |d|^2 - v dy) / dx (for dx > 0; mirrored
    // for dx < 0), so the first lies in the second exactly when
    // v |d|^2 >= across |dx| and v |d|^2 <= dy |d|^2 - across |dx|, rounding
    // only strengthening that for the integer bounds. A disc's pixel there is
    // within w/2 of the segment's line, so in the slab, so in the band: a
    // middle row is the slab's part alone.
    Span middle() const { return {y1_ + middleFrom_, y1_ + middleTo_}; }

    // In a middle row: its span, then on to the next row, stepping only the
    // slab's bounds. resumeAfterMiddle() starts the others again.
    WordSpan<Word> middleSpan() const { return {x1_ + sideLo_.value(), x1_ + sideHi_.value()}; }
    void nextInMiddle() {
        ++v_;
        sideLo_.next();
        sideHi_.next();
    }
    void resumeAfterMiddle() { startAlong(along_.dx, along_.dy, along_.length2); }

private:
    // The bounds between the perpendiculars, at the current row.
    void startAlong(Word dx, Word dy, Word length2) {
        if (dx > 0) {
            alongLo_ = {dx - 1, -dy, dx, v_};
            alongHi_ = {length2, -dy, dx, v_};
        } else if (dx < 0) {
            alongLo_ = {-dx - 1 - length2, dy, -dx, v_};
            alongHi_ = {0, dy, -dx, v_};
        } else {
            alongLo_ = {-kUnbounded, 0, 1, 0};
            alongHi_ = {kUnbounded, 0, 1, 0};
        }
    }

    // Beyond any coordinate the words meet.
    static constexpr Word kUnbounded = Word{1} << (sizeof(Word) * 8 - 2);

    // Adds the chord, at offset v from its centre row, of the disc around an
    // end at column ex: the largest h with h^2 + v^2 <= floor(w^2 / 4).
    void uniteDisc(WordSpan<Word>& all, std::int64_t ex, std::int64_t v) const {
        if (v < -radius_ || v > radius_) return;
        const std::int64_t rest = lim_ - v * v;  // |v| <= w/2 < 2^30
        if (rest < 0) return;
        const auto h = static_cast<std::int64_t>(isqrtSmall(static_cast<std::uint64_t>(rest)));
        all.lo = std::min(all.lo, Word{ex} - h);
        all.hi = std::max(all.hi, Word{ex} + h);
    }

    struct Difference {
        Word dx = 0, dy = 0, length2 = 0;
    };

    std::int64_t x1_ = 0, x2_ = 0;
    std::int64_t y1_ = 0;
    std::int64_t dy_ = 0;
    Difference along_;
    // The middle rows, as v; none for a dot.
    std::int64_t middleFrom_ = 1;
    std::int64_t middleTo_ = 0;
    std::int64_t radius_ = 0;
    std::int64_t lim_ = 0;
    std::int64_t v_ = 0;
    bool dot_ = false;
    // The rows (as v) where the band may lie: none for a dot, all of them
    // unless the segment is level or upright.
    std::int64_t bandFrom_ = 1;
    std::int64_t bandTo_ = 0;
    FloorSteps<Word> alongLo_, alongHi_, sideLo_, sideHi_;
};

// Calls paint(y, lo, hi) for each canvas row y that the capsule of the
// segment with a pen of width w meets, lo..hi its span cut to the columns
// -1 .. width (the canvas's and one past each side), in the narrowest words
// that hold it. The ends lie within 2^32 of the origin, |d|^2 <= 2^65.
template <class Paint>
void forCapsuleRows(const Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                    std::int64_t w, Paint paint) {
    auto rowsIn = [&]<class Word>(CapsuleRows<Word>* /*word*/) {
        const Span reach = CapsuleRows<Word>::reach(y1, y2, w);
        const Span rows = onAxis(reach.lo, reach.hi, canvas.height());
        if (rows.empty()) return;
        CapsuleRows<Word> capsule(x1, y1, x2, y2, w, rows.lo);
        auto paintSpan = [&](std::int64_t y, WordSpan<Word> span) {
            if (span.empty()) return;
            if constexpr (sizeof(Word) == sizeof(std::int64_t)) {
                paint(y, span.lo, span.hi);
            } else {
                const Word left = -1;
                const Word right = canvas.width();
                paint(y, static_cast<std::int64_t>(std::clamp(span.lo, left, right)),
                      static_cast<std::int64_t>(std::clamp(span.hi, left, right)));
            }
        };
        const Span middle = intersect(capsule.middle(), rows);
        std::int64_t y = rows.lo;
        for (const std::int64_t end = middle.empty() ? rows.hi : middle.lo - 1; y <= end; ++y, capsule.next())
            paintSpan(y, capsule.span());
        if (middle.empty()) return;
        for (; y <= middle.hi; ++y, capsule.nextInMiddle()) paintSpan(y, capsule.middleSpan());
        capsule.resumeAfterMiddle();
        for (; y <= rows.hi; ++y, capsule.next()) paintSpan(y, capsule.span());
    };
    if (CapsuleRows<std::int64_t>::fits64(x2 - x1, y2 - y1)) rowsIn(static_cast<CapsuleRows<std::int64_t>*>(nullptr));
    else rowsIn(static_cast<CapsuleRows<Int128>*>(nullptr));
}

// The pixels within w/2 of the segment (a capsule: round ends), for a pen
// width >= 2 and ends within 2^32 of the origin with |d|^2 <= 2^65, as the
// ends of int32 lines and a radius from an int32 centre are: the capsule's
// rows above, each painted as one span (line.cpp). fillEllipse draws the
// outline of an ellipse with a zero radius through it too.
void drawWideLine(Canvas& canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, const Pen& pen);

}  // namespace scn::raster_detail
