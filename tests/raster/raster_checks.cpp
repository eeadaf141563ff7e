// The raster tests' shared helpers: pixel sets, pictures, reachability and components.
#include "raster_checks.h"

#include "support/canvas_picture.h"
#include "support/reference_raster.h"

namespace rastertest {

Pixels inked(const Canvas& c) {
    Pixels out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.get(x, y) == kInk) out.emplace(x, y);
    return out;
}

std::vector<std::string> picture(const Canvas& c) {
    return scn::test::picture(c, {{'.', kPaper}, {'#', kInk}, {'o', kFill}});
}

Pixels referenceLinePixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int width, int height) {
    return inked(drawn(width, height, [&](Canvas& k) { scn::test::referenceLine(k, x1, y1, x2, y2, kInk); }));
}

std::vector<char> paperReachable(const Canvas& c, int x, int y) {
    constexpr Color kReached = 0x123456;  // a colour none of these tests draws
    Canvas marked = c;
    scn::test::referenceFloodFill(marked, x, y, kPaper, kReached);
    const scn::CanvasPixels pixels = marked.pixels();
    std::vector<char> reached(pixels.size());
    for (std::size_t i = 0; i < reached.size(); ++i) reached[i] = pixels[i] == kReached;
    return reached;
}

int inkComponents(const Canvas& c) {
    Pixels left = inked(c);
    int components = 0;
    while (!left.empty()) {
        ++components;
        std::vector<std::pair<int64_t, int64_t>> open{*left.begin()};
        left.erase(left.begin());
        while (!open.empty()) {
            const auto [x, y] = open.back();
            open.pop_back();
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const auto it = left.find({x + dx, y + dy});
                    if (it == left.end()) continue;
                    open.push_back(*it);
                    left.erase(it);
                }
        }
    }
    return components;
}

Pixels visibleAfterMove(const Pixels& all, int width, int height, int64_t dx, int64_t dy) {
    Pixels out;
    for (const auto& [x, y] : all)
        if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height) out.emplace(x, y);
    return out;
}

}  // namespace rastertest
