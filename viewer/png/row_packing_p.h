// Canvas rows packed as PNG pixels: palette indexes at 1, 2, 4 or 8 bits, or 8-bit RGB.
#pragma once

#include <cstddef>

#include "core/canvas.h"
#include "png/color_table_p.h"

namespace scn::pngout {

// The bytes of one packed row of `width` pixels, without its filter type
// byte: indexed at `bitDepth` bits a pixel when `indexed`, RGB otherwise.
std::size_t packedRowBytes(int width, bool indexed, int bitDepth);

// Red, green, blue: three bytes a pixel.
void packRgbRow(const Color* pixels, int width, unsigned char* out);

// Palette indexes; those of narrow depths share a byte, leftmost pixel in
// the high bits, and the last byte is padded with zero bits. Every pixel's
// colour is in `palette`. A row of `shortRuns` (collectPalette) goes a pixel
// at a time, a row of long runs a run at a time.
void packIndexedRow(const Color* pixels, int width, const ColorTable& palette, int bitDepth,
                    bool shortRuns, unsigned char* out);

}  // namespace scn::pngout
