// A canvas prepared to encode, and its rows for the compressor: packed as indexes or RGB, filtered or not.
#include "image_rows_p.h"

#include <cstring>
#include <span>

#include "palette_p.h"
#include "pngfilter_p.h"

namespace scn::pngout {
namespace {

// ----------------------------------------------------------------- packing
//
// The packing is in this file, beside packRow, so that it is inlined there:
// compiled apart, the 4-bit loop kept its counter on the stack.

void packRgbRow(const Color* pixels, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        const Color c = pixels[x];
        *out++ = static_cast<unsigned char>(c >> 16);  // red is the high byte
        *out++ = static_cast<unsigned char>(c >> 8);
        *out++ = static_cast<unsigned char>(c);
    }
}

// Indexes of narrow depths share a byte, leftmost pixel in the high bits,
// and the last byte is padded with zero bits. `indexOf` gives a pixel's.
template <int Depth, class IndexOf>
void packPixels(const Color* pixels, int width, IndexOf indexOf, unsigned char* out) {
    constexpr int kPerByte = 8 / Depth;
    int x = 0;
    for (; x + kPerByte <= width; x += kPerByte) {
        unsigned byte = 0;
        for (int i = 0; i < kPerByte; ++i) byte = byte << Depth | indexOf(pixelAt(pixels, x + i));
        *out++ = static_cast<unsigned char>(byte);
    }
    if (x == width) return;
    unsigned byte = 0;
    int i = 0;
    for (; x < width; ++x, ++i) byte = byte << Depth | indexOf(pixelAt(pixels, x));
    *out = static_cast<unsigned char>(byte << (Depth * (kPerByte - i)));
}

// A pixel at a time, each looked up without a comparison where every colour
// is in its home slot of the table (a few colours mostly are).
template <int Depth>
void packPixels(const Color* pixels, int width, const ColorTable& palette, unsigned char* out) {
    if (palette.everyColorAtHome()) {
        packPixels<Depth>(
            pixels, width, [&palette](Color c) { return palette.indexAtHome(c); }, out);
    } else {
        packPixels<Depth>(
            pixels, width, [&palette](Color c) { return palette.indexOf(c); }, out);
    }
}

// Sets pixels [x, end) of a zeroed row to `index`: whole bytes at once.
void packRun(int x, int end, unsigned index, int depth, unsigned char* out) {
    const int perByte = 8 / depth;
    const auto put = [&](int at) {
        out[at / perByte] |= static_cast<unsigned char>(index << (depth * (perByte - 1 - at % perByte)));
    };
    for (; x < end && x % perByte != 0; ++x) put(x);
    const int wholeBytes = (end - x) / perByte;
    if (wholeBytes > 0) {
        // The index repeated in every slot of a byte: 0xFF / (2^depth - 1) has a 1 in each.
        const unsigned pattern = index * (0xFFu / ((1u << depth) - 1));
        std::memset(out + x / perByte, static_cast<int>(pattern), static_cast<std::size_t>(wholeBytes));
        x += wholeBytes * perByte;
    }
    for (; x < end; ++x) put(x);
}

// A row of short runs (collectPalette) goes a pixel at a time, a row of
// long runs a run at a time.
void packIndexedRow(const Color* pixels, int width, const ColorTable& palette, int bitDepth, bool shortRuns,
                    unsigned char* out) {
    if (shortRuns) {
        switch (bitDepth) {
        case 1: packPixels<1>(pixels, width, palette, out); return;
        case 2: packPixels<2>(pixels, width, palette, out); return;
        case 4: packPixels<4>(pixels, width, palette, out); return;
        default: packPixels<8>(pixels, width, palette, out); return;
        }
    }
    std::memset(out, 0, packedRowBytes(width, true, bitDepth));
    for (int x = 0; x < width;) {
        const int end = nextColorChange(pixels, x, width);
        packRun(x, end, palette.indexOf(pixelAt(pixels, x)), bitDepth, out);
        x = end;
    }
}

// Packs row y into `out` (packedBytes of it).
void packRow(const PreparedImage& image, int y, unsigned char* out) {
    const Canvas& canvas = image.canvas;
    if (image.indexed) {
        packIndexedRow(canvas.row(y), canvas.width(), image.palette, image.bitDepth,
                       image.shortRuns[static_cast<std::size_t>(y)] != 0, out);
    } else {
        packRgbRow(canvas.row(y), canvas.width(), out);
    }
}

// --------------------------------------------------------------- PNG rows

void packUnfilteredRows(const PreparedImage& image, std::size_t first, std::size_t count, unsigned char* out) {
    const std::size_t stride = image.packedBytes + 1;
    for (std::size_t r = 0; r < count; ++r, out += stride) {
        out[0] = static_cast<unsigned char>(PngFilter::None);
        packRow(image, static_cast<int>(first + r), out + 1);
    }
}

void packFilteredRows(const PreparedImage& image, std::size_t first, std::size_t count, unsigned char* out) {
    const std::size_t stride = image.packedBytes + 1;
    AdaptiveRowFilter filterer(image.packedBytes, image.pixelBytes());
    std::vector<unsigned char> packed(image.packedBytes);
    if (first > 0) {
        packRow(image, static_cast<int>(first - 1), packed.data());
        filterer.setPrior(packed);
    }
    for (std::size_t r = 0; r < count; ++r, out += stride) {
        packRow(image, static_cast<int>(first + r), packed.data());
        const std::span<const unsigned char> row = filterer.filter(packed);
        std::memcpy(out, row.data(), row.size());
    }
}

}  // namespace

std::size_t packedRowBytes(int width, bool indexed, int bitDepth) {
    const auto pixels = static_cast<std::size_t>(width);
    if (!indexed) return pixels * 3;
    return (pixels * static_cast<std::size_t>(bitDepth) + 7) / 8;
}

void packPixelRow(const Color* pixels, int width, const ColorTable* palette, int bitDepth, unsigned char* out) {
    if (palette) {
        packIndexedRow(pixels, width, *palette, bitDepth, false, out);
    } else {
        packRgbRow(pixels, width, out);
    }
}

PreparedImage::PreparedImage(const Canvas& c, workteam::WorkerTeam& workers) : canvas(c), team(workers) {
    indexed = collectPalette(canvas, team, palette, shortRuns);
    bitDepth = indexed ? bitDepthFor(palette.count()) : 8;
    packedBytes = packedRowBytes(canvas.width(), indexed, bitDepth);
}

void prepareRows(const PreparedImage& image, bool filtered, std::size_t first, std::size_t count, unsigned char* out) {
    if (filtered) {
        packFilteredRows(image, first, count, out);
    } else {
        packUnfilteredRows(image, first, count, out);
    }
}

}  // namespace scn::pngout
