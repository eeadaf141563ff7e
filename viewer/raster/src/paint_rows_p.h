// Painting curves row by row: the spans of each row, cut by an arc's sector if there is one.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/canvas.h"
#include "raster/raster.h"

#include "arc_sector_p.h"
#include "curve_rows_p.h"
#include "row_spans_p.h"
#include "small_rows_p.h"

namespace scn::raster_detail {

// Paints x offsets lo..hi from cx on canvas row y, if any.
inline void paintOffsets(Canvas& canvas, std::int64_t cx, std::int64_t y, Span s, Color color) {
    if (!s.empty()) canvas.span(cx + s.lo, cx + s.hi, y, color);
}

// Paints the parts of `spans` (x offsets from cx) on canvas row y that lie
// in `inside`, a sector's part of the row. Its second span is empty but for
// a sweep past a half turn, and then only on the rows its rays cut apart.
// Inlined: a slice's or an arc's row loop spends markedly more calling it
// (docs/performance.md: Raster, "Wide arcs, wide lines and the new
// commands' mix").
__attribute__((always_inline)) inline void paintWithin(Canvas& canvas, std::int64_t cx, std::int64_t y,
                                                       const RowSpans& spans, const RowSpans& inside, Color color) {
    paintOffsets(canvas, cx, y, intersect(spans.first, inside.first), color);
    paintOffsets(canvas, cx, y, intersect(spans.second, inside.first), color);
    if (inside.second.empty()) return;
    paintOffsets(canvas, cx, y, intersect(spans.first, inside.second), color);
    paintOffsets(canvas, cx, y, intersect(spans.second, inside.second), color);
}

// Pixels x0..x1 (x0 <= x1) of a row, as Canvas::fillRow paints them, but
// a span of 17 to kInlineFill pixels, which a wide pen's rows mostly are,
// in eight overlapping four-pixel stores with no branch, not a call of
// wmemset: the call saved and restored the band's row loop's registers, and
// for so few pixels it took longer than the stores. Longer spans still go to
// wmemset, where a loop of stores here, its count missed by the branch
// predictor, took longer still (docs/performance.md: Raster, "Wide arcs: a
// square root a row, and their spans stored inline").
inline constexpr std::int64_t kInlineFill = 32;
__attribute__((always_inline)) inline void fillBandRow(Color* row, std::int64_t x0, std::int64_t x1, Color c) {
    const std::int64_t n = x1 - x0 + 1;
    if (n <= 16 || n > kInlineFill) {
        Canvas::fillRow(row, x0, x1, c);
        return;
    }
    typedef Color Four __attribute__((vector_size(4 * sizeof(Color))));
    const Four four = {c, c, c, c};
    Color* const p = row + x0;
    for (int i = 0; i < 16; i += 4) std::memcpy(p + i, &four, sizeof four);
    for (int i = 16; i > 0; i -= 4) std::memcpy(p + n - i, &four, sizeof four);
}

// paintWithin's pixels for an `inside` already cut to the canvas's columns
// (x offsets from cx) on a canvas row y: no clip left to do.
__attribute__((always_inline)) inline void fillWithin(Canvas& canvas, std::int64_t cx, std::int64_t y,
                                                      const RowSpans& spans, const RowSpans& inside, Color color) {
    Color* const row = canvas.row(static_cast<int>(y));
    auto fill = [&](Span s) {
        if (!s.empty()) fillBandRow(row, cx + s.lo, cx + s.hi, color);
    };
    fill(intersect(spans.first, inside.first));
    fill(intersect(spans.second, inside.first));
    if (inside.second.empty()) return;
    fill(intersect(spans.first, inside.second));
    fill(intersect(spans.second, inside.second));
}

// Paints the spans of x offsets from cx on canvas row y, only inside the
// sector if there is one, whose part of the row is found once for both
// spans. Without one, the canvas span's own clip is all it needs.
__attribute__((always_inline)) inline void paintSpans(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t y,
                                                      const RowSpans& spans, const Sector* sector, Color color) {
    if (!sector) {
        paintOffsets(canvas, cx, y, spans.first, color);
        paintOffsets(canvas, cx, y, spans.second, color);
    } else if (!spans.first.empty() || !spans.second.empty()) {
        paintWithin(canvas, cx, y, spans, sector->row(cy - y), color);
    }
}

// The rows (y up) of a curve of that reach from its centre row, with its
// pixels within length + 1/2 of its centre, that the sector if there is one
// can hold.
inline Span rowsInSector(std::int64_t reach, std::int64_t length, const Sector* sector) {
    const Span all{-reach, reach};
    return sector ? intersect(all, sector->rows(length)) : all;
}

// A curve centred on (cx, cy) whose row at offset t from the centre row is
// spansAt(t), a set of x offsets from cx, on the rows `up` (rowsInSector).
template <class SpansAt>
void paintCurve(Canvas& canvas, std::int64_t cx, std::int64_t cy, Span up, const Sector* sector, Color color,
                SpansAt spansAt) {
    forMirroredRows(canvas, cy, up, spansAt, [&](std::int64_t y, const RowSpans& spans) {
        paintSpans(canvas, cx, cy, y, spans, sector, color);
    });
}

// The outline's one or two spans on canvas row y, for a curve centred on
// column cx. Kept out of line: fillEllipse's row loop runs faster calling
// it than with it inlined beside the fill's span.
__attribute__((noinline)) inline void paintOutlineRow(Canvas& canvas, std::int64_t cx, std::int64_t y,
                                                      const OutlineRows::Row& row, Color color) {
    if (row.inner < 0) {
        canvas.span(cx - row.outer, cx + row.outer, y, color);
        return;
    }
    canvas.span(cx - row.outer, cx - row.inner - 1, y, color);
    canvas.span(cx + row.inner + 1, cx + row.outer, y, color);
}

// From this radius on, a thin outline's sector parts are kept across rows:
// below it, finding the rows in the hole costs more than the rows save.
inline constexpr std::int64_t kKeptCutsFrom = 24;

// The thin outline of a digital ellipse with both radii kKeptCutsFrom or
// more, inside the sector, its parts of the rows kept (band_cuts.cpp).
void paintThinOutlineKeptCuts(Canvas& canvas, std::int64_t cx, std::int64_t cy, const DigitalEllipse& inside,
                              Color color, const Sector& sector);

// The thin outline of the digital ellipse with radii rx, ry, both up to
// kSmallRadius, and a thin pen's pie slice of it (small_arcs.cpp): their rows
// from the small curves' tables, painted unclipped when their box lies on
// the canvas.
void paintSmallThinOutline(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry,
                           Color color, const Sector& sector);
void paintSmallThinSlice(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry,
                         const Sector& sector, Color fill, Color ink);

// The thin outline of a digital ellipse centred on (cx, cy), through the
// clipped row painting, inside the sector if there is one. Inline, so that a
// circle's ellipse, made where it is called, shows its equal radii.
inline void paintThinOutline(Canvas& canvas, std::int64_t cx, std::int64_t cy, const DigitalEllipse& inside,
                             Color color, const Sector* sector) {
    if (sector && std::min(inside.rx(), inside.reach()) >= kKeptCutsFrom) {
        paintThinOutlineKeptCuts(canvas, cx, cy, inside, color, *sector);
        return;
    }
    if (sector && isSmall(inside.rx(), inside.reach())) {
        paintSmallThinOutline(canvas, cx, cy, inside.rx(), inside.reach(), color, *sector);
        return;
    }
    OutlineRows outline(inside);
    auto rowAt = [&](std::int64_t t) { return outline.at(t); };
    if (!sector) {
        forMirroredRows(canvas, cy, inside.reach(), rowAt, [&](std::int64_t y, const OutlineRows::Row& row) {
            paintOutlineRow(canvas, cx, y, row, color);
        });
        return;
    }
    const Span up = rowsInSector(inside.reach(), inside.length(), sector);
    forMirroredRows(canvas, cy, up, rowAt, [&](std::int64_t y, const OutlineRows::Row& row) {
        paintSpans(canvas, cx, cy, y, ring(row.inner, row.outer), sector, color);
    });
}

// The circle of radius r around (cx, cy) with the pen, the same way (circle.cpp).
void paintCircle(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t r, const Pen& pen,
                 const Sector* sector);

// The outline of the ellipse with radii rx, ry around (cx, cy) with the pen,
// the same way (ellipse.cpp). Radii and centre within int32.
void paintEllipse(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry, const Pen& pen,
                  const Sector* sector);

// A wide pen's filled ellipse with rx != ry, both > 0, inside the sector if
// there is one (ellipse.cpp): the pixels of the digital ellipse filled and
// then the band with the pen, as fillEllipse and fillSector have them, in
// one pass. Each pixel of the digital ellipse lies within 1/2 of E's inside
// (((a + 1/2) u, (b + 1/2) v) is 1/2 |(u, v)| from (a u, b v)), so within
// w/2 >= 1: in the band or in the shrunk ellipse, which lies inside E and
// so in the digital ellipse. So the fill colour goes to the shrunk
// ellipse's pixels, the pen's to the band's, each row cut once.
void fillWideEllipse(Canvas& canvas, std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry, Color fill,
                     const Pen& pen, const Sector* sector);

}  // namespace scn::raster_detail
