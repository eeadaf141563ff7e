// A wide pen's dashed line: the solid capsule's rows cut by the pattern, each dash the pen swept along its steps.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "covered_middle_p.h"
#include "dash_runs_p.h"
#include "line_p.h"
#include "line_steps_p.h"
#include "narrow_dash_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// Paints the pieces of one row as they come, in order along the row (one
// way or the other), each adjacent to the last merged with it: no pixel is
// painted twice.
class RowSink {
public:
    RowSink(Canvas& canvas, int64_t y, Color color) : canvas_(canvas), y_(y), color_(color) {}
    ~RowSink() { flush(); }
    RowSink(const RowSink&) = delete;
    RowSink& operator=(const RowSink&) = delete;

    void add(int64_t lo, int64_t hi) {
        if (lo > hi) return;
        if (open_ && (lo == hi_ + 1 || hi == lo_ - 1)) {
            lo_ = std::min(lo_, lo);
            hi_ = std::max(hi_, hi);
            return;
        }
        flush();
        open_ = true;
        lo_ = lo;
        hi_ = hi;
    }

    // The row's pixels and colour, for a walk that writes them itself.
    Color* pixels() const { return canvas_.row(static_cast<int>(y_)); }
    Color color() const { return color_; }

private:
    void flush() {
        if (open_) canvas_.span(lo_, hi_, y_, color_);
        open_ = false;
    }

    Canvas& canvas_;
    int64_t y_;
    Color color_;
    bool open_ = false;
    int64_t lo_ = 0, hi_ = -1;
};

// The dashed line's rule (raster.h): the run of drawn steps k0..k1 is the
// pen swept along the part of the ideal segment whose major coordinate, in
// steps from the first end, lies in [k0 - 1/2, k1 + 1/2], cut to [0, da].
// A pixel of the solid capsule is painted when it lies within w/2 of one
// of those parts.
//
// With the pixel's major and minor offsets from the first end alpha and
// beta, V = 2 da (alpha da + beta db) places it along the segment: step
// k's part lies between the perpendiculars V = (2k - 1) L^2 and
// (2k + 1) L^2, L^2 = da^2 + db^2, and the point of the segment at major
// coordinate m/2 is P(m) = first end + (m/2)(1, db/da). So a pixel of the
// capsule is painted when its V lies in a drawn step's part (perpendiculars
// included: the segment's point there is drawn and within w/2), or, in a
// run of clear steps, when it lies within w/2 of the drawn end on either
// side: 4 |p - P(m)|^2 <= w^2, which times da^2 is
//     (da (2 alpha - m))^2 + (2 da beta - m db)^2 <= w^2 da^2.
// Past the segment's first end a drawn step 0 reaches on (the capsule's
// round end is its pen's); so does the last step past the other end.
//
// Along a row V and everything else are linear in x, so a row is walked
// in the order V grows: a short stretch pixel by pixel, V growing by an add
// a pixel; a longer one run by run, a drawn run's part painted whole, a
// clear run's part only where the two ends' discs cut the row (a square
// root each), where the perpendiculars cross the row stepped from one to
// the next. And where the pen is so wide that every clear run is covered
// whatever it is (covered_middle_p.h), the row's middle is painted whole,
// unwalked, and its stretches before the first drawn step and past the
// last take that step's disc alone.
//
// Word holds the exact arithmetic: 64 bits for everyday lines (fits64),
// else 128, which holds any line of int32 ends on any canvas.
template <class Word>
class DashedBand {
public:
    DashedBand(const OrderedLine& line, const DashRuns& runs, int64_t w, int64_t zoneCross)
        : runs_(runs),
          alongX_(line.alongX),
          a1_(line.a1),
          b1_(line.b1),
          da_(line.da),
          db_(line.db),
          w_(w),
          length2_(Word{line.da} * line.da + Word{line.db} * line.db),
          slope_(2 * Word{line.da} * (line.alongX ? line.da : line.db)),
          byTwoL2_(2 * length2_),
          byRise_(slope_ < 0 ? -slope_ : (slope_ == 0 ? Word{1} : slope_)),
          byDa_(Word{line.da}),
          byTwoDa_(2 * Word{line.da}),
          lastOn_(lastOn()),
          firstWall_(runs_.firstOn == 0 ? kNone : (2 * Word{runs_.firstOn} - 1) * length2_),
          lastWall_(lastOn_ == da_ ? kNone : (2 * Word{lastOn_} + 1) * length2_),
          middle_(zoneCross, slope_, firstWall_, lastWall_, line.alongX ? -Word{line.da} : Word{line.db},
                  2 * Word{line.da} * (line.alongX ? line.db : line.da)) {
        const Word run = slope_ < 0 ? -slope_ : slope_;
        if (run != 0) {
            wallStepQ_ = quotient(2 * length2_, run);
            wallStepR_ = 2 * length2_ - wallStepQ_ * run;
        }
    }

