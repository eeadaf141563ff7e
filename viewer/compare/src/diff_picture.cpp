// The picture of a comparison's differences: what matches greyed, what is missing and what is extra in two colours.
#include <algorithm>
#include <unordered_map>

#include "png/pngout.h"

#include "comparison_p.h"

namespace scn::comparing {
namespace {

Color mostCommonColour(const Picture& picture) {
    std::unordered_map<Color, std::int64_t> counts;
    for (const Color c : picture.pixels) ++counts[c];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) {
                                return a.second != b.second ? a.second < b.second : a.first > b.first;
                            })
        ->first;
}

// Light, so that both colours of a difference stand out on it: 128 to 255.
Color greyed(Color c) {
    const unsigned r = (c >> 16) & 0xFF;
    const unsigned g = (c >> 8) & 0xFF;
    const unsigned b = c & 0xFF;
    const unsigned light = 128 + (r * 77 + g * 150 + b * 29) / 512;
    return light << 16 | light << 8 | light;
}

}  // namespace

Status saveDiffPicture(const Picture& reference, const Picture& file, int tolerance, const OutputFolder& folder,
                       const std::string& name) {
    const Color background = mostCommonColour(file);
    Canvas canvas(file.width, file.height, 0);
    for (int y = 0; y < file.height; ++y) {
        Color* row = canvas.row(y);
        const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(file.width);
        for (int x = 0; x < file.width; ++x) {
            const Color want = reference.pixels[start + static_cast<std::size_t>(x)];
            const Color got = file.pixels[start + static_cast<std::size_t>(x)];
            if (alike(want, got, tolerance)) row[x] = greyed(got);
            else row[x] = got == background ? kMissingColour : kExtraColour;
        }
    }
    return savePng(canvas, folder, name);
}

}  // namespace scn::comparing
