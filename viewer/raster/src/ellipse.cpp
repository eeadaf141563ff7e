// Filled ellipses: the digital ellipse's rows, its thin outline, and the wide pen's band found by distance.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/raster.h"

#include "arc_sector_p.h"
#include "curve_rows_p.h"
#include "line_p.h"
#include "paint_rows_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn {

using namespace raster_detail;
using std::int64_t;

namespace {

// Distance from (x, y) to the curve x^2/a^2 + y^2/b^2 = 1, for a >= b > 0:
// the nearest point is found by bisection on the Lagrange parameter, as in
// D. Eberly's "Distance from a Point to an Ellipse".
long double ellipseDistance(long double a, long double b, long double x, long double y) {
    x = std::fabs(x);
    y = std::fabs(y);
    if (y == 0) {
        // On the major axis: the nearest point is off the axis only inside the
        // evolute's reach.
        const long double numer = a * x;
        const long double denom = a * a - b * b;
        if (numer >= denom) return std::fabs(x - a);
        const long double t = numer / denom;
        return std::hypot(a * t - x, b * std::sqrt(1 - t * t));
    }
    if (x == 0) return std::fabs(y - b);
    const long double z0 = x / a;
    const long double z1 = y / b;
    const long double g = z0 * z0 + z1 * z1 - 1;
    if (g == 0) return 0;
    const long double r0 = (a / b) * (a / b);
    const long double n0 = r0 * z0;
    long double s0 = z1 - 1;
    long double s1 = g < 0 ? 0 : std::hypot(n0, z1) - 1;
    long double s = s0;
    for (int i = 0; i < 256; ++i) {  // each step halves the bracket; 256 is far more than needed
        s = (s0 + s1) / 2;
        if (s == s0 || s == s1) break;
        const long double u = n0 / (s + r0);
        const long double v = z1 / (s + 1);
        const long double gs = u * u + v * v - 1;
        if (gs > 0) s0 = s;
        else if (gs < 0) s1 = s;
        else break;
    }
    return std::hypot(r0 * x / (s + r0) - x, y / (s + 1) - y);
}

// Pixels within w/2 of an ellipse with both radii > 0 and rx != ry. Per row
// that is the row of the ellipse grown by w/2 (convex) minus the row of the
// ellipse shrunk by w/2 (convex), each found by bisection from the centre
// column, which both contain whenever the row meets them.
class EllipseBand {
public:
    EllipseBand(int64_t rx, int64_t ry, int64_t w) : rx_(rx), ry_(ry), w_(w), half_(static_cast<long double>(w) / 2) {}

    int64_t reach() const { return ry_ + w_ / 2; }

    RowSpans spans(int64_t y) const {
        auto grown = [&](int64_t x) { return inside(x, y) || distance(x, y) <= half_; };
        auto shrunk = [&](int64_t x) { return inside(x, y) && distance(x, y) > half_; };
        if (!grown(0)) return {};
        const int64_t outer = firstWhere(0, rx_ + w_ / 2 + 1, [&](int64_t x) { return !grown(x); }) - 1;
        const int64_t inner = shrunk(0) ? firstWhere(0, rx_, [&](int64_t x) { return !shrunk(x); }) - 1 : -1;
        return ring(inner, outer);
    }

private:
    bool inside(int64_t x, int64_t y) const {
        const long double u = static_cast<long double>(x) / static_cast<long double>(rx_);
        const long double v = static_cast<long double>(y) / static_cast<long double>(ry_);
        return u * u + v * v <= 1;
    }

    long double distance(int64_t x, int64_t y) const {
        const auto lx = static_cast<long double>(x);
        const auto ly = static_cast<long double>(y);
        const auto a = static_cast<long double>(rx_);
        const auto b = static_cast<long double>(ry_);
        return rx_ >= ry_ ? ellipseDistance(a, b, lx, ly) : ellipseDistance(b, a, ly, lx);
    }

    int64_t rx_;
    int64_t ry_;
    int64_t w_;
    long double half_;
};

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
// else the band found by distance to the ellipse.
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
        const EllipseBand band(rx, ry, pen.width);
        const Span up = rowsInSector(band.reach(), std::max(rx, ry) + pen.width / 2, sector);
        paintCurve(canvas, cx, cy, up, sector, pen.color, [&](int64_t t) { return band.spans(t); });
    }
}

}  // namespace raster_detail

void fillEllipse(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Color fill, const Pen& pen) {
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(rx) || !fitsInt32(ry) || rx < 0 || ry < 0) return;
    const DigitalEllipse inside(rx, ry);
    if (pen.width <= 1) {
        fillWithThinOutline(canvas, cx, cy, rx, inside, fill, pen.color);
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