    // Row y of the canvas, whose capsule span is lo..hi; rows in order
    // step the covered middle's bounds on from the last. Only the canvas's
    // pixels of the span are walked: they lie within w/2 of the segment,
    // which bounds the arithmetic of the discs' tests, and no others show.
    void paintRow(Canvas& canvas, int64_t y, int64_t lo, int64_t hi, Color color) {
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, canvas.width() - 1);
        if (lo > hi) return;
        const Row r = rowAt(y);
        RowSink sink(canvas, y, color);
        if (slope_ == 0) {  // the row runs along one perpendicular: one class for all of it
            paintAcross(r, lo, hi, sink);
            return;
        }
        // In x' = dir x, V grows with x'.
        const int dir = slope_ > 0 ? 1 : -1;
        const Span row{lo, hi};
        const auto middle = middle_.on(y, r.crossSlope, r.crossBase, r.base);
        const Span along = intersect(row, middle.along);
        if (!middle.any || along.empty()) {
            walk(r, dir, dir > 0 ? lo : -hi, dir > 0 ? hi : -lo, sink);
            return;
        }
        auto inWalk = [&](Span s) { return dir > 0 ? s : Span{-s.hi, -s.lo}; };
        const Span rowW = inWalk(row), alongW = inWalk(along), zoneW = inWalk(intersect(along, middle.cross));
        // Before the first drawn part and past the last, only its end's disc.
        if (rowW.lo < alongW.lo) paintChord(r, dir, {rowW.lo, alongW.lo - 1}, 2 * Word{runs_.firstOn} - 1, sink);
        if (zoneW.empty()) {
            walk(r, dir, alongW.lo, alongW.hi, sink);
        } else {  // mostly all but a pixel or two of the middle, or all of it
            if (alongW.lo < zoneW.lo) walk(r, dir, alongW.lo, zoneW.lo - 1, sink);
            add(sink, dir, zoneW.lo, zoneW.hi);
            if (zoneW.hi < alongW.hi) walk(r, dir, zoneW.hi + 1, alongW.hi, sink);
        }
        if (alongW.hi < rowW.hi) paintChord(r, dir, {alongW.hi + 1, rowW.hi}, 2 * Word{lastOn_} + 1, sink);
    }

