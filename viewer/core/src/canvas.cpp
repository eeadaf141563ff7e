// The pixel canvas: its construction, blending and colour replacement.
#include "core/canvas.h"

#include <algorithm>
#include <cstdint>

namespace scn {

Canvas::Canvas(int width, int height, Color background)
    : width_(static_cast<std::uint64_t>(width)),
      height_(static_cast<std::uint64_t>(height)),
      pixels_(width_ * height_) {
    // The memory comes zeroed (pixel_memory.h): a black canvas is ready as it is.
    if (background != 0) std::fill(pixels_.begin(), pixels_.end(), background);
}

void Canvas::blend(std::int64_t x, std::int64_t y, Color c, unsigned coverage) {
    if (contains(x, y)) pixels_[index(x, y)] = mixPixel(pixels_[index(x, y)], c, std::min(coverage, 255u));
}

void Canvas::replace(Color from, Color to) {
    if (from == to) return;
    // Branch-free, unlike std::replace, so g++ vectorises the loop: a compare
    // gives an all-ones mask on the pixels equal to `from`, and flipping
    // those by from ^ to makes them `to`.
    const Color flip = from ^ to;
    for (Color& p : pixels_) p ^= flip & -static_cast<Color>(p == from);
}

}  // namespace scn
