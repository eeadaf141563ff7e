// Rectangles and bars: a thin outline as two rows and two columns, a wide solid one as its rows' spans.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "raster/shapes.h"

#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn {
namespace {

using raster_detail::fitsInt32;
using raster_detail::onAxis;
using raster_detail::Span;
using std::int64_t;

// `count` pixels from `first` on, `stride` apart, those whose bit of the
// dash pattern is set, read from its top bit at the first (raster.h): each
// written, to the pixel or to a sink, so that no branch follows the bits.
void dashedRun(Color* first, int64_t count, int64_t stride, std::uint16_t dash, Color color) {
    Color sink;
    for (int64_t k = 0; k < count; ++k, first += stride) {
        *((dash & 0x8000U) ? first : &sink) = color;
        dash = std::rotl(dash, 1);
    }
}

// A solid column: no pattern to turn and no sink to choose.
void solidColumn(Color* first, int64_t count, int64_t stride, Color color) {
    for (Color* const end = first + count * stride; first != end; first += stride) *first = color;
}

// The steps `from`..`to` of a side that starts at step 0 at `start`, cut
// to an axis of `size` pixels, and the side's pattern turned to the first
// step kept, as the line that side is would count it.
struct SideOnCanvas {
    Span steps;
    std::uint16_t dash;
};

SideOnCanvas sideOnAxis(int64_t start, int64_t end, int64_t size, std::uint16_t dash) {
    const Span steps = onAxis(start, end, size);
    return {steps, std::rotl(dash, static_cast<int>((steps.lo - start) % 16))};
}

// A thin outline, corners ordered (x0 <= x1, y0 <= y1) and within int32:
// its sides are rows y0 and y1 from x0 to x1 and columns x0 and x1 from y0
// to y1, each side's dashes counted from its left or top end, as the lines
// drawPolyline would draw; in one colour, so the order they are drawn in
// does not matter, and cut to the canvas, which is what clipping those lines
// leaves of them. A solid row is a span.
void drawThinRectangle(Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Pen& pen) {
    if (pen.dash == 0) return;
    const int64_t stride = canvas.stride();
    const SideOnCanvas across = sideOnAxis(x0, x1, canvas.width(), pen.dash);
    const SideOnCanvas down = sideOnAxis(y0, y1, canvas.height(), pen.dash);
    if (!across.steps.empty()) {
        for (const int64_t y : {y0, y1}) {
            if (y < 0 || y >= canvas.height()) continue;
            if (pen.dash == kSolidDash) canvas.spanWithin(across.steps.lo, across.steps.hi, y, pen.color);
            else
                dashedRun(canvas.row(static_cast<int>(y)) + across.steps.lo, across.steps.hi - across.steps.lo + 1, 1,
                          across.dash, pen.color);
        }
    }
    if (down.steps.empty()) return;
    for (const int64_t x : {x0, x1}) {
        if (x < 0 || x >= canvas.width()) continue;
        Color* const first = canvas.row(static_cast<int>(down.steps.lo)) + x;
        const int64_t count = down.steps.hi - down.steps.lo + 1;
        if (pen.dash == kSolidDash) solidColumn(first, count, stride, pen.color);
        else dashedRun(first, count, stride, down.dash, pen.color);
    }
}

// A wide solid outline, corners ordered and within int32: the union of the
// capsules (raster.h) of its four sides, row by row. With h(v) the half
// chord at row offset v of the pen's disc, and r = h(0) = floor(w / 2): a
// row v from the top side, |v| <= r, holds the top side's capsule from
// x0 - h(v) to x1 + h(v), and the discs of the upright sides' ends there lie
// inside it; so does the bottom side's. A row between the two holds the
// upright sides' bands, x0 +- r and x1 +- r, which span the top's capsule
// where that reaches too. So each row is one span, or two bands apart.
void drawWideRectangle(Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const Pen& pen) {
    const int64_t limit = int64_t{pen.width} * pen.width;  // 4 (h^2 + v^2) <= w^2
    const int64_t r = pen.width / 2;
    const Span rows = onAxis(y0 - r, y1 + r, canvas.height());
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        if (y < y0 || y > y1) {
            const int64_t h = raster_detail::halfChord(limit, y < y0 ? y0 - y : y - y1);
            if (h >= 0) canvas.span(x0 - h, x1 + h, y, pen.color);
        } else if (std::min(y - y0, y1 - y) <= r || x1 - x0 <= 2 * r + 1) {
            canvas.span(x0 - r, x1 + r, y, pen.color);
        } else {
            canvas.span(x0 - r, x0 + r, y, pen.color);
            canvas.span(x1 - r, x1 + r, y, pen.color);
        }
    }
}

}  // namespace

void drawRectangle(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, const Pen& pen) {
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const int64_t x0 = std::min(left, right), x1 = std::max(left, right);
    const int64_t y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    if (pen.width <= 1) {
        drawThinRectangle(canvas, x0, y0, x1, y1, pen);
    } else if (pen.dash == kSolidDash) {
        drawWideRectangle(canvas, x0, y0, x1, y1, pen);
    } else {
        const Point corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
        drawPolyline(canvas, corners, pen);
    }
}

// A bar is its box cut to the canvas, painted whole (Canvas::paintBox: a
// large one by a few threads); a small one on the canvas row by row here,
// inline, where most of a bar's rows are a few stores.
void fillBar(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, Color fill) {
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const Span columns = onAxis(std::min(left, right), std::max(left, right), canvas.width());
    const Span rows = onAxis(std::min(top, bottom), std::max(top, bottom), canvas.height());
    if (columns.empty() || rows.empty()) return;
    const int64_t area = (columns.hi - columns.lo + 1) * (rows.hi - rows.lo + 1);
    if (area * static_cast<int64_t>(sizeof(Color)) < static_cast<int64_t>(Canvas::kPaintShareBytes)) {
        for (int64_t y = rows.lo; y <= rows.hi; ++y) canvas.spanWithin(columns.lo, columns.hi, y, fill);
        return;
    }
    canvas.paintBox(columns.lo, columns.hi, rows.lo, rows.hi, fill);
}

}  // namespace scn
