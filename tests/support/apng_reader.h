// Test support: an animated PNG decoded here, with zlib's inflate, so that no test trusts the viewer's own APNG writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hc::test {

using Argb = std::uint32_t;  // 0xAARRGGBB

// One frame as a viewer shows it: its fcTL, and the whole image once the
// frame is drawn over what the frames before left.
struct ApngFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint16_t delayNum = 0;
    std::uint16_t delayDen = 0;
    std::uint8_t dispose = 0;  // 0 none, 1 background, 2 previous
    std::uint8_t blend = 0;    // 0 source, 1 over
    std::vector<Argb> image;   // row by row, the IHDR's width

    // The delay in milliseconds (a den of 0 means 100, as the format says).
    double delayMs() const { return 1000.0 * delayNum / (delayDen == 0 ? 100 : delayDen); }
};

// What an APNG file holds, read by the rules of the format: every chunk's
// CRC, the sequence numbers of fcTL and fdAT in order from 0, acTL before
// the image data, each frame's rectangle inside the image, the first
// frame's the whole image when IDAT is part of the animation, each frame's
// data inflated to exactly its rows, the rows unfiltered (all five
// filters) and unpacked (palette at 1, 2, 4 or 8 bits, with tRNS; RGB and
// RGBA at 8), and the frames composed with their dispose and blend ops.
struct ApngFile {
    std::string error;  // empty when the file read back whole
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = -1;
    std::vector<std::string> chunks;  // in file order
    bool animated = false;            // there is an acTL
    std::uint32_t frameCount = 0;     // acTL's
    std::uint32_t plays = 0;          // acTL's: 0 for ever
    std::vector<Argb> palette;        // with tRNS's alpha
    std::vector<Argb> defaultImage;   // IDAT's, what a viewer without APNG shows
    bool defaultIsFirstFrame = false;
    std::vector<ApngFrame> frames;

    bool ok() const { return error.empty(); }
};

ApngFile readApng(std::span<const unsigned char> file);
ApngFile readApngFile(const std::filesystem::path& path);

}  // namespace hc::test