private:
    static constexpr Word kNone = kNoWall<Word>;

    // A row: V = slope_ x + base; the cross product alpha db - beta da (L
    // times the signed distance from the segment's line) = crossSlope x +
    // crossBase; and the row's own offset, beta along x, alpha along y.
    struct Row {
        Word base;
        Word crossSlope, crossBase;
        int64_t fixed;
    };

    Row rowAt(int64_t y) const {
        if (alongX_) {
            const Word beta = y - b1_;
            return {2 * Word{da_} * (Word{db_} * beta - Word{da_} * a1_), Word{db_}, -Word{a1_} * db_ - beta * da_,
                    y - b1_};
        }
        const Word alpha = y - a1_;
        return {2 * Word{da_} * (Word{da_} * alpha - Word{db_} * b1_), -Word{da_}, alpha * db_ + Word{b1_} * da_,
                y - a1_};
    }

    // The last drawn step; the caller has seen that there is a drawn step.
    int64_t lastOn() const {
        int64_t k = da_;
        while (!runs_.on[k % 16]) --k;  // at most 15 steps: the pattern has a set bit
        return k;
    }

    // The step whose part holds V, cut to the line's steps.
    int64_t stepAt(Word v) const {
        return static_cast<int64_t>(std::clamp(quotient(v + length2_, byTwoL2_), Word{0}, Word{da_}));
    }

    // Pieces of x' = dir x: to the sink in x.
    static void add(RowSink& sink, int dir, int64_t lo, int64_t hi) {
        if (dir > 0) sink.add(lo, hi);
        else sink.add(-hi, -lo);
    }

    // Walks x' from `from` to `to`, along which V = rise x' + base grows,
    // run by run. W(j), the last x' with V <= (2j + 1) L^2 (the far
    // perpendicular of step j's part), is floor(((2j + 1) L^2 - base) /
    // rise), stepped in j; its remainder says whether V is that exactly.
    void walk(const Row& r, int dir, int64_t from, int64_t to, RowSink& sink) const {
        if (from > to) return;
        const Word rise = dir > 0 ? slope_ : -slope_;
        if (to - from < kByPixel) {
            // A short stretch mostly lies in a step or three: within the
            // drawn run of its first pixel's step (its last pixel short of
            // the run's far perpendicular), it is painted whole, unwalked.
            const Word v0 = rise * from + r.base;
            const int64_t k0 = stepAt(v0);
            const int p0 = static_cast<int>(k0 % 16);
            const int64_t runEnd = k0 + runs_.ahead[p0];
            if (runs_.on[p0] && (runEnd >= da_ || v0 + rise * (to - from) < (2 * Word{runEnd} + 1) * length2_))
                add(sink, dir, from, to);
            else walkPixels(r, dir, from, to, v0, k0, sink);
            return;
        }
        const Word v = rise * from + r.base;
        int64_t k = stepAt(v);
        Word wall = 0, rest = 0;  // W(j) and its remainder, for j = k
        {
            const Word n = (2 * Word{k} + 1) * length2_ - r.base;
            wall = quotient(n, byRise_);
            rest = n - wall * rise;
        }
        auto nextWall = [&] {
            rest += wallStepR_;
            const bool carry = rest >= rise;
            wall += wallStepQ_ + carry;
            if (carry) rest -= rise;
        };
        // n steps at once (a run is up to 15): the remainders' sum carries
        // fewer than n + 1 times.
        auto skipWalls = [&](int64_t n) {
            if (n <= 2) {
                for (; n > 0; --n) nextWall();
                return;
            }
            const Word more = rest + n * wallStepR_;
            const Word carries = more >= rise ? quotient(more, byRise_) : Word{0};
            wall += n * wallStepQ_ + carries;
            rest = more - carries * rise;
        };
        int64_t x = from;
        // A pixel on the far perpendicular of a drawn run, before a clear one.
        const int p0 = static_cast<int>(k % 16);
        if (!runs_.on[p0] && runs_.back[p0] == 0 && k >= 1 && v == (2 * Word{k} - 1) * length2_) {
            add(sink, dir, x, x);
            ++x;
        }
        while (x <= to) {
            const int p = static_cast<int>(k % 16);
            const int64_t k0 = std::max(int64_t{0}, k - runs_.back[p]), k1 = std::min(da_, k + runs_.ahead[p]);
            skipWalls(k1 - k);
            int64_t end = to;
            if (runs_.on[p]) {
                if (k1 < da_) end = static_cast<int64_t>(std::min(wall, Word{to}));
                add(sink, dir, x, end);
            } else {
                if (k1 < da_) end = static_cast<int64_t>(std::min(rest == 0 ? wall - 1 : wall, Word{to}));
                paintEnds(r, dir, x, end, k0, k1, sink);
            }
            if (k1 >= da_) return;
            x = end + 1;
            k = k1 + 1;
            nextWall();
        }
    }

    // Up to this many pixels a piece is walked pixel by pixel: a division
    // to start, then V grows by an add a pixel and steps over each
    // perpendicular it passes, where the walk by runs divides twice to start
    // and steps its perpendiculars' columns. A thin pen's rows are mostly
    // a few pixels.
    static constexpr int64_t kByPixel = 24;

    // A pixel is painted when a step whose part it lies in is drawn (on a
    // perpendicular, either step), else when it lies within w/2 of the
    // drawn ends about its clear run. v is V at x' = from, in step k's part.
    void walkPixels(const Row& r, int dir, int64_t from, int64_t to, Word v, int64_t k, RowSink& sink) const {
        const Word rise = dir > 0 ? slope_ : -slope_, twoL2 = 2 * length2_;
        Word high = (2 * Word{k} + 1) * length2_;  // step k's far perpendicular
        int p = static_cast<int>(k % 16);
        // Each pixel written whatever its class, to the row or a spare: the
        // classes of a dashed row's pixels are no pattern a branch could learn.
        Color* const pixels = sink.pixels();
        const Color color = sink.color();
        Color spare;
        int64_t gap = -1;  // the clear run whose discs are set: its first step
        Disc before, after;
        for (int64_t x = from; x <= to; ++x, v += rise) {
            while (v > high && k < da_) {
                ++k;
                high += twoL2;
                p = (p + 1) & 15;
            }
            bool painted = runs_.on[p] || (k < da_ && v == high && runs_.on[(p + 1) & 15]) ||
                           (k >= 1 && v == high - twoL2 && runs_.on[(p + 15) & 15]);
            if (!painted) {
                const int64_t k0 = std::max(int64_t{0}, k - runs_.back[p]);
                if (k0 != gap) {
                    gap = k0;
                    const int64_t k1 = std::min(da_, k + runs_.ahead[p]);
                    before = k0 >= 1 ? discOn(r, 2 * k0 - 1) : Disc{};
                    after = k1 < da_ ? discOn(r, 2 * k1 + 1) : Disc{};
                }
                const int64_t cx = dir > 0 ? x : -x;
                painted = before.holds(cx) || after.holds(cx);
            }
            *(painted ? pixels + (dir > 0 ? x : -x) : &spare) = color;
        }
    }

    // A row along one perpendicular (V the same all along): one class.
    void paintAcross(const Row& r, int64_t lo, int64_t hi, RowSink& sink) const {
        const Word v = r.base;
        const int64_t k = stepAt(v);
        const int p = static_cast<int>(k % 16);
        const int64_t k0 = std::max(int64_t{0}, k - runs_.back[p]), k1 = std::min(da_, k + runs_.ahead[p]);
        const bool onWall = k0 == k && k0 >= 1 && v == (2 * Word{k0} - 1) * length2_;
        if (runs_.on[p] || onWall) sink.add(lo, hi);
        else paintEnds(r, 1, lo, hi, k0, k1, sink);
    }

    // The pixels of x' in `piece` within w/2 of P(m).
    void paintChord(const Row& r, int dir, Span piece, Word m, RowSink& sink) const {
        const Span c =
            intersect(dir > 0 ? chord(r, static_cast<int64_t>(m)) : flipped(chord(r, static_cast<int64_t>(m))), piece);
        if (!c.empty()) add(sink, dir, c.lo, c.hi);
    }

    static Span flipped(Span s) { return {-s.hi, -s.lo}; }

    // The clear run k0..k1's pixels from x'0 to x'1 within w/2 of its drawn
    // ends, P(2 k0 - 1) and P(2 k1 + 1), where they are drawn. A short run
    // of pixels, as a thin pen's gaps mostly are, pixel by pixel; a longer
    // one by the two chords, cut to x'0..x'1, in order.
    void paintEnds(const Row& r, int dir, int64_t x0, int64_t x1, int64_t k0, int64_t k1, RowSink& sink) const {
        constexpr int64_t kShortStretch = 8;
        if (x1 - x0 < kShortStretch) {
            const Disc before = k0 >= 1 ? discOn(r, 2 * k0 - 1) : Disc{},
                       after = k1 < da_ ? discOn(r, 2 * k1 + 1) : Disc{};
            for (int64_t x = x0; x <= x1; ++x) {
                const int64_t cx = dir > 0 ? x : -x;
                if (before.holds(cx) || after.holds(cx)) add(sink, dir, x, x);
            }
            return;
        }
        auto inWalk = [&](Span s) { return dir > 0 ? s : Span{-s.hi, -s.lo}; };
        Span first = k0 >= 1 ? intersect(inWalk(chord(r, 2 * k0 - 1)), {x0, x1}) : Span{};
        Span second = k1 < da_ ? intersect(inWalk(chord(r, 2 * k1 + 1)), {x0, x1}) : Span{};
        if (first.empty()) std::swap(first, second);
        if (!second.empty() && first.lo <= second.hi + 1 && second.lo <= first.hi + 1) {
            first = {std::min(first.lo, second.lo), std::max(first.hi, second.hi)};
            second = {};
        }
        if (!second.empty() && second.lo < first.lo) std::swap(first, second);
        if (!first.empty()) add(sink, dir, first.lo, first.hi);
        if (!second.empty()) add(sink, dir, second.lo, second.hi);
    }

    // The disc about P(m) on a row, pixel by pixel: t(x)^2 <= room, with t
    // and the rest of the disc's test below.
    struct Disc {
        Word scale = 0, offset = 0;  // t(x) = scale x - offset
        Word room = -1;              // none: no pixel holds
        bool holds(int64_t x) const {
            const Word t = scale * x - offset;
            return t * t <= room;
        }
    };

    Disc discOn(const Row& r, int64_t m) const {
        const Word wda = Word{w_} * da_;
        const Word fixed = alongX_ ? 2 * Word{da_} * r.fixed - Word{m} * db_ : Word{da_} * (2 * Word{r.fixed} - m);
        if (fixed > wda || -fixed > wda) return {};
        const Word room = wda * wda - fixed * fixed;
        if (alongX_) return {2 * Word{da_}, Word{da_} * (2 * Word{a1_} + m), room};  // da (2 (x - a1) - m)
        return {2 * Word{da_}, 2 * Word{da_} * b1_ + Word{m} * db_, room};           // 2 da (x - b1) - m db
    }

    // The row's pixels within w/2 of P(m): along x, t = da (2 alpha - m)
    // runs over the row with D = 2 da beta - m db fixed, along y t = 2 da
    // beta - m db with E = da (2 alpha - m) fixed; the disc is t^2 <= w^2
    // da^2 - fixed^2, |t| <= s = floor(sqrt of that), as t is an integer.
    Span chord(const Row& r, int64_t m) const {
        const Word wda = Word{w_} * da_;
        if (alongX_) {
            const Word d = 2 * Word{da_} * r.fixed - Word{m} * db_;
            if (d > wda || -d > wda) return {};
            const Word q = quotient(rootOf(wda * wda - d * d), byDa_);  // |2 alpha - m| <= q
            return {a1_ + static_cast<int64_t>((Word{m} - q + 1) >> 1), a1_ + static_cast<int64_t>((Word{m} + q) >> 1)};
        }
        const Word e = Word{da_} * (2 * Word{r.fixed} - m);
        if (e > wda || -e > wda) return {};
        const Word s = rootOf(wda * wda - e * e);
        return {b1_ - static_cast<int64_t>(quotient(s - Word{m} * db_, byTwoDa_)),
                b1_ + static_cast<int64_t>(quotient(Word{m} * db_ + s, byTwoDa_))};
    }

    static Word rootOf(Word n) {
        if (n < (Word{1} << 62)) return static_cast<Word>(isqrtSmall(static_cast<std::uint64_t>(n)));
        return static_cast<Word>(isqrt(static_cast<UInt128>(n)));
    }

    const DashRuns& runs_;
    bool alongX_;
    int64_t a1_, b1_, da_, db_, w_;
    Word length2_;
    Word slope_;                                       // V's growth along a row: 2 da^2 along x, 2 da db along y
    Divisor<Word> byTwoL2_, byRise_, byDa_, byTwoDa_;  // 2 L^2, |slope_|, da, 2 da
    Word wallStepQ_ = 0, wallStepR_ = 0;               // 2 L^2 / |slope|: from one perpendicular to the next
    int64_t lastOn_;
    Word firstWall_, lastWall_;
    CoveredMiddle<Word> middle_;
};

