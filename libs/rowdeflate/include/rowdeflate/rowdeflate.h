// PNG rows as one zlib stream, compressed in segments of whole rows on a team of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace workteam {
class WorkerTeam;
}  // namespace workteam

namespace rowdeflate {

// How hard the compressor looks for repeats, as in zlib's levels.
struct DeflateEffort {
    int maxChain;    // earlier occurrences of a 3-byte string looked at, at most, per search
    int goodLength;  // once a match this long is in hand, a quarter of maxChain will do
    int lazyLength;  // a match this long is taken without trying the next byte
    int niceLength;  // a match this long ends the search
};

// What PNG output uses: about zlib level 9's output, far cheaper on drawings.
inline constexpr DeflateEffort kThoroughEffort{48, 32, 258, 258};

// The rows are cut into segments of whole rows, about segmentBytes each, and
// each segment is prepared and deflated on its own, its window primed with
// the 32 KiB before it so that its matches reach back across the cut; it
// ends on a byte boundary (an empty stored block), the last one with the
// final block. The cuts depend on the number of rows, their length and
// segmentBytes alone, so the bytes are the same whatever the number of
// threads. What a segment costs against one piece: its own block headers,
// and the repeats that its primed window (the 32 KiB before it, its hash
// chains rebuilt) misses.
inline constexpr std::size_t kSegmentBytes = 64 * 1024;

struct RowStream {
    static constexpr std::size_t kMaxPixelBytes = 4;

    std::size_t rows = 0;
    std::size_t stride = 1;  // bytes in a row, at least 1 (a PNG row: its filter byte too)
    // Bytes per pixel, 1 to kMaxPixelBytes: 1 for indexed and for data
    // without rows, 3 for RGB. Matches are looked for a pixel back.
    std::size_t pixelBytes = 1;
    DeflateEffort effort = kThoroughEffort;
    std::size_t segmentBytes = kSegmentBytes;  // at least 1: then every row is a segment
    // The most compressed bytes of any use: once the stream would pass
    // this, it stops (a trial that can no longer be the smallest), as soon
    // as a block of a segment takes it there rather than when the sink
    // refuses the segment.
    std::size_t outputBudget = SIZE_MAX;
};

// How many rows go into each segment (the last may have fewer): the fewest
// segments of at most max(segmentBytes, stride) bytes, their rows shared out
// evenly. At least 1.
std::size_t rowsPerSegment(const RowStream& stream);
std::size_t segmentCount(const RowStream& stream);

// Writes rows [firstRow, firstRow + rowCount) into `out`, stride bytes each.
// Called from several threads at once, each call for its own rows and its
// own `out`.
using RowSource = std::function<void(std::size_t firstRow, std::size_t rowCount, unsigned char* out)>;
// Takes the next compressed bytes, in stream order, always on the thread
// that called compressRows; false stops the compression.
using CompressedSink = std::function<bool(std::span<const unsigned char> bytes)>;

// The rows as one zlib stream: header, segments, Adler-32. The team's
// members take the segments in turn, each preparing its rows (and those
// before it, for the window) and compressing them; the calling thread
// (member 0) also hands the segments to `sink` in order as they are done.
// The bytes depend on the rows and the stream's settings alone.
//
// What it is, candidly: greedy matching with zlib's one-step lazy
// evaluation (no optimal parsing) over a 32 KiB window, each block sent with
// whichever of its own Huffman codes, the fixed codes or stored bytes is
// smallest. The search is made for drawings (long runs, rows that repeat
// the one above); on noise-like pixels it gives up the hash chains and looks
// only nearby. A segment is compressed in one go, so segmentBytes bounds the
// memory: per member, one encoder (176 KiB of tables, a segment and its
// window: ~100 KiB with the default cut, its output), made by the member
// when it first takes part, and two more segments' output in hand at most,
// allocated here, all touched only as used. Members beyond the number of
// segments stay out, and so does a member whose memory cannot be had; if the
// room for the output cannot be had for every member, it is had for fewer.
//
// Returns false if `sink` did, or the output passed stream.outputBudget; an exception from `source` or from
// compressing (std::bad_alloc where not even the caller's memory can be had)
// comes out here, once every member has stopped.
bool compressRows(const RowStream& stream, workteam::WorkerTeam& team, const RowSource& source,
                  const CompressedSink& sink);

}  // namespace rowdeflate
