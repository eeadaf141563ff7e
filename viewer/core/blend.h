// Coverage blended over pixels: the one rounding rule of anti-aliased ink, a pixel or a row at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scn {

using Color = std::uint32_t;  // 0xRRGGBB; the top byte is always zero

// Each channel of `ink` over `under` with coverage 0 (nothing) to 255 (all of
// the ink): rounded (ink * coverage + under * (255 - coverage)) / 255. Exact
// at both ends, so coverage 0 keeps the pixel and 255 gives the ink.
inline Color mixPixel(Color under, Color ink, unsigned coverage) {
    Color mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (ink >> shift) & 0xFF;
        const unsigned b = (under >> shift) & 0xFF;
        mixed |= static_cast<Color>((a * coverage + b * (255 - coverage) + 127) / 255) << shift;
    }
    return mixed;
}

// mixPixel over `count` pixels, pixel i with coverage[i]: the same bytes,
// four pixels at a time where the processor has SSE2, with runs of four
// uncovered or fully covered pixels taking a shortcut.
void blendCoverage(Color* pixels, const std::uint8_t* coverage, std::size_t count, Color ink);

}  // namespace scn