// Whether 64-bit words hold a line's arithmetic: V and m L^2 below 2^62
// and the discs' terms below 2^31 squared, with ends and canvas pixels
// within 2^19 of the origin.
bool fits64(const OrderedLine& line, int64_t w) {
    constexpr int64_t kNear = int64_t{1} << 19;
    const int64_t ends[] = {line.a1, line.b1, line.a1 + line.da, line.b1 + line.db};
    return std::all_of(std::begin(ends), std::end(ends), [](int64_t v) { return v > -kNear && v < kNear; }) &&
           line.da < kNear && line.da * (w + 4) < (int64_t{1} << 30);
}

// A narrow pen's rows up to kNarrowByPixel pixels are painted by
// NarrowDashRows, whose pixels set up no discs: up to there they cost less
// so than run by run where no middle is covered (the dashes of widths 1 to
// 3 took 1 % fewer instructions with 64 than with 24). Beside a covered
// middle, whose bounds each such row leaves to be set up again, rows to
// 24 pixels do, and only up to a pen of 8: with it the dashes of width 7
// took a tenth more instructions by the middle, those of width 9 some 4 %
// fewer.
constexpr int64_t kNarrowByPixel = 64, kNarrowByPixelBesideMiddle = 24, kPixelsOverMiddle = 8;

