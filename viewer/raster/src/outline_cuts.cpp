// A large thin outline cut by an arc's sector, the sector's parts of its rows kept across rows.
#include <cstdint>

#include "band_cuts_p.h"
#include "paint_rows_p.h"

namespace scn::raster_detail {

using std::int64_t;

// A thin outline is a ring, as a wide band is: its inner half-width, the
// narrower of its row's and the next's less one, and its outer one only
// shrink away from the centre row, so the rays' cuts in its hole and beyond
// it are kept as BandCuts keeps a band's.
void paintThinOutlineKeptCuts(Canvas& canvas, int64_t cx, int64_t cy, const DigitalEllipse& inside, Color color,
                              const Sector& sector) {
    OutlineRows outline(inside);
    const Span up = rowsInSector(inside.reach(), inside.length(), &sector);
    const HoleRows start = outlineRowsInHole(sector.pastStart(), inside);
    const HoleRows end = outlineRowsInHole(sector.beforeEnd(), inside);
    const Span everywhere{-kFar, kFar};
    BandCuts above(sector, 1, start.above, end.above, everywhere);
    BandCuts below(sector, -1, start.below, end.below, everywhere);
    forMirroredRows(
        canvas, cy, up, [&](int64_t t) { return outline.at(t); },
        [&](int64_t y, const OutlineRows::Row& row) {
            const RowSpans& part = y <= cy ? above.at(cy - y, row.outer) : below.at(y - cy, row.outer);
            paintWithin(canvas, cx, y, ring(row.inner, row.outer), part, color);
        });
}

}  // namespace scn::raster_detail
