// Circles: thin outlines of digital ellipses, wide pens' circle bands, and the unclipped thin circle.
#include <algorithm>
#include <cstdint>

#include "raster/raster.h"

#include "band_cuts_p.h"
#include "curve_rows_p.h"
#include "paint_rows_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn {
namespace raster_detail {

using std::int64_t;

namespace {

// Calls paint(t, spans, outer) for the rows t of a wide circle's band that
// `up` holds (y up, from the centre row), |t| in increasing order, with the
// band's spans and outer half-width there: each pair of mirrored rows shares
// them. Each half-width is a square root of its own row: stepped down from
// the row before, an add a step, took fewer instructions but more time,
// every row waiting on the last and on a loop of as many turns as the
// half-width falls, which the branch predictor misses (docs/performance.md:
// Raster, "Wide arcs: a square root a row, and their spans stored inline").
// The loop is paintCurve's, but through paintCurve's own the wide arcs took
// more instructions (Raster, "Earlier findings kept from the code").
template <class Paint>
void forBandRows(const CircleBand& band, Span up, Paint paint) {
    const int64_t nearest = up.lo > 0 ? up.lo : up.hi < 0 ? -up.hi : 0;
    const int64_t farthest = std::max(up.hi, -up.lo);
    const int64_t outerLimit = band.outer64(), holeLimit = band.hole64();
    for (int64_t t = nearest; t <= farthest; ++t) {
        const int64_t o = halfChord(outerLimit, t);
        const RowSpans spans = ring(holeLimit < 0 ? -1 : halfChord(holeLimit, t), o);
        if (t <= up.hi && t >= up.lo) paint(t, spans, o);
        if (t != 0 && -t >= up.lo && -t <= up.hi) paint(-t, spans, o);
    }
}

// A wide circle's band, cut by the sector if there is one, on the rows the
// sector can reach and the canvas holds (canvas row cy - t for t up). The
// sector's part of a row (BandCuts) is cut to the canvas's columns when it
// changes, which is seldom, so the band's spans go in with no clip. The
// painting lambdas are inlined: called, the row loop spilled its state.
void paintBand(Canvas& canvas, int64_t cx, int64_t cy, const CircleBand& band, const Sector* sector, Color color) {
    const Span onCanvas{cy - (canvas.height() - 1), cy};
    const Span up = intersect(rowsInSector(band.reach(), band.length(), sector), onCanvas);
    if (up.empty()) return;
    const Span onCanvasColumns{-cx, canvas.width() - 1 - cx};
    if (!sector) {
        const RowSpans inside{onCanvasColumns, Span{}};
        forBandRows(
            band, up, [&](int64_t t, const RowSpans& spans, int64_t) __attribute__((always_inline)) {
                fillWithin(canvas, cx, cy - t, spans, inside, color);
            });
        return;
    }
    const HoleRows start = rowsInHole(sector->pastStart(), band.hole64());
    const HoleRows end = rowsInHole(sector->beforeEnd(), band.hole64());
    BandCuts above(*sector, 1, start.above, end.above, onCanvasColumns);
    BandCuts below(*sector, -1, start.below, end.below, onCanvasColumns);
    forBandRows(
        band, up, [&](int64_t t, const RowSpans& spans, int64_t outer) __attribute__((always_inline)) {
            const RowSpans& inside = t >= 0 ? above.at(t, outer) : below.at(-t, outer);
            fillWithin(canvas, cx, cy - t, spans, inside, color);
        });
}

}  // namespace

void paintCircle(Canvas& canvas, int64_t cx, int64_t cy, int64_t r, const Pen& pen, const Sector* sector) {
    if (pen.width <= 1) {
        paintThinOutline(canvas, cx, cy, DigitalEllipse(r, r), pen.color, sector);
        return;
    }
    const CircleBand band(r, pen.width);
    if (band.fits64()) {
        paintBand(canvas, cx, cy, band, sector, pen.color);
        return;
    }
    paintCurve(canvas, cx, cy, rowsInSector(band.reach(), band.length(), sector), sector, pen.color,
               [&](int64_t t) { return band.spans(t); });
}

}  // namespace raster_detail

namespace {

using std::int64_t;

// A thin circle wholly on the canvas, which is most circles of a plot. The
// check that its bounding box lies on the canvas stands in for the spans'
// clip, so each pair of mirrored rows is written straight through row
// pointers, both halves of both rows in one loop. Half-widths only shrink
// away from the centre row, so each is found by stepping down from the one
// before instead of by a square root: r steps for the whole circle. The
// outline rule is OutlineRows' one; Circle.WholeOnCanvasMatchesTheClippedPath
// pins this path to the general one. The row loop mostly writes a pixel or
// two a side, too few for a vectorised loop (with its overlap checks, as the
// two rows are one at t = 0) to pay, so g++ is told not to vectorise it.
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

}  // namespace

using raster_detail::fitsInt32;

void drawCircle(Canvas& canvas, int64_t cx, int64_t cy, int64_t r, const Pen& pen) {
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(r) || r < 0) return;
    if (pen.width <= 1 && canvas.contains(cx - r, cy - r) && canvas.contains(cx + r, cy + r)) {
        drawThinCircleWithin(canvas, cx, cy, r, pen.color);
        return;
    }
    raster_detail::paintCircle(canvas, cx, cy, r, pen, nullptr);
}

}  // namespace scn
