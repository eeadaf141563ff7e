// Test support: a PNG file read back with libpng, so that no test trusts the viewer's own encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hc::test {

using Rgb = std::uint32_t;  // 0xRRGGBB

// What a PNG file holds. The chunk walk gives the header fields, the palette
// and the IDAT data as stored; libpng's simplified reader, which checks every
// CRC, gives the pixels.
struct PngFile {
    std::string error;  // empty when the file read back whole
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = -1;
    std::vector<Rgb> palette;         // PLTE entries in order
    std::vector<std::string> chunks;  // chunk types in file order
    std::vector<std::size_t> idatSizes;
    std::vector<unsigned char> idat;  // the IDAT chunks' data, joined
    std::vector<Rgb> pixels;          // row by row

    bool ok() const { return error.empty(); }
    Rgb at(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

PngFile readPng(std::span<const unsigned char> file);
PngFile readPngFile(const std::filesystem::path& path);

}  // namespace hc::test
