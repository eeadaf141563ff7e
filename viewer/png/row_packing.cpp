// Packing rows: RGB bytes, or palette indexes a pixel or a run at a time.
#include "png/row_packing_p.h"

#include <cstring>

namespace scn::pngout {
namespace {

// Packs a row of colours into the bytes a PNG row holds: three per pixel for RGB, or palette
// indexes of 1, 2, 4 or 8 bits with the leftmost pixel in the highest bits. Indexed rows go
// through packPixels, which looks up each pixel, or packRuns, which looks up each run once and
// fills it by whole bytes. Either way the palette must already hold the row's colours, since no
// lookup is checked.
template <int Depth>
void packPixels(const Color* pixels, int width, const ColorTable& palette, unsigned char* out) {
    constexpr int kPerByte = 8 / Depth;
    int x = 0;
    for (; x + kPerByte <= width; x += kPerByte) {
        unsigned byte = 0;
        for (int i = 0; i < kPerByte; ++i) byte = byte << Depth | palette.indexOf(pixelAt(pixels, x + i));
        *out++ = static_cast<unsigned char>(byte);
    }
    // A row that fills its last byte ends here, as a further write would land past the row.
    // Otherwise the leftover pixels move to the top of the byte: 6 pixels at depth 2 leave two,
    // shifted up by 4.
    if (x == width) return;
    unsigned byte = 0;
    int i = 0;
    for (; x < width; ++x, ++i) byte = byte << Depth | palette.indexOf(pixelAt(pixels, x));
    *out = static_cast<unsigned char>(byte << (Depth * (kPerByte - i)));
}

// Turns the depth into a template argument, so the shifts and the pixels per byte are constants in
// the inner loop.
void packPixels(const Color* pixels, int width, const ColorTable& palette, int bitDepth, unsigned char* out) {
    switch (bitDepth) {
        case 1: packPixels<1>(pixels, width, palette, out); return;
        case 2: packPixels<2>(pixels, width, palette, out); return;
        case 4: packPixels<4>(pixels, width, palette, out); return;
        default: packPixels<8>(pixels, width, palette, out); return;
    }
}

// Sets pixels [x, end) of a zeroed row to `index`: whole bytes at once.
void packRun(int x, int end, unsigned index, int depth, unsigned char* out) {
    const int perByte = 8 / depth;
    // ORs into the byte, so the slot must still be zero. At depth 2, pixel 5 goes to byte 1,
    // shifted by 4.
    const auto put = [&](int at) {
        out[at / perByte] |= static_cast<unsigned char>(index << (depth * (perByte - 1 - at % perByte)));
    };
    // Goes pixel by pixel up to a byte boundary, as the byte may already hold the end of the
    // previous run; a short run can end right here.
    for (; x < end && x % perByte != 0; ++x) put(x);
    const int wholeBytes = (end - x) / perByte;
    if (wholeBytes > 0) {
        // The index repeated in every slot of a byte: 0xFF / (2^depth - 1) has a 1 in each.
        const unsigned pattern = index * (0xFFu / ((1u << depth) - 1));
        // At depth 4, index 5 gives 5 * 17 = 0x55, the index in both halves.
        std::memset(out + x / perByte, static_cast<int>(pattern), static_cast<std::size_t>(wholeBytes));
        x += wholeBytes * perByte;
    }
    for (; x < end; ++x) put(x);
}

void packRuns(const Color* pixels, int width, const ColorTable& palette, int bitDepth, unsigned char* out) {
    // Cleared first because packRun ORs its edge pixels in; this also leaves the unused low bits
    // of the last byte zero.
    std::memset(out, 0, packedRowBytes(width, true, bitDepth));
    for (int x = 0; x < width;) {
        const int end = nextColorChange(pixels, x, width);
        packRun(x, end, palette.indexOf(pixelAt(pixels, x)), bitDepth, out);
        x = end;
    }
}

}  // namespace

// Rounds up to whole bytes: 10 pixels at depth 1 take 2.
std::size_t packedRowBytes(int width, bool indexed, int bitDepth) {
    const auto pixels = static_cast<std::size_t>(width);
    if (!indexed) return pixels * 3;
    return (pixels * static_cast<std::size_t>(bitDepth) + 7) / 8;
}

void packRgbRow(const Color* pixels, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        // Only the low 24 bits are written; anything above them is dropped.
        const Color c = pixels[x];
        *out++ = static_cast<unsigned char>(c >> 16);  // red is the high byte
        *out++ = static_cast<unsigned char>(c >> 8);
        *out++ = static_cast<unsigned char>(c);
    }
}

void packIndexedRow(const Color* pixels, int width, const ColorTable& palette, int bitDepth,
                    bool shortRuns, unsigned char* out) {
    // The flag affects speed alone: both walks produce the same bytes.
    if (shortRuns) {
        packPixels(pixels, width, palette, bitDepth, out);
    } else {
        packRuns(pixels, width, palette, bitDepth, out);
    }
}

}  // namespace scn::pngout
