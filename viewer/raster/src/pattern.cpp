// Fill patterns: the built-in tables, patterned rows, and the patterned fills of bar, ellipse, pie slice and polygon.
#include "raster/pattern.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "pattern_rows_p.h"
#include "row_spans_p.h"
#include "wide_math_p.h"

namespace scn {

using raster_detail::fitsInt32;
using std::int64_t;

namespace {

// Each pattern's rows, top to bottom, bit 7 the leftmost pixel. The slashes
// rise to the right (/), the backslashes fall (\); heavy ones are three
// pixels across, light ones one.
constexpr std::array<PatternRows, 12> kBuiltIn{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 0 the background alone
    kSolidRows,                                        // 1 solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // 2 horizontal lines, two rows on, two off
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 light slashes
    {0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1, 0x83},  // 4 heavy slashes
    {0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83, 0xC1},  // 5 heavy backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 6 light backslashes
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // 7 light hatch: a grid of 8 x 8 cells
    {0xC3, 0x66, 0x3C, 0x18, 0x3C, 0x66, 0xC3, 0x81},  // 8 heavy cross-hatch: two-pixel diagonals both ways
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleaved: pairs of pixels, shifted row by row
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // 10 wide dots: two in 64 pixels
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots: one in 8
}};

// No command can give a colour above 0xFFFFFF, so a fill drawn in this one
// marks its own pixels, and only those, until they take the pattern.
constexpr Color kFillMarker = 0xFF000000;
static_assert(kFillMarker > kMaxColor);

// The marked pixels of the box, cut to the canvas, take the pattern.
void patternMarked(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, const FillStyle& style) {
    const raster_detail::Span rows = raster_detail::onAxis(top, bottom, canvas.height());
    const raster_detail::Span columns = raster_detail::onAxis(left, right, canvas.width());
    if (rows.empty() || columns.empty()) return;
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        const raster_detail::PatternRow colours(style, y);
        Color* const row = canvas.row(static_cast<int>(y));
        for (int64_t x = columns.lo; x <= columns.hi; ++x)
            if (row[x] == kFillMarker) row[x] = colours.at(x);
    }
}

// The marked pixels within the points' box take the pattern: a polygon's
// inside lies there.
void patternMarkedHull(Canvas& canvas, std::span<const Point> points, const FillStyle& style) {
    if (points.empty()) return;
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (const Point& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    patternMarked(canvas, left, top, right, bottom, style);
}

}  // namespace

const PatternRows& builtInPattern(int number) { return kBuiltIn[static_cast<std::size_t>(number)]; }

std::optional<Color> FillStyle::uniform() const {
    if (fill == background) return fill;
    if (rows == kSolidRows) return fill;
    if (rows == kBuiltIn[kEmptyPattern]) return background;
    return std::nullopt;
}

void fillBar(Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom, const FillStyle& style) {
    if (const std::optional<Color> colour = style.uniform()) {
        fillBar(canvas, left, top, right, bottom, *colour);
        return;
    }
    if (!fitsInt32(left) || !fitsInt32(top) || !fitsInt32(right) || !fitsInt32(bottom)) return;
    const raster_detail::Span rows =
        raster_detail::onAxis(std::min(top, bottom), std::max(top, bottom), canvas.height());
    const raster_detail::Span columns =
        raster_detail::onAxis(std::min(left, right), std::max(left, right), canvas.width());
    if (columns.empty()) return;
    for (int64_t y = rows.lo; y <= rows.hi; ++y)
        raster_detail::paintPatternRow(canvas.row(static_cast<int>(y)), columns.lo, columns.hi, y, style);
}

void fillEllipse(Canvas& canvas, int64_t cx, int64_t cy, int64_t rx, int64_t ry, const FillStyle& style,
                 const Pen& pen) {
    if (const std::optional<Color> colour = style.uniform()) {
        fillEllipse(canvas, cx, cy, rx, ry, *colour, pen);
        return;
    }
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(rx) || !fitsInt32(ry) || rx < 0 || ry < 0) return;
    fillEllipse(canvas, cx, cy, rx, ry, kFillMarker, pen);
    patternMarked(canvas, cx - rx, cy - ry, cx + rx, cy + ry, style);
}

void fillSector(Canvas& canvas, int64_t cx, int64_t cy, int64_t deg1, int64_t deg2, int64_t rx, int64_t ry,
                const FillStyle& style, const Pen& pen) {
    if (const std::optional<Color> colour = style.uniform()) {
        fillSector(canvas, cx, cy, deg1, deg2, rx, ry, *colour, pen);
        return;
    }
    if (!fitsInt32(cx) || !fitsInt32(cy) || !fitsInt32(rx) || !fitsInt32(ry) || rx < 0 || ry < 0) return;
    fillSector(canvas, cx, cy, deg1, deg2, rx, ry, kFillMarker, pen);
    patternMarked(canvas, cx - rx, cy - ry, cx + rx, cy + ry, style);
}

void fillPolygon(Canvas& canvas, std::span<const Point> points, const FillStyle& style, const Pen& pen) {
    if (const std::optional<Color> colour = style.uniform()) {
        fillPolygon(canvas, points, *colour, pen);
        return;
    }
    fillPolygon(canvas, points, kFillMarker, pen);
    patternMarkedHull(canvas, points, style);
}

void fillPolygonInside(Canvas& canvas, std::span<const Point> points, const FillStyle& style) {
    if (const std::optional<Color> colour = style.uniform()) {
        fillPolygonInside(canvas, points, *colour);
        return;
    }
    fillPolygonInside(canvas, points, kFillMarker);
    patternMarkedHull(canvas, points, style);
}

}  // namespace scn
