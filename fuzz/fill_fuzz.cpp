// Fuzz harness: the flood fills against plain breadth-first fills on small random canvases, with patterns too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "byte_reader.h"
#include "core/canvas.h"
#include "raster/fill.h"
#include "raster/pattern.h"
#include "support/reference_raster.h"
#include "support/reference_styles.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::fuzz::ByteReader;

// Few colours, so regions touch and interleave; the red/blue pair catches channel swaps.
constexpr Color kPalette[] = {0x000000, 0xFCFCFC, 0xA80000, 0x0000A8};

Color paletteColor(ByteReader& in, int colours) { return kPalette[in.inRange(0, colours - 1)]; }

// Either noise, one colour a pixel, or a plain canvas crossed by random walls
// (which gives large regions, long spans and narrow passages).
Canvas randomCanvas(ByteReader& in) {
    const bool walls = in.flag();
    const int width = static_cast<int>(in.inRange(1, walls ? 96 : 40));
    const int height = static_cast<int>(in.inRange(1, walls ? 96 : 40));
    const int colours = static_cast<int>(in.inRange(2, 4));
    Canvas canvas(width, height, kPalette[0]);
    if (!walls) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) canvas.set(x, y, paletteColor(in, colours));
        return canvas;
    }
    const int count = static_cast<int>(in.inRange(0, 40));
    for (int i = 0; i < count; ++i) {
        const bool across = in.flag();
        const auto at = in.inRange(0, (across ? height : width) - 1);
        const auto from = in.inRange(0, (across ? width : height) - 1);
        const auto to = in.inRange(0, (across ? width : height) - 1);
        const Color colour = paletteColor(in, colours);
        for (auto t = std::min(from, to); t <= std::max(from, to); ++t) {
            if (across) canvas.set(t, at, colour);
            else canvas.set(at, t, colour);
        }
    }
    return canvas;
}

[[noreturn]] void finding(const char* what, const Canvas& canvas, std::int64_t x, std::int64_t y) {
    std::fprintf(stderr, "fill_fuzz: %s (canvas %dx%d, seed %lld,%lld)\n", what, canvas.width(), canvas.height(),
                 static_cast<long long>(x), static_cast<long long>(y));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    Canvas canvas = randomCanvas(in);
    // Seeds a little off the canvas too: those must change nothing.
    const auto x = in.inRange(-2, canvas.width() + 1);
    const auto y = in.inRange(-2, canvas.height() + 1);
    // Mostly the seed's own colour, which fills; sometimes any colour, which often must not.
    const bool seedColour = canvas.contains(x, y) && in.inRange(0, 3) != 0;
    const Color target = seedColour ? canvas.get(x, y) : kPalette[in.inRange(0, 3)];
    const Color replacement = in.flag() ? kPalette[in.inRange(0, 3)] : 0x123456;

    // Read last, so that an input kept from before the patterns fills as it did.
    const auto kind = in.inRange(0, 2);
    if (kind == 0) {
        Canvas expected = canvas;
        const auto expectedCount = scn::test::referenceFloodFill(expected, x, y, target, replacement);
        const auto count = scn::floodFill(canvas, x, y, target, replacement);
        if (canvas.pixels() != expected.pixels()) finding("pixels differ from a breadth-first fill", canvas, x, y);
        if (count != expectedCount) finding("repainted count differs from a breadth-first fill", canvas, x, y);
        return 0;
    }
    // A pattern whose colours are the palette's too, the border's and the
    // seed's among them: the fill must still paint exactly the region the
    // canvas held.
    scn::FillStyle style;
    for (auto& row : style.rows) row = static_cast<std::uint8_t>(in.inRange(0, 255));
    style.fill = kPalette[in.inRange(0, 3)];
    style.background = kPalette[in.inRange(0, 3)];
    scn::test::ReferencePattern pattern;
    std::copy(style.rows.begin(), style.rows.end(), pattern.rows.begin());
    pattern.fill = style.fill;
    pattern.background = style.background;
    Canvas expected = canvas;
    if (kind == 1) {
        scn::test::referenceSurfaceFill(expected, x, y, target, pattern);
        scn::floodFill(canvas, x, y, target, style);
        if (canvas.pixels() != expected.pixels()) finding("a patterned fill differs from its reference", canvas, x, y);
        return 0;
    }
    const auto expectedCount = scn::test::referenceBorderFill(expected, x, y, target, pattern);
    const auto count = scn::floodFillToBorder(canvas, x, y, target, style);
    if (canvas.pixels() != expected.pixels()) finding("a fill to a border differs from its reference", canvas, x, y);
    if (count != expectedCount) finding("a fill to a border counts another region", canvas, x, y);
    return 0;
}
