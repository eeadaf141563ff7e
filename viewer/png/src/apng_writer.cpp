// The APNG file: the header, acTL, and each frame's fcTL and data, its rows packed from the store and compressed.
#include "apng_writer_p.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include <rowdeflate/rowdeflate.h>
#include <workteam/worker_team.h>

#include "byte_sink_p.h"
#include "image_rows_p.h"
#include "libpng_writer_p.h"
#include "palette_p.h"

namespace scn::pngout {
namespace {

// acTL: the frame count, and how many times to play them: 0, for ever.
bool writeAnimationControl(PngChunkWriter& png, std::size_t frameCount) {
    std::array<unsigned char, 8> data{};
    putBigEndian32(data.data(), static_cast<std::uint32_t>(frameCount));
    putBigEndian32(data.data() + 4, 0);
    return png.chunk("acTL", data.data(), data.size());
}

// fcTL: the frame's rectangle and delay (milliseconds over 1000); dispose
// op 0 (none: the next frame starts from this one) and blend op 0 (source:
// the rectangle's pixels replace what was there).
bool writeFrameControl(PngChunkWriter& png, const FrameEntry& frame, std::uint32_t& sequence) {
    std::array<unsigned char, 26> data{};
    putBigEndian32(data.data(), sequence++);
    putBigEndian32(data.data() + 4, static_cast<std::uint32_t>(frame.rect.w));
    putBigEndian32(data.data() + 8, static_cast<std::uint32_t>(frame.rect.h));
    putBigEndian32(data.data() + 12, static_cast<std::uint32_t>(frame.rect.x));
    putBigEndian32(data.data() + 16, static_cast<std::uint32_t>(frame.rect.y));
    data[20] = static_cast<unsigned char>(frame.delayMs >> 8);
    data[21] = static_cast<unsigned char>(frame.delayMs);
    data[22] = 1000 >> 8;
    data[23] = 1000 & 0xFF;
    data[24] = 0;  // APNG_DISPOSE_OP_NONE
    data[25] = 0;  // APNG_BLEND_OP_SOURCE
    return png.chunk("fcTL", data.data(), data.size());
}

// What every frame is packed as.
struct FrameFormat {
    const ColorTable* palette;  // null: RGB
    int bitDepth;
    std::size_t pixelBytes() const { return palette ? 1 : 3; }
};

// One frame's rows, packed from `pixels`, compressed on the team's threads
// into IDAT chunks (the first frame, which is also the default image) or
// fdAT chunks.
bool writeFrameData(PngChunkWriter& png, const FrameFormat& format, const FrameRect& rect, const Color* pixels,
                    bool first, std::uint32_t& sequence, workteam::WorkerTeam& team) {
    rowdeflate::RowStream stream;
    stream.rows = static_cast<std::size_t>(rect.h);
    stream.stride = packedRowBytes(rect.w, format.palette != nullptr, format.bitDepth) + 1;
    stream.pixelBytes = format.pixelBytes();
    stream.segmentBytes = segmentBytesFor(stream);
    const rowdeflate::RowSource source = [&](std::size_t firstRow, std::size_t count, unsigned char* out) {
        for (std::size_t r = 0; r < count; ++r, out += stream.stride) {
            out[0] = 0;  // filter type None
            const Color* row = pixels + (firstRow + r) * static_cast<std::size_t>(rect.w);
            packPixelRow(row, rect.w, format.palette, format.bitDepth, out + 1);
        }
    };
    DataChunks chunks(png, first ? "IDAT" : "fdAT", first ? nullptr : &sequence);
    const rowdeflate::CompressedSink sink = [&chunks](std::span<const unsigned char> bytes) {
        return chunks.add(bytes);
    };
    return rowdeflate::compressRows(stream, team, source, sink) && chunks.finish();
}

// The whole file into `sink`. A frame's pixels are read back into one
// buffer, as large as the canvas, that every frame uses in turn.
Status writeAnimation(const AnimationFrames& frames, workteam::WorkerTeam& team, ByteSink& sink) {
    const FrameFormat format{frames.fitsPalette ? &frames.palette : nullptr,
                             frames.fitsPalette ? bitDepthFor(frames.palette.count()) : 8};
    PngChunkWriter png(sink);
    if (!png.ready()) return errnoFailure(ENOMEM);
    try {
        const auto canvasPixels = static_cast<std::size_t>(frames.width) * static_cast<std::size_t>(frames.height);
        const std::unique_ptr<Color[]> pixels = std::make_unique_for_overwrite<Color[]>(canvasPixels);
        if (!png.header({frames.width, frames.height, format.bitDepth, format.palette}) ||
            !writeAnimationControl(png, frames.frames.size()))
            return png.failure();
        std::uint32_t sequence = 0;
        for (std::size_t i = 0; i < frames.frames.size(); ++i) {
            const FrameEntry& frame = frames.frames[i];
            if (Status read = readRuns(frames.store, frame, pixels.get()); !read.ok()) return read;
            if (!writeFrameControl(png, frame, sequence) ||
                !writeFrameData(png, format, frame.rect, pixels.get(), i == 0, sequence, team))
                return png.failure();
        }
        if (!png.chunk("IEND", nullptr, 0)) return png.failure();
        return {};
    } catch (const std::bad_alloc&) {
        return errnoFailure(ENOMEM);
    }
}

// Threads as for a still picture as large as the largest frame, the first:
// a frame is compressed in segments on them, and one of a few rows alone.
std::size_t workersFor(const AnimationFrames& frames, std::size_t asked) {
    if (asked != 0) return std::min(asked, kPngMaxWorkers);
    return workersForWork(std::int64_t{frames.width} * frames.height);
}

}  // namespace

Result<std::vector<unsigned char>> encodeAnimation(const AnimationFrames& frames, std::size_t workers) {
    std::vector<unsigned char> bytes;
    VectorSink sink(bytes, SIZE_MAX);
    workteam::WorkerTeam team(workersFor(frames, workers));
    if (Status written = writeAnimation(frames, team, sink); !written.ok())
        return Status::failure("cannot encode APNG: " + written.message());
    return bytes;
}

Status saveAnimation(const AnimationFrames& frames, const OutputFolder& folder, const std::string& name) {
    return saveThrough(folder, name, workersFor(frames, 0), [&frames](AtomicFile& file, workteam::WorkerTeam& team) {
        FileSink sink(file);
        if (Status written = writeAnimation(frames, team, sink); !written.ok()) return written;
        return sink.flush() ? Status{} : sink.failure;
    });
}

}  // namespace scn::pngout
