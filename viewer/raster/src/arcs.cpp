// Arcs of circles and ellipses, wide ones with round ends, and pie slices.
#include <cstdint>

#include "raster/raster.h"

#include "arc_sector_p.h"
#include "curve_rows_p.h"
#include "line_p.h"
#include "paint_rows_p.h"
#include "row_spans_p.h"
#include "small_rows_p.h"
#include "wide_math_p.h"

namespace scn {
namespace {

using namespace raster_detail;
using std::int64_t;

bool validCurve(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    return fitsInt32(cx) && fitsInt32(cy) && fitsInt32(rx) && fitsInt32(ry) && rx >= 0 && ry >= 0;
}

// The half-widths of the pen's dot, the circle band of radius 0: the pixels
// within w/2 of its centre, on its rows t = 0 .. w/2 from the centre row, the
// largest x with 4(x^2 + t^2) <= w^2. Worked out once for both of an arc's
// ends, for the pens of everyday widths.
class DotRows {
public:
    static constexpr int64_t kMostRows = 65;

    explicit DotRows(int64_t w) : reach_(w / 2) {
        int64_t h = reach_;
        for (int64_t t = 0; t <= reach_; ++t) {
            while (4 * (h * h + t * t) > w * w) --h;
            half_[t] = h;
        }
    }

    // Paints the dot around (x, y), whose box the caller has found on the canvas.
    void paintWithin(Canvas& canvas, int64_t x, int64_t y, Color color) const {
        for (int64_t t = 0; t <= reach_; ++t) {
            const int64_t h = half_[t];
            Canvas::fillRow(canvas.row(static_cast<int>(y - t)), x - h, x + h, color);
            if (t != 0) Canvas::fillRow(canvas.row(static_cast<int>(y + t)), x - h, x + h, color);
        }
    }

    int64_t reach() const { return reach_; }

private:
    int64_t reach_;
    int64_t half_[kMostRows];
};

// The pen's dot around each end of a wide arc, as a line's ends have it: the
// pixels within w/2 of the end, which is the circle band of radius 0, painted
// in mirrored rows with no capsule to set up; a dot wholly on the canvas
// straight into its rows. The ends lie within int32 plus a radius, which the
// band's arithmetic holds.
void paintRoundEnds(Canvas& canvas, int64_t cx, int64_t cy, const Sweep& sweep, int64_t rx, int64_t ry,
                    const Pen& pen) {
    const Offset ends[] = {arcEnd(sweep.a1, rx, ry), arcEnd(sweep.a2, rx, ry)};
    if (pen.width / 2 >= DotRows::kMostRows) {
        for (const Offset& end : ends) paintCircle(canvas, cx + end.x, cy + end.y, 0, pen, nullptr);
        return;
    }
    const DotRows dot(pen.width);
    for (const Offset& end : ends) {
        const int64_t x = cx + end.x, y = cy + end.y, d = dot.reach();
        if (canvas.contains(x - d, y - d) && canvas.contains(x + d, y + d)) dot.paintWithin(canvas, x, y, pen.color);
        else paintCircle(canvas, x, y, 0, pen, nullptr);
    }
}

// The outline from deg1 to deg2 with the pen, round-ended when it is wide.
void paintArc(Canvas& canvas, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t rx, int64_t ry,
              const Pen& pen) {
    const Sweep sweep = sweepOf(deg1, deg2);
    if (sweep.kind == Sweep::Kind::kNothing) return;
    if (sweep.kind == Sweep::Kind::kWhole) {
        paintEllipse(canvas, cx, cy, rx, ry, pen, nullptr);
        return;
    }
    const Sector sector(sweep.a1, sweep.a2);
    paintEllipse(canvas, cx, cy, rx, ry, pen, &sector);
    if (pen.width > 1) paintRoundEnds(canvas, cx, cy, sweep, rx, ry, pen);
}

// The slice with a thin pen, row by row as fillEllipse's thin pen paints:
// the fill inside the outline, then the outline, both cut by the sector,
// whose part of each row is found once for the two.
void paintThinSlice(Canvas& canvas, int64_t cx, int64_t cy, const DigitalEllipse& inside, const Sector& sector,
                    Color fill, Color ink) {
    OutlineRows outline(inside);
    const Span up = rowsInSector(inside.reach(), inside.length(), &sector);
    forMirroredRows(
        canvas, cy, up, [&](int64_t t) { return outline.at(t); },
        [&](int64_t y, const OutlineRows::Row& row) {
            const RowSpans cut = sector.row(cy - y);
            if (row.inner >= 0) paintWithin(canvas, cx, y, ring(-1, row.inner), cut, fill);
            paintWithin(canvas, cx, y, ring(row.inner, row.outer), cut, ink);
        });
}

}  // namespace

void drawArc(Canvas& canvas, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t r, const Pen& pen) {
    if (validCurve(cx, cy, r, r)) paintArc(canvas, cx, cy, deg1, deg2, r, r, pen);
}

void drawEllipseArc(Canvas& canvas, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t rx, int64_t ry,
                    const Pen& pen) {
    if (validCurve(cx, cy, rx, ry)) paintArc(canvas, cx, cy, deg1, deg2, rx, ry, pen);
}

void fillSector(Canvas& canvas, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t rx, int64_t ry, Color fill,
                const Pen& pen) {
    if (!validCurve(cx, cy, rx, ry)) return;
    const Sweep sweep = sweepOf(deg1, deg2);
    if (sweep.kind == Sweep::Kind::kNothing) return;
    Pen solid = pen;
    solid.dash = kSolidDash;
    if (sweep.kind == Sweep::Kind::kWhole) {
        fillEllipse(canvas, cx, cy, rx, ry, fill, solid);
        return;
    }
    const Sector sector(sweep.a1, sweep.a2);
    const DigitalEllipse inside(rx, ry);
    if (pen.width <= 1 && isSmall(rx, ry)) {
        paintSmallThinSlice(canvas, cx, cy, rx, ry, sector, fill, pen.color);
    } else if (pen.width <= 1) {
        paintThinSlice(canvas, cx, cy, inside, sector, fill, pen.color);
    } else if (rx != ry && rx > 0 && ry > 0) {
        fillWideEllipse(canvas, cx, cy, rx, ry, fill, solid, &sector);
    } else {
        const Span up = rowsInSector(inside.reach(), inside.length(), &sector);
        forMirroredRows(
            canvas, cy, up, [&](int64_t t) { return inside.halfWidth(t); },
            [&](int64_t y, int64_t h) { paintSpans(canvas, cx, cy, y, ring(-1, h), &sector, fill); });
        paintEllipse(canvas, cx, cy, rx, ry, solid, &sector);
    }
    // The radii to the arc's ends; with a wide pen their capsules hold the arc's round ends.
    for (const int64_t a : {sweep.a1, sweep.a2}) {
        const Offset end = arcEnd(a, rx, ry);
        drawSegment(canvas, cx, cy, cx + end.x, cy + end.y, solid);
    }
}

}  // namespace scn
