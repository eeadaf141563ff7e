// Driving libpng: the header it writes, the IDAT chunks of the compressed rows, and the trials.
#include "libpng_writer_p.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <new>
#include <span>
#include <utility>

#include <rowdeflate/rowdeflate.h>

namespace scn::pngout {
namespace {

// ------------------------------------------------------ libpng's callbacks

struct PngContext {
    ByteSink* sink;
    char message[160];  // libpng's own reason, when the failure was not the sink's
};

void onWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (!context->sink->put(data, size)) png_error(png, "write failed");
}

void onFlush(png_structp) {}  // the file is flushed and synced once, at the end

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // nothing a warning says changes the file

// ---------------------------------------- the frames libpng may jump back to
//
// Each holds no object with a destructor, and changes no local after setjmp;
// what owns memory (the compressor, the rows) lives in the caller, which
// cleans up either way.

std::array<png_color, kPaletteMax> pngPaletteOf(const ColorTable& palette) {
    std::array<png_color, kPaletteMax> entries{};
    for (int i = 0; i < palette.count(); ++i) {
        const Color c = palette.colorAt(i);
        entries[static_cast<std::size_t>(i)] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                                static_cast<png_byte>(c)};
    }
    return entries;
}

bool writeHeaderInFrame(png_structp png, png_infop info, const PreparedImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int colorType = image.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.canvas.width()),
                 static_cast<png_uint_32>(image.canvas.height()), image.bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.indexed) {
        const std::array<png_color, kPaletteMax> entries = pngPaletteOf(image.palette);
        png_set_PLTE(png, info, entries.data(), image.palette.count());  // copied into `info`
    }
    png_write_info(png, info);  // the signature, IHDR and PLTE
    return true;
}

bool writeChunkInFrame(png_structp png, const char* type, const unsigned char* data, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(type), data, size);
    return true;
}

// ------------------------------------------------------------ image data

// IDAT chunks of this size (the last one shorter): 12 bytes of framing per
// 256 KiB, and no more than that held back before it is written.
constexpr std::size_t kIdatBytes = 256 * 1024;

// Writes out the whole IDAT chunks in `pending`, or everything when `all`.
bool flushIdat(png_structp png, std::vector<unsigned char>& pending, bool all) {
    std::size_t done = 0;
    while (pending.size() - done >= kIdatBytes || (all && done < pending.size())) {
        const std::size_t size = std::min(kIdatBytes, pending.size() - done);
        if (!writeChunkInFrame(png, "IDAT", pending.data() + done, size)) return false;
        done += size;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
    return true;
}

// How long a segment is: a function of the data's size alone. A segment
// costs its own block headers and a flush (~50 bytes where the rows are
// nearly empty), so the segments are long enough to keep that small: at
// least rowdeflate::kSegmentBytes (three times that for RGB, whose code trees are
// larger), and for large canvases up to a 1/kSegmentsWanted of the data, but
// no more than kLongestSegment, which bounds the memory.
constexpr std::size_t kSegmentsWanted = 256;
constexpr std::size_t kLongestSegment = std::size_t{512} << 10;

std::size_t segmentBytesFor(const rowdeflate::RowStream& stream) {
    const std::size_t total = stream.rows * stream.stride;  // at most the canvas's own size
    const std::size_t least = rowdeflate::kSegmentBytes * stream.pixelBytes;
    return std::clamp(total / kSegmentsWanted, least, std::max(least, kLongestSegment));
}

// One way of encoding, tried as a whole.
struct Compression {
    bool filtered;  // per-row adaptive filters, or none
    rowdeflate::DeflateEffort effort;
};

rowdeflate::RowStream rowStreamOf(const PreparedImage& image, const Compression& compression) {
    rowdeflate::RowStream stream;
    stream.rows = static_cast<std::size_t>(image.canvas.height());
    stream.stride = image.packedBytes + 1;
    stream.pixelBytes = image.pixelBytes();
    stream.effort = compression.effort;
    stream.segmentBytes = segmentBytesFor(stream);
    return stream;
}

// The rows, packed, filtered and compressed on the team's threads, as IDAT
// chunks, then IEND. libpng is called on this thread only.
bool writeImageData(png_structp png, const PreparedImage& image, const Compression& compression) {
    const rowdeflate::RowSource source = [&image, &compression](std::size_t first, std::size_t count,
                                                                unsigned char* out) {
        prepareRows(image, compression.filtered, first, count, out);
    };
    std::vector<unsigned char> pending;
    const rowdeflate::CompressedSink sink = [png, &pending](std::span<const unsigned char> bytes) {
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        return flushIdat(png, pending, false);
    };
    return rowdeflate::compressRows(rowStreamOf(image, compression), image.team, source, sink) &&
           flushIdat(png, pending, true) && writeChunkInFrame(png, "IEND", nullptr, 0);
}

// ------------------------------------------------------------- one encode

bool writePng(png_structp png, png_infop info, const PreparedImage& image, const Compression& compression,
              ByteSink& sink) {
    try {
        return writeHeaderInFrame(png, info, image) && writeImageData(png, image, compression);
    } catch (const std::bad_alloc&) {
        sink.failure = errnoFailure(ENOMEM);
        return false;
    }
}

// One whole encode into `sink`.
Status encodeOnce(const PreparedImage& image, const Compression& compression, ByteSink& sink) {
    PngContext context{&sink, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
    if (!png) return errnoFailure(ENOMEM);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return errnoFailure(ENOMEM);
    }
    png_set_write_fn(png, &context, onWrite, onFlush);
    const bool ok = writePng(png, info, image, compression, sink);
    png_destroy_write_struct(&png, &info);
    if (ok) return {};
    if (!sink.failure.ok()) return sink.failure;
    return Status::failure(context.message[0] != '\0' ? context.message : "libpng failed");
}

// ----------------------------------------------------------------- trials

// This viewer's pictures are flat shapes, which deflate best unfiltered
// whether indexed or RGB: there a row is mostly a copy of the one above.
// Filters win on gradients, so a canvas of up to kPngTrialPixels is also
// encoded with per-row adaptive filters and the smaller result kept; a
// larger one gets the unfiltered pass alone.
constexpr std::array<Compression, 2> kTrials{
    {{false, rowdeflate::kThoroughEffort}, {true, rowdeflate::kThoroughEffort}}};

std::span<const Compression> trialsFor(const PreparedImage& image) {
    const std::span<const Compression> all(kTrials);
    return image.streams() ? all.first(1) : all;
}

}  // namespace

Result<std::vector<unsigned char>> encodeSmallest(const PreparedImage& image) {
    std::vector<unsigned char> best;
    std::vector<unsigned char> attempt;
    Status firstFailure;
    bool haveBest = false;
    for (const Compression& trial : trialsFor(image)) {
        attempt.clear();
        // Strictly smaller than the best so far, or it loses.
        VectorSink sink(attempt, haveBest ? best.size() - 1 : SIZE_MAX);
        Status encoded = encodeOnce(image, trial, sink);
        if (!encoded.ok()) {
            if (!sink.overLimit && firstFailure.ok()) firstFailure = std::move(encoded);
            continue;
        }
        best.swap(attempt);
        haveBest = true;
    }
    if (haveBest) return best;
    return firstFailure;
}

Status encodeStreaming(const PreparedImage& image, ByteSink& sink) {
    return encodeOnce(image, trialsFor(image)[0], sink);
}

}  // namespace scn::pngout
