// The PNG file of a prepared canvas, written through libpng: in memory after trying each way, or streamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <rowdeflate/rowdeflate.h>

#include "core/status.h"

#include "byte_sink_p.h"
#include "image_rows_p.h"

namespace scn::pngout {

// What IHDR and PLTE say: indexed colour with `palette`'s colours at
// `bitDepth` bits, or 8-bit RGB when `palette` is null.
struct PngHeader {
    int width;
    int height;
    int bitDepth;
    const ColorTable* palette;
};

// libpng set up to write a file into `sink`: the signature, IHDR and PLTE,
// which libpng makes, then any chunk of ours with its length and checksum
// (png_write_chunk). Each call returns false once anything failed, and
// failure() says why: the sink's reason, libpng's, or no memory. Used on
// one thread.
class PngChunkWriter {
public:
    explicit PngChunkWriter(ByteSink& sink);
    ~PngChunkWriter();
    PngChunkWriter(const PngChunkWriter&) = delete;
    PngChunkWriter& operator=(const PngChunkWriter&) = delete;

    // False when libpng's structures could not be had (no memory).
    bool ready() const;
    bool header(const PngHeader& header);
    bool chunk(const char* type, const unsigned char* data, std::size_t size);
    Status failure() const;

private:
    struct Libpng;
    std::unique_ptr<Libpng> libpng_;
};

// Data chunks of this size (the last one shorter): 12 bytes of framing per
// 256 KiB, and no more than that held back before it is written.
inline constexpr std::size_t kDataChunkBytes = 256 * 1024;
inline constexpr std::size_t kSequenceBytes = 4;

// Compressed image data written as chunks of `type` as it comes: IDAT, or
// with `sequence` an animation frame's fdAT, each chunk of which starts with
// the next sequence number (*sequence, then counted on).
class DataChunks {
public:
    DataChunks(PngChunkWriter& png, const char* type, std::uint32_t* sequence = nullptr);
    bool add(std::span<const unsigned char> bytes);  // writes the whole chunks it can
    bool finish();                                   // writes the rest

private:
    bool flush(bool all);

    PngChunkWriter& png_;
    const char* type_;
    std::uint32_t* sequence_;
    std::vector<unsigned char> pending_;  // room for the sequence number first, if any
};

void putBigEndian32(unsigned char* out, std::uint32_t value);

// How many bytes of rows go into a segment of the stream: a function of its
// size alone, so the file is the same whatever the threads.
std::size_t segmentBytesFor(const rowdeflate::RowStream& stream);

// Encodes the image once per trial (unfiltered rows, then, unless the image
// streams(), rows through the adaptive filter) into memory and leaves the
// smallest result. A trial stops as soon as it is no smaller than the best
// so far. Fails with why no trial could finish.
Result<std::vector<unsigned char>> encodeSmallest(const PreparedImage& image);

// Encodes the image once, unfiltered, into `sink` as its segments are done:
// for images that streams(), so that no more than a bounded amount is held.
Status encodeStreaming(const PreparedImage& image, ByteSink& sink);

}  // namespace scn::pngout
