// What the PNG output tests share: canvases of a known number of colours, and encoding and reading back.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/canvas.h"
#include "support/png_reader.h"

namespace pngtest {

using scn::Canvas;
using scn::Color;

inline constexpr int kP = PNG_COLOR_TYPE_PALETTE;
inline constexpr int kRgb = PNG_COLOR_TYPE_RGB;

// Colour number k of a fixture: distinct for every k below 65536, and red
// differs from blue for almost every k, so a red/blue swap shows.
Color distinctColor(std::uint32_t k);

// A well-mixed hash (murmur3's finaliser): noise that deflate cannot shrink much.
std::uint32_t scramble(std::uint32_t n);

// A canvas using exactly `colors` colours: the first ones in reading order,
// then scattered by a hash so no flip, transposition or shift maps it onto itself.
Canvas fixture(int width, int height, std::uint32_t colors);

// A PNG file read back by libpng; one that does not read back whole fails the test.
using Decoded = hc::test::PngFile;
Decoded decode(std::span<const unsigned char> file);

// The canvas encoded; a failure fails the test.
std::vector<unsigned char> encode(const Canvas& canvas, std::size_t workers = 0);
Decoded encodeAndDecode(const Canvas& canvas);

void expectSamePixels(const Canvas& canvas, const Decoded& d);

}  // namespace pngtest
