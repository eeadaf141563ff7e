// Test support: fill patterns, fills to a border, Xor sets and canvas images, each straight from its definition.
#include "support/reference_styles.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

namespace scn::test {

using std::int64_t;

Color patternColour(const ReferencePattern& pattern, int64_t x, int64_t y) {
    // The pattern is anchored at the canvas origin, not at the shape, so separate fills line up.
    // For x = 10, x % 8 is 2 and bit 5 is read.
    const unsigned row = pattern.rows[static_cast<std::size_t>(y % 8)];
    const unsigned bit = 7 - static_cast<unsigned>(x % 8);
    return ((row >> bit) & 1u) == 1u ? pattern.fill : pattern.background;
}

Canvas patternedFromSolid(const Canvas& solid, Color marker, const ReferencePattern& pattern) {
    // Tests read `solid` and writes go to the copy, so a pattern colour equal to the marker does
    // no harm.
    Canvas out = solid;
    for (int y = 0; y < solid.height(); ++y)
        for (int x = 0; x < solid.width(); ++x)
            if (solid.get(x, y) == marker) out.set(x, y, patternColour(pattern, x, y));
    return out;
}

namespace {

// The region first, in a set of its own, reading only the canvas as it was;
// then every pixel of it painted.
template <class OfRegion>
int64_t fillRegion(Canvas& canvas, int64_t x, int64_t y, OfRegion ofRegion, const ReferencePattern& pattern) {
    // The bounds test comes first, so the colour is read only for a seed on the canvas.
    if (!canvas.contains(x, y) || !ofRegion(canvas.get(x, y))) return 0;
    // Visited pixels are marked here and not by colour, because a pattern colour may itself
    // satisfy ofRegion: in a border fill, a painted pixel is usually still not the border.
    std::vector<char> in(static_cast<std::size_t>(canvas.width()) * static_cast<std::size_t>(canvas.height()), 0);
    const auto at = [&](int64_t px, int64_t py) { return static_cast<std::size_t>(py * canvas.width() + px); };
    std::vector<std::pair<int64_t, int64_t>> region;
    std::queue<std::pair<int64_t, int64_t>> open;
    in[at(x, y)] = 1;
    open.emplace(x, y);
    while (!open.empty()) {
        const auto [px, py] = open.front();
        open.pop();
        region.emplace_back(px, py);
        const std::pair<int64_t, int64_t> next[] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
        for (const auto& [nx, ny] : next) {
            if (canvas.contains(nx, ny) && in[at(nx, ny)] == 0 && ofRegion(canvas.get(nx, ny))) {
                // Marking on entry to the queue keeps a pixel with several region neighbours from
                // being listed and counted twice.
                in[at(nx, ny)] = 1;
                open.emplace(nx, ny);
            }
        }
    }
    for (const auto& [px, py] : region) canvas.set(px, py, patternColour(pattern, px, py));
    // This counts the region, including pixels whose colour the pattern happens to leave
    // unchanged.
    return static_cast<int64_t>(region.size());
}

}  // namespace

int64_t referenceBorderFill(Canvas& canvas, int64_t x, int64_t y, Color border, const ReferencePattern& pattern) {
    return fillRegion(
        canvas, x, y, [border](Color c) { return c != border; }, pattern);
}

int64_t referenceSurfaceFill(Canvas& canvas, int64_t x, int64_t y, Color target, const ReferencePattern& pattern) {
    return fillRegion(
        canvas, x, y, [target](Color c) { return c == target; }, pattern);
}

// The two canvases are matched by coordinate, so they must be the same size, and the shape must be
// painted in a colour other than `blank` to be seen. Applying the same set twice restores the
// canvas.
void referenceXor(Canvas& canvas, const Canvas& painted, Color blank, Color color) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (painted.get(x, y) != blank) canvas.set(x, y, canvas.get(x, y) ^ color);
}

ReferenceImage referenceTakeImage(const Canvas& canvas, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    ReferenceImage image;
    // Both corners belong to the rectangle, so equal corners make one pixel.
    const int64_t x0 = std::min(left, right), x1 = std::max(left, right);
    const int64_t y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    // The first and last rows and columns of the rectangle on the canvas.
    int64_t firstX = -1, lastX = -1, firstY = -1, lastY = -1;
    for (int64_t x = 0; x < canvas.width(); ++x) {
        if (x < x0 || x > x1) continue;
        if (firstX < 0) firstX = x;
        lastX = x;
    }
    for (int64_t y = 0; y < canvas.height(); ++y) {
        if (y < y0 || y > y1) continue;
        if (firstY < 0) firstY = y;
        lastY = y;
    }
    // A rectangle wholly off the canvas gives an image of size 0, which referencePutImage() then
    // draws as nothing.
    if (firstX < 0 || firstY < 0) return image;
    // With x0 = -3 and x1 = 5 on a wider canvas, firstX is 0, so left is 3 and width is 6.
    image.left = firstX - x0;
    image.top = firstY - y0;
    image.width = lastX - firstX + 1;
    image.height = lastY - firstY + 1;
    // Pixels are stored row by row, the order referencePutImage() indexes as j * width + i.
    for (int64_t y = firstY; y <= lastY; ++y)
        for (int64_t x = firstX; x <= lastX; ++x) image.pixels.push_back(canvas.get(x, y));
    return image;
}

void referencePutImage(Canvas& canvas, int64_t x, int64_t y, const ReferenceImage& image, int op) {
    for (int64_t j = 0; j < image.height; ++j) {
        for (int64_t i = 0; i < image.width; ++i) {
            // Adding the kept offset puts the part back where it lay in the rectangle: an image
            // with left = 3 put at x = -3 starts in column 0.
            const int64_t px = x + image.left + i, py = y + image.top + j;
            // Clipping comes before the read of d, which the xor, or and and cases combine with c.
            if (!canvas.contains(px, py)) continue;
            const Color c = image.pixels[static_cast<std::size_t>(j * image.width + i)];
            const Color d = canvas.get(px, py);
            // Not inverts the image's own 24 colour bits and ignores the canvas; an op outside 0
            // .. 3 also ends up here.
            const Color out = op == 0 ? c : op == 1 ? d ^ c : op == 2 ? d | c : op == 3 ? d & c : c ^ 0xFFFFFF;
            canvas.set(px, py, out);
        }
    }
}

}  // namespace scn::test
