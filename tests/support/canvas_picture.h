// Test helper: a canvas as rows of characters and back, through a legend of colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/canvas.h"

namespace scn::test {

using Legend = std::vector<std::pair<char, Color>>;

// Each pixel as its legend character, '?' for a colour the legend lacks.
inline std::vector<std::string> picture(const Canvas& c, const Legend& legend) {
    std::vector<std::string> rows;
    for (int y = 0; y < c.height(); ++y) {
        std::string row;
        for (int x = 0; x < c.width(); ++x) {
            char shown = '?';
            for (const auto& [ch, colour] : legend)
                if (c.get(x, y) == colour) shown = ch;
            row += shown;
        }
        rows.push_back(row);
    }
    return rows;
}

// The canvas drawn by `rows`; a character the legend lacks is the first entry's colour.
inline Canvas fromPicture(const std::vector<std::string>& rows, const Legend& legend) {
    Canvas c(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), legend.front().second);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            for (const auto& [ch, colour] : legend)
                if (rows[y][x] == ch) c.set(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), colour);
    return c;
}

}  // namespace scn::test
