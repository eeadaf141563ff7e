// Preparing a canvas to encode, and its rows, packed and filtered, for the compressor.
#include "png/prepared_image_p.h"

#include <cstring>
#include <span>

#include "png/palette_p.h"
#include "png/pngfilter.h"
#include "png/row_packing_p.h"

namespace scn::pngout {
namespace {

// Packs row y into `out` (packedBytes of it).
void packRow(const PreparedImage& image, int y, unsigned char* out) {
    // The palette and shortRuns are read only for an indexed image; when collectPalette gives up
    // at too many colours, both may be left partly filled.
    const Canvas& canvas = image.canvas;
    if (image.indexed) {
        packIndexedRow(canvas.row(y), canvas.width(), image.palette, image.bitDepth,
                       image.shortRuns[static_cast<std::size_t>(y)] != 0, out);
    } else {
        packRgbRow(canvas.row(y), canvas.width(), out);
    }
}

// Rows are packed straight into place behind their type byte, so `out` must hold count *
// (packedBytes + 1) bytes.
void packUnfilteredRows(const PreparedImage& image, std::size_t first, std::size_t count, unsigned char* out) {
    const std::size_t stride = image.packedBytes + 1;
    for (std::size_t r = 0; r < count; ++r, out += stride) {
        out[0] = static_cast<unsigned char>(PngFilter::None);
        packRow(image, static_cast<int>(first + r), out + 1);
    }
}

// Each call has its own filter and scratch row, so a block of rows can be prepared without the
// blocks before it and still match a pass over the whole image.
void packFilteredRows(const PreparedImage& image, std::size_t first, std::size_t count, unsigned char* out) {
    const std::size_t stride = image.packedBytes + 1;
    AdaptiveRowFilter filterer(image.packedBytes, image.pixelBytes());
    std::vector<unsigned char> packed(image.packedBytes);
    // A block starting at row 40 packs row 39 again just to predict from it; at row 0 the filter's
    // initial zeros stand.
    if (first > 0) {
        packRow(image, static_cast<int>(first - 1), packed.data());
        filterer.setPrior(packed);
    }
    for (std::size_t r = 0; r < count; ++r, out += stride) {
        packRow(image, static_cast<int>(first + r), packed.data());
        const std::span<const unsigned char> row = filterer.filter(packed);
        // The filtered row lies in the filter's own buffer, which the next call overwrites, hence
        // the copy.
        std::memcpy(out, row.data(), row.size());
    }
}

}  // namespace

// The steps depend on each other in this order: the colour count sets the depth, and the depth
// sets the row size. Five colours need depth 4, so a row of 101 pixels packs into 51 bytes; as RGB
// it would take 303.
PreparedImage::PreparedImage(const Canvas& c, WorkerTeam& workers) : canvas(c), team(workers) {
    indexed = collectPalette(canvas, team, palette, shortRuns);
    bitDepth = indexed ? bitDepthFor(palette.count()) : 8;
    packedBytes = packedRowBytes(canvas.width(), indexed, bitDepth);
}

void prepareRows(const PreparedImage& image, bool filtered, std::size_t first, std::size_t count,
                 unsigned char* out) {
    if (filtered) {
        packFilteredRows(image, first, count, out);
    } else {
        packUnfilteredRows(image, first, count, out);
    }
}

}  // namespace scn::pngout
