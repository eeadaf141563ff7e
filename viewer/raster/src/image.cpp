// Copies of canvas rectangles: taken as their part on the canvas, and put back clipped, combined by an operation.
#include "raster/image.h"

#include <algorithm>
#include <cstdint>

#include "row_spans_p.h"

namespace scn {

using raster_detail::Span;
using std::int64_t;

namespace {

// Both spans include their ends, so a length is hi - lo + 1. One empty span is enough to leave no
// pixels.
struct Part {
    Span columns;
    Span rows;
    bool empty() const { return columns.empty() || rows.empty(); }
};

// The corners may come in either order: min and max sort them per axis before the clip to the
// canvas.
Part partOnCanvas(const Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {raster_detail::onAxis(std::min(left, right), std::max(left, right), canvas.width()),
            raster_detail::onAxis(std::min(top, bottom), std::max(top, bottom), canvas.height())};
}

// One row of the image over the canvas's, each op a loop of its own.
template <ImageOp op>
void combineRow(Color* to, const Color* from, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if constexpr (op == ImageOp::Copy) to[i] = from[i];
        else if constexpr (op == ImageOp::Xor) to[i] ^= from[i];
        else if constexpr (op == ImageOp::Or) to[i] |= from[i];
        else if constexpr (op == ImageOp::And) to[i] &= from[i];
        else to[i] = from[i] ^ kMaxColor;
    }
}

// Picks the op once per row, so the loop over pixels doesn't test it again.
void combine(ImageOp op, Color* to, const Color* from, int64_t count) {
    switch (op) {
    case ImageOp::Copy: combineRow<ImageOp::Copy>(to, from, count); break;
    case ImageOp::Xor: combineRow<ImageOp::Xor>(to, from, count); break;
    case ImageOp::Or: combineRow<ImageOp::Or>(to, from, count); break;
    case ImageOp::And: combineRow<ImageOp::And>(to, from, count); break;
    case ImageOp::Not: combineRow<ImageOp::Not>(to, from, count); break;
    }
}

}  // namespace

// Equals the size of the pixels takeImage would hold for the same corners, found without copying;
// 0 when nothing lies on the canvas.
int64_t imagePixels(const Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const Part part = partOnCanvas(canvas, left, top, right, bottom);
    if (part.empty()) return 0;
    return (part.columns.hi - part.columns.lo + 1) * (part.rows.hi - part.rows.lo + 1);
}

CanvasImage takeImage(const Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    CanvasImage image;
    const Part part = partOnCanvas(canvas, left, top, right, bottom);
    if (part.empty()) return image;
    // The offsets keep how much was cut off at the left and top, so a put at the same corner lands
    // where the pixels came from. Columns -3..4 on a canvas 10 wide keep 0..4: offsetX 3, width 5.
    image.offsetX = part.columns.lo - std::min(left, right);
    image.offsetY = part.rows.lo - std::min(top, bottom);
    image.width = part.columns.hi - part.columns.lo + 1;
    image.height = part.rows.hi - part.rows.lo + 1;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    for (int64_t y = 0; y < image.height; ++y) {
        const Color* const row = canvas.row(static_cast<int>(part.rows.lo + y)) + part.columns.lo;
        std::copy(row, row + image.width, image.pixels.begin() + y * image.width);
    }
    return image;
}

void putImage(Canvas& canvas, int64_t x, int64_t y, const CanvasImage& image, ImageOp op) {
    // takeImage leaves the pixels empty for a rectangle wholly off the canvas, and putting that
    // back changes nothing.
    if (image.pixels.empty()) return;
    const int64_t left = x + image.offsetX;
    const int64_t top = y + image.offsetY;
    const Span columns = raster_detail::onAxis(left, left + image.width - 1, canvas.width());
    const Span rows = raster_detail::onAxis(top, top + image.height - 1, canvas.height());
    if (columns.empty() || rows.empty()) return;
    for (int64_t row = rows.lo; row <= rows.hi; ++row) {
        // Skips the image's rows and columns clipped away. With x = -5 and offsetX = 3, left is
        // -2, so column 0 takes the image's column 2.
        const Color* const from = image.pixels.data() + (row - top) * image.width + (columns.lo - left);
        combine(op, canvas.row(static_cast<int>(row)) + columns.lo, from, columns.hi - columns.lo + 1);
    }
}

}  // namespace scn
