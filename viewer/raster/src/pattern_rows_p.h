// One canvas row of a fill pattern: its eight colours, and a span of the row painted with them.
#pragma once

#include <array>
#include <cstdint>

#include "core/canvas.h"
#include "raster/pattern.h"

namespace scn::raster_detail {

// The colours of row y of the pattern, by x % 8: looked up once a row, not
// a bit a pixel.
class PatternRow {
public:
    PatternRow(const FillStyle& style, std::int64_t y) {
        for (std::int64_t x = 0; x < 8; ++x) colours_[static_cast<std::size_t>(x)] = style.at(x, y);
    }
    Color at(std::int64_t x) const { return colours_[static_cast<std::size_t>(x & 7)]; }

private:
    std::array<Color, 8> colours_{};
};

// Pixels x0..x1 (x0 <= x1, on the canvas) of row y, whose pixels `row` points to, in the pattern.
inline void paintPatternRow(Color* row, std::int64_t x0, std::int64_t x1, std::int64_t y, const FillStyle& style) {
    const PatternRow colours(style, y);
    for (std::int64_t x = x0; x <= x1; ++x) row[x] = colours.at(x);
}

}  // namespace scn::raster_detail
