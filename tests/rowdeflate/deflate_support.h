// What the compressor's tests share: zlib's inflate, test pictures, and the rows compressed through compressRows.
#pragma once

#include <rowdeflate/rowdeflate.h>
#include <workteam/worker_team.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hc::test::deflate {

using Bytes = std::vector<unsigned char>;

inline constexpr std::size_t kWindow = 32768;
inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// The stream inflated by zlib with a 32 KiB window, which also checks the
// header, every block, the Adler-32 trailer and that nothing follows it.
Bytes inflateAll(const Bytes& compressed);

Bytes randomBytes(std::size_t n, std::uint32_t seed, unsigned alphabet = 256);

// The data cut down to whole rows of `stride`.
Bytes wholeRows(Bytes data, std::size_t stride);

// Rows of a flat drawing, indexed: a background, the outline of a circle
// and a filled disc, lines, a band of noisy "text", each row led by its
// filter type byte 0, as the PNG writer sends them.
Bytes drawingRows(std::size_t width, std::size_t height);

// RGB rows of 300 pixels: horizontal runs of one colour, three bytes over
// and over, shifting by a pixel every row.
Bytes rgbRuns();

// How the rows are laid out and compressed.
struct Layout {
    std::size_t stride = 1;  // 1 for data without rows
    std::size_t pixelBytes = 1;
    std::size_t segmentBytes = rowdeflate::kSegmentBytes;
    std::size_t workers = 1;
    rowdeflate::DeflateEffort effort = rowdeflate::kThoroughEffort;
};

rowdeflate::RowStream streamOf(const Bytes& data, const Layout& how);

// Compresses the rows of `data` (whole rows, checked) in segments on
// `team`; every call of the source is checked to be for rows of the data.
Bytes compressRows(const Bytes& data, const Layout& how, workteam::WorkerTeam& team);
// The same on a team of how.workers.
Bytes compressRows(const Bytes& data, const Layout& how);
// The same in one segment holding every row: the stream in one piece.
Bytes compressWhole(const Bytes& data, const Layout& how = {});

}  // namespace hc::test::deflate
