// A sector's cuts of a band's rows: how many lie in the band's hole, and a large thin outline cut by kept cuts.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "band_cuts_p.h"
#include "paint_rows_p.h"
#include "wide_math_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// Whether a and b hold the same integers of s.
inline bool sameWithin(Span a, Span b, Span s) {
    const Span x = intersect(a, s), y = intersect(b, s);
    return x.empty() ? y.empty() : !y.empty() && x.lo == y.lo && x.hi == y.hi;
}

}  // namespace

// The last row t whose cut x* = k t, k = |slope|, lies 2 or more inside the
// radius R, sqrt(R^2 - t^2) >= k t + 2, where the rounded cut and the hole's
// half-width, each within 1 of its real value, leave it inside. Solved for t:
// (k^2 + 1) t^2 + 4 k t + 4 - R^2 <= 0.
int64_t lastRowInHole(const HalfPlane& plane, double radiusSquared) {
    if (plane.level()) return -1;
    const double k = std::fabs(plane.slope());
    const double a = k * k + 1;
    const double discriminant = a * radiusSquared - 4;
    if (!(discriminant > 0)) return -1;
    const double t = (std::sqrt(discriminant) - 2 * k) / a;
    return t >= 0 && t < 0x1p52 ? static_cast<int64_t>(t) : -1;
}

HoleRows confirmedInHole(const HalfPlane& plane, int64_t last, int64_t inner) {
    if (last < 0 || inner < 0) return {};
    // Row 0's span and row last's leave the same of the ring around the hole.
    const Span row0 = plane.row(0);
    auto inHole = [&](Span row) {
        return sameWithin(row, row0, {-kFar, -inner - 1}) && sameWithin(row, row0, {inner + 1, kFar});
    };
    return {inHole(plane.row(last)) ? last + 1 : 0, inHole(plane.row(-last)) ? last + 1 : 0};
}

HoleRows rowsInHole(const HalfPlane& plane, int64_t hole64) {
    if (hole64 < 0) return {};
    const int64_t last = lastRowInHole(plane, static_cast<double>(hole64) / 4);
    return last < 0 ? HoleRows{} : confirmedInHole(plane, last, halfChord(hole64, last));
}

// The outline's hole holds the circle of radius min(rx, ry) - 2 about the
// centre: the digital ellipse holds that of min(rx, ry), and the outline's
// inner half-width is at most one less than the ellipse's, on the row or the next.
HoleRows outlineRowsInHole(const HalfPlane& plane, const DigitalEllipse& ellipse) {
    const int64_t r = std::min(ellipse.rx(), ellipse.reach()) - 2;
    if (r <= 0) return {};
    const int64_t last = lastRowInHole(plane, static_cast<double>(r) * static_cast<double>(r));
    if (last < 0) return {};
    return confirmedInHole(plane, last, std::min(ellipse.halfWidth(last) - 1, ellipse.halfWidth(last + 1)));
}

namespace {

// The kept cuts' outline on rows whose half-widths come from `outline`
// (OutlineRows, or CircleOutlineRows for a circle), asked for in order.
template <class Rows>
void paintOutlineKeptCuts(Canvas& canvas, int64_t cx, int64_t cy, const DigitalEllipse& inside, Rows& outline,
                          Color color, const Sector& sector) {
    const Span up = rowsInSector(inside.reach(), inside.length(), &sector);
    const HoleRows start = outlineRowsInHole(sector.pastStart(), inside);
    const HoleRows end = outlineRowsInHole(sector.beforeEnd(), inside);
    const Span onCanvasColumns{-cx, canvas.width() - 1 - cx};
    BandCuts above(sector, 1, start.above, end.above, onCanvasColumns);
    BandCuts below(sector, -1, start.below, end.below, onCanvasColumns);
    forMirroredRows(
        canvas, cy, up, [&](int64_t t) { return outline.at(t); },
        [&](int64_t y, const OutlineRows::Row& row) __attribute__((always_inline)) {
            const RowSpans& part = y <= cy ? above.at(cy - y, row.outer) : below.at(y - cy, row.outer);
            fillWithin(canvas, cx, y, ring(row.inner, row.outer), part, color);
        });
}

}  // namespace

// A thin outline is a ring, as a wide band is: its inner half-width, the
// narrower of its row's and the next's less one, and its outer one only
// shrink away from the centre row, so the rays' cuts in its hole and beyond
// it are kept as BandCuts keeps a band's. As a band's, the kept parts are
// cut to the canvas's columns, forMirroredRows keeps to its rows, and the
// rows are written with no clip; and the row's painting is inlined: called
// twice a row, it cost the thin arcs more than their clip did.
void paintThinOutlineKeptCuts(Canvas& canvas, int64_t cx, int64_t cy, const DigitalEllipse& inside, Color color,
                              const Sector& sector) {
    if (inside.rx() == inside.reach()) {
        CircleOutlineRows outline(inside.rx());
        paintOutlineKeptCuts(canvas, cx, cy, inside, outline, color, sector);
        return;
    }
    OutlineRows outline(inside);
    paintOutlineKeptCuts(canvas, cx, cy, inside, outline, color, sector);
}

}  // namespace scn::raster_detail
