// Filled ellipses: the digital ellipse's rows, its thin outline, and the wide pen's outline by its band's rows.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/raster.h"

#include "arc_sector_p.h"
#include "curve_rows_p.h"
#include "ellipse_band_p.h"
#include "line_p.h"
#include "paint_rows_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn {

using namespace raster_detail;
using std::int64_t;

namespace {

// Calls paint(y, t) for the canvas rows y of an ellipse around (cx, cy)
// with radii rx, ry, t = |y - cy| (each row's paint independent of the
// others'): in mirrored pairs (forMirroredRows), or, for one over a large
// area of the canvas, in bands of rows shared out among a few threads
// (inRowBands), each of which is then given its own state by `make`.
template <class Make, class Paint>
void paintEllipseRows(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Make make, Paint paint) {
    const Span rows = onAxis(cy - ry, cy + ry, canvas.height());
    const Span columns = onAxis(cx - rx, cx + rx, canvas.width());
    if (rows.empty() || columns.empty()) return;
    const auto rowBytes = static_cast<std::size_t>(columns.hi - columns.lo + 1) * sizeof(Color);
    const auto rowCount = static_cast<std::uint64_t>(rows.hi - rows.lo + 1);
    if (rowCount * rowBytes < 2 * Canvas::kPaintShareBytes) {
        auto state = make();
        forMirroredRows(
            canvas, cy, ry, [&](int64_t t) { return t; }, [&](int64_t y, int64_t t) { paint(state, y, t); });
        return;
    }
    inRowBands(rowCount, rowBytes, [&](std::uint64_t first, std::uint64_t end) {
        auto state = make();
        for (int64_t y = rows.lo + static_cast<int64_t>(first); y < rows.lo + static_cast<int64_t>(end); ++y)
            paint(state, y, std::abs(y - cy));
    });
}
// The thin pen: each row is the fill between the outline's two spans, then
// the outline: the same pixels as filling the whole ellipse first and drawing
// the outline over it, as wide pens do.
void fillWithThinOutline(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, const DigitalEllipse& inside, Color fill,
                         Color ink) {
    paintEllipseRows(
        canvas, cx, cy, rx, inside.reach(), [&] { return OutlineRows(inside); },
        [&](OutlineRows& outline, int64_t y, int64_t t) {
            const OutlineRows::Row row = outline.at(t);
            if (row.inner >= 0) canvas.span(cx - row.inner, cx + row.inner, y, fill);
            paintOutlineRow(canvas, cx, y, row, ink);
        });
}

// The capsule between the ends of an ellipse with a zero radius, cut by the sector.
void paintCapsuleInSector(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, const Pen& pen,
                          const Sector& sector) {
    forCapsuleRows(canvas, cx - rx, cy - ry, cx + rx, cy + ry, pen.width, [&](int64_t y, int64_t lo, int64_t hi) {
        paintSpans(canvas, cx, cy, y, RowSpans{{lo - cx, hi - cx}, Span{}}, &sector, pen.color);
    });
}

}  // namespace

namespace raster_detail {

// A wide pen's outline is a circle's band, a capsule for a zero radius, or
// else the band between the ellipse's offset curves (ellipse_band.cpp).
void paintEllipse(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, const Pen& pen,
                  const Sector* sector) {
    if (pen.width <= 1) {
        paintThinOutline(canvas, cx, cy, DigitalEllipse(rx, ry), pen.color, sector);
    } else if (rx == ry) {
        paintCircle(canvas, cx, cy, rx, pen, sector);
    } else if (rx == 0 || ry == 0) {
        if (sector) paintCapsuleInSector(canvas, cx, cy, rx, ry, pen, *sector);
        else drawWideLine(canvas, cx - rx, cy - ry, cx + rx, cy + ry, pen);
    } else {
        EllipseBand band(rx, ry, pen.width);
        const Span up = rowsInSector(band.reach(), std::max(rx, ry) + pen.width / 2, sector);
        paintCurve(canvas, cx, cy, up, sector, pen.color, [&](int64_t t) { return band.spans(t); });
    }
}

// One pass over the rows, each cut by the sector once for both colours.
void fillWideEllipse(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Color fill, const Pen& pen,
                     const Sector* sector) {
    EllipseBand band(rx, ry, pen.width);
    const Span up = rowsInSector(band.reach(), std::max(rx, ry) + pen.width / 2, sector);
    forMirroredRows(
        canvas, cy, up, [&](int64_t t) { return band.ends(t); },
        [&](int64_t y, const EllipseBand::Ends& e) {
            if (!sector) {
                const RowSpans band = ring(e.inner, e.outer);
                if (e.inner >= 0) canvas.span(cx - e.inner, cx + e.inner, y, fill);
                paintOffsets(canvas, cx, y, band.first, pen.color);
                paintOffsets(canvas, cx, y, band.second, pen.color);
                return;
            }
            const RowSpans cut = sector->row(cy - y);
            if (e.inner >= 0) paintWithin(canvas, cx, y, ring(-1, e.inner), cut, fill);
            paintWithin(canvas, cx, y, ring(e.inner, e.outer), cut, pen.color);
        });
}

}  // namespace raster_detail

void fillEllipse(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Color fill, const Pen& pen) {
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(rx) || !fitsInt32(ry) || rx < 0 || ry < 0) return;
    const DigitalEllipse inside(rx, ry);
    if (pen.width <= 1) {
        fillWithThinOutline(canvas, cx, cy, rx, inside, fill, pen.color);
        return;
    }
    if (rx != ry && rx > 0 && ry > 0) {
        fillWideEllipse(canvas, cx, cy, rx, ry, fill, pen, nullptr);
        return;
    }
    paintEllipseRows(
        canvas, cx, cy, rx, inside.reach(), [] { return 0; },
        [&](int, int64_t y, int64_t t) {
            const int64_t h = inside.halfWidth(t);
            canvas.span(cx - h, cx + h, y, fill);
        });
    paintEllipse(canvas, cx, cy, rx, ry, pen, nullptr);
}

}  // namespace scn
