// Copies of canvas rectangles, and how they are put back: copied, or combined with what is there bit by bit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/canvas.h"

namespace scn {

// The part of a rectangle that lay on the canvas when it was taken: `width`
// x `height` pixels, row after row, whose top-left pixel was `offsetX`,
// `offsetY` right of and below the rectangle's own top-left corner. A
// rectangle wholly off the canvas gives an empty image (no pixels).
struct CanvasImage {
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<Color> pixels;
};

// How putImage combines an image's pixel c with the canvas's d: Copy c,
// Xor d ^ c, Or d | c, And d & c, Not c ^ 0xFFFFFF (the image inverted).
enum class ImageOp { Copy, Xor, Or, And, Not };

// How many pixels takeImage would keep for the rectangle with corners
// (left, top) and (right, bottom), in either order, both included: its part
// on the canvas. Any int32 corners.
std::int64_t imagePixels(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom);

// That part of the canvas, with where it lay in the rectangle.
CanvasImage takeImage(const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                      std::int64_t bottom);

// The image put back with its rectangle's top-left corner at (x, y) (so its
// pixels land where they were taken from when (x, y) is that corner), each
// pixel combined by `op`, clipped to the canvas. Costs the pixels that land
// on the canvas, whatever x and y (int32).
void putImage(Canvas& canvas, std::int64_t x, std::int64_t y, const CanvasImage& image, ImageOp op);

}  // namespace scn
