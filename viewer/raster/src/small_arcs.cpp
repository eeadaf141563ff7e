// Small thin arcs and pie slices, their rows from the small curves' tables.
#include <algorithm>
#include <cstdint>

#include "paint_rows_p.h"
#include "small_rows_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// OutlineRows for a small ellipse, from its table of half-widths.
struct SmallOutline {
    const std::int8_t* halfWidths;

    OutlineRows::Row at(int64_t t) const {
        const int64_t here = halfWidths[t];
        return {here, std::min<int64_t>(here - 1, halfWidths[t + 1])};
    }
};

bool boxOnCanvas(const Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    return canvas.contains(cx - rx, cy - ry) && canvas.contains(cx + rx, cy + ry);
}

// A slice's row within one part of its sector, on the canvas: the ink across
// the outline's row, then the fill over the inside of it. The same pixels as
// the fill's and the outline's spans each cut by the part, from two spans
// and two cuts, not three of each.
void fillSlicePart(Color* row, int64_t cx, Span part, const OutlineRows::Row& r, Color fill, Color ink) {
    const Span across = intersect(part, Span{-r.outer, r.outer});
    if (across.empty()) return;
    Canvas::fillRow(row, cx + across.lo, cx + across.hi, ink);
    const Span inside = intersect(across, Span{-r.inner, r.inner});
    if (!inside.empty()) Canvas::fillRow(row, cx + inside.lo, cx + inside.hi, fill);
}

}  // namespace

void paintSmallThinOutline(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Color color,
                           const Sector& sector) {
    const SmallOutline outline{smallHalfWidths(rx, ry)};
    const SmallSector part(sector);
    const Span up = rowsInSector(ry, std::max(rx, ry), &sector);
    auto rowAt = [&](int64_t t) { return outline.at(t); };
    if (boxOnCanvas(canvas, cx, cy, rx, ry)) {
        // Inlined in the row loop, which called it twice a row (docs/performance.md:
        // Raster, "Small thin arcs, sectors and pie slices: their rows looked up").
        auto fillRow = [&](int64_t y, const OutlineRows::Row& row) __attribute__((always_inline)) {
            fillWithin(canvas, cx, y, ring(row.inner, row.outer), part.row(cy - y), color);
        };
        forMirroredRows(canvas, cy, up, rowAt, fillRow);
        return;
    }
    forMirroredRows(canvas, cy, up, rowAt, [&](int64_t y, const OutlineRows::Row& row) {
        paintWithin(canvas, cx, y, ring(row.inner, row.outer), part.row(cy - y), color);
    });
}

void paintSmallThinSlice(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, const Sector& sector,
                         Color fill, Color ink) {
    const SmallOutline outline{smallHalfWidths(rx, ry)};
    const SmallSector part(sector);
    const Span up = rowsInSector(ry, std::max(rx, ry), &sector);
    auto rowAt = [&](int64_t t) { return outline.at(t); };
    if (boxOnCanvas(canvas, cx, cy, rx, ry)) {
        forMirroredRows(canvas, cy, up, rowAt, [&](int64_t y, const OutlineRows::Row& row) {
            const RowSpans cut = part.row(cy - y);
            Color* const pixels = canvas.row(static_cast<int>(y));
            fillSlicePart(pixels, cx, cut.first, row, fill, ink);
            if (!cut.second.empty()) fillSlicePart(pixels, cx, cut.second, row, fill, ink);
        });
        return;
    }
    forMirroredRows(canvas, cy, up, rowAt, [&](int64_t y, const OutlineRows::Row& row) {
        const RowSpans cut = part.row(cy - y);
        if (row.inner >= 0) paintWithin(canvas, cx, y, ring(-1, row.inner), cut, fill);
        paintWithin(canvas, cx, y, ring(row.inner, row.outer), cut, ink);
    });
}

}  // namespace scn::raster_detail
