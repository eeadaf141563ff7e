// A canvas analysed once for encoding, and its rows as PNG rows: palette indexes at 1, 2, 4 or 8 bits, or RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/canvas.h"
#include "png/pngout.h"

#include "color_table_p.h"

namespace workteam {
class WorkerTeam;
}  // namespace workteam

namespace scn::pngout {

// A canvas analysed once, ready to encode any number of times. Indexed when
// it has at most kPaletteMax colours, at the least depth that holds them.
struct PreparedImage {
    PreparedImage(const Canvas& c, workteam::WorkerTeam& workers);

    // Too large to try more than one way: encode straight into the file.
    bool streams() const { return std::int64_t{canvas.width()} * canvas.height() > kPngTrialPixels; }

    std::size_t pixelBytes() const { return indexed ? 1 : 3; }  // rounded up to 1 under 8 bits

    const Canvas& canvas;
    workteam::WorkerTeam& team;
    ColorTable palette;
    std::vector<unsigned char> shortRuns;  // per row, for indexed pictures
    bool indexed = false;
    int bitDepth = 8;
    std::size_t packedBytes = 0;  // one row, without its filter type byte
};

// The bytes of one packed row of `width` pixels, without its filter type
// byte: indexed at `bitDepth` bits a pixel when `indexed`, RGB otherwise.
std::size_t packedRowBytes(int width, bool indexed, int bitDepth);

// One row of `width` pixels packed as PNG stores it, without its filter
// type byte: indexes of `palette` at `bitDepth` bits (every pixel's colour
// is in it), or RGB when `palette` is null. packedRowBytes() bytes.
void packPixelRow(const Color* pixels, int width, const ColorTable* palette, int bitDepth, unsigned char* out);

// Rows [first, first + count) as PNG rows, filter type byte first, into
// `out`, packedBytes + 1 bytes each: packed as they are (type None), or
// `filtered` each by the adaptive choice (pngfilter_p.h), which is first shown
// the row above the first one, so that rows prepared in pieces are the rows
// of one pass. Called on several threads at once; it keeps nothing between
// calls.
void prepareRows(const PreparedImage& image, bool filtered, std::size_t first, std::size_t count, unsigned char* out);

}  // namespace scn::pngout