// Not an upright line's rows, which run along one perpendicular: one class
// each (DashedBand::paintAcross).
template <class Word>
bool takesNarrowRows(const OrderedLine& line, int64_t w, int64_t zoneCross) {
    return NarrowDashRows<Word>::fits(line, w) && (zoneCross < 0 || w <= kPixelsOverMiddle) &&
           (line.alongX || line.db != 0);
}

}  // namespace

void drawWideDashed(Canvas& canvas, const OrderedLine& line, const Pen& pen) {
    const int64_t x1 = line.alongX ? line.a1 : line.b1, y1 = line.alongX ? line.b1 : line.a1;
    const int64_t x2 = line.alongX ? line.a1 + line.da : line.b1 + line.db;
    const int64_t y2 = line.alongX ? line.b1 + line.db : line.a1 + line.da;
    if (line.da == 0) {  // one step: its pen's dot, or nothing
        if (pen.dash & 0x8000U) drawWideLine(canvas, x1, y1, x2, y2, pen);
        return;
    }
    const DashRuns& runs = runsOf(pen.dash);
    if (runs.firstOn > line.da) return;  // every step of the line is clear
    const int64_t zone = coveredCross(line, runs, pen.width);
    auto paint = [&]<class Word>(DashedBand<Word>&& band) {
        if (!takesNarrowRows<Word>(line, pen.width, zone)) {
            forCapsuleRows(canvas, x1, y1, x2, y2, pen.width,
                           [&](int64_t y, int64_t lo, int64_t hi) { band.paintRow(canvas, y, lo, hi, pen.color); });
            return;
        }
        NarrowDashRows<Word> narrow(line, runs, pen.width);
        const int64_t byPixel = zone < 0 ? kNarrowByPixel : kNarrowByPixelBesideMiddle;
        forCapsuleRows(canvas, x1, y1, x2, y2, pen.width, [&](int64_t y, int64_t lo, int64_t hi) {
            lo = std::max<int64_t>(lo, 0);
            hi = std::min<int64_t>(hi, canvas.width() - 1);
            if (lo > hi) return;
            if (hi - lo < byPixel) narrow.paintRow(canvas, y, lo, hi, pen.color);
            else band.paintRow(canvas, y, lo, hi, pen.color);
        });
    };
    if (fits64(line, pen.width) && canvas.width() < (1 << 19) && canvas.height() < (1 << 19))
        paint(DashedBand<int64_t>(line, runs, pen.width, zone));
    else paint(DashedBand<Int128>(line, runs, pen.width, zone));
}

}  // namespace scn::raster_detail
