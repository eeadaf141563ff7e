// The PNG tests' shared canvases, and encoding and reading back with the test failing on any error.
#include "png_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "png/pngout.h"

namespace pngtest {

// Builds canvases with a chosen number of colours, encodes them and compares the decoded pixels
// with the canvas. The low 16 bits of k become red and green, so colours for k below 65536 all
// differ. encodeAndDecode() chains encode() and decode(), which report errors without stopping the
// test.
Color distinctColor(std::uint32_t k) { return (k & 0xFF) << 16 | ((k >> 8) & 0xFF) << 8 | ((k * 97 + 13) & 0xFF); }

// Xor-shifts and odd multipliers, each reversible, so different n stay different until the caller
// takes a remainder.
std::uint32_t scramble(std::uint32_t n) {
    n ^= n >> 16;
    n *= 0x85EBCA6Bu;
    n ^= n >> 13;
    n *= 0xC2B2AE35u;
    n ^= n >> 16;
    return n;
}

Canvas fixture(int width, int height, std::uint32_t colors) {
    Canvas canvas(width, height, 0);
    std::uint32_t n = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++n) {
            // The first pixels in row order use each colour once, so a canvas with at least that
            // many pixels holds them all; the rest repeat them in a scattered but repeatable
            // order.
            canvas.set(x, y, distinctColor(n < colors ? n : scramble(n) % colors));
        }
    }
    return canvas;
}

Decoded decode(std::span<const unsigned char> file) {
    Decoded d = hc::test::readPng(file);
    EXPECT_TRUE(d.ok()) << d.error;
    return d;
}

std::vector<unsigned char> encode(const Canvas& canvas, std::size_t workers) {
    scn::Result<std::vector<unsigned char>> bytes = scn::encodePng(canvas, workers);
    EXPECT_EQ(bytes.status().message(), "");
    return bytes.ok() ? std::move(bytes).value() : std::vector<unsigned char>();
}

Decoded encodeAndDecode(const Canvas& canvas) { return decode(encode(canvas)); }

void expectSamePixels(const Canvas& canvas, const Decoded& d) {
    ASSERT_EQ(d.width, static_cast<std::uint32_t>(canvas.width()));
    ASSERT_EQ(d.height, static_cast<std::uint32_t>(canvas.height()));
    ASSERT_EQ(d.pixels.size(), canvas.pixels().size());
    std::size_t i = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x, ++i) {
            ASSERT_EQ(d.pixels[i], canvas.get(x, y)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

}  // namespace pngtest
