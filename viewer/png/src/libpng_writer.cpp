// Driving libpng: the header it writes, the data chunks of the compressed rows, and the trials.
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

std::array<png_color, kPaletteMax> pngPaletteOf(const ColorTable& palette) {
    std::array<png_color, kPaletteMax> entries{};
    for (int i = 0; i < palette.count(); ++i) {
        const Color c = palette.colorAt(i);
        entries[static_cast<std::size_t>(i)] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                                static_cast<png_byte>(c)};
    }
    return entries;
}

}  // namespace

// ---------------------------------------- the frames libpng may jump back to
//
// Each holds no object with a destructor, and changes no local after setjmp;
// what owns memory (the compressor, the rows) lives in the caller, which
// cleans up either way.

struct PngChunkWriter::Libpng {
    PngContext context;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

PngChunkWriter::PngChunkWriter(ByteSink& sink) : libpng_(std::make_unique<Libpng>()) {
    libpng_->context = {&sink, {}};
    libpng_->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &libpng_->context, onError, onWarning);
    if (libpng_->png) libpng_->info = png_create_info_struct(libpng_->png);
    if (libpng_->info) png_set_write_fn(libpng_->png, &libpng_->context, onWrite, onFlush);
}

PngChunkWriter::~PngChunkWriter() {
    if (libpng_->png) png_destroy_write_struct(&libpng_->png, libpng_->info ? &libpng_->info : nullptr);
}

bool PngChunkWriter::ready() const { return libpng_->info != nullptr; }

bool PngChunkWriter::header(const PngHeader& h) {
    png_structp png = libpng_->png;
    png_infop info = libpng_->info;
    if (setjmp(png_jmpbuf(png))) return false;
    const int colorType = h.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(h.width), static_cast<png_uint_32>(h.height), h.bitDepth,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (h.palette) {
        const std::array<png_color, kPaletteMax> entries = pngPaletteOf(*h.palette);
        png_set_PLTE(png, info, entries.data(), h.palette->count());  // copied into `info`
    }
    png_write_info(png, info);  // the signature, IHDR and PLTE
    return true;
}

bool PngChunkWriter::chunk(const char* type, const unsigned char* data, std::size_t size) {
    png_structp png = libpng_->png;
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(type), data, size);
    return true;
}

Status PngChunkWriter::failure() const {
    const PngContext& context = libpng_->context;
    if (!ready()) return errnoFailure(ENOMEM);
    if (!context.sink->failure.ok()) return context.sink->failure;
    return Status::failure(context.message[0] != '\0' ? context.message : "libpng failed");
}

// ------------------------------------------------------------ image data

DataChunks::DataChunks(PngChunkWriter& png, const char* type, std::uint32_t* sequence)
    : png_(png), type_(type), sequence_(sequence) {
    if (sequence_) pending_.resize(kSequenceBytes);
}

bool DataChunks::add(std::span<const unsigned char> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return flush(false);
}

bool DataChunks::finish() { return flush(true); }

// Writes out the whole chunks held, or everything when `all`; a frame's
// chunk starts with its sequence number, which the bytes after it follow.
bool DataChunks::flush(bool all) {
    const std::size_t start = sequence_ ? kSequenceBytes : 0;
    std::size_t done = start;
    while (pending_.size() - done >= kDataChunkBytes || (all && done < pending_.size())) {
        const std::size_t size = std::min(kDataChunkBytes, pending_.size() - done);
        if (sequence_) {
            // The four bytes before this chunk's data are free: the header,
            // or the end of the chunk before, already written.
            putBigEndian32(pending_.data() + done - kSequenceBytes, (*sequence_)++);
            if (!png_.chunk(type_, pending_.data() + done - kSequenceBytes, size + kSequenceBytes)) return false;
        } else if (!png_.chunk(type_, pending_.data() + done, size)) {
            return false;
        }
        done += size;
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(start),
                   pending_.begin() + static_cast<std::ptrdiff_t>(done));
    return true;
}

void putBigEndian32(unsigned char* out, std::uint32_t value) {
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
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

namespace {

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
// chunks, then IEND, in at most `room` bytes of file (the sink's: the
// compressed rows alone stop once they would pass it). libpng is called on
// this thread only.
bool writeImageData(PngChunkWriter& png, const PreparedImage& image, const Compression& compression, std::size_t room) {
    const rowdeflate::RowSource source = [&image, &compression](std::size_t first, std::size_t count,
                                                                unsigned char* out) {
        prepareRows(image, compression.filtered, first, count, out);
    };
    DataChunks idat(png, "IDAT");
    const rowdeflate::CompressedSink sink = [&idat](std::span<const unsigned char> bytes) { return idat.add(bytes); };
    rowdeflate::RowStream stream = rowStreamOf(image, compression);
    stream.outputBudget = room;
    return rowdeflate::compressRows(stream, image.team, source, sink) && idat.finish() && png.chunk("IEND", nullptr, 0);
}

PngHeader headerOf(const PreparedImage& image) {
    return {image.canvas.width(), image.canvas.height(), image.bitDepth, image.indexed ? &image.palette : nullptr};
}

// ------------------------------------------------------------- one encode

// One whole encode into `sink`.
Status encodeOnce(const PreparedImage& image, const Compression& compression, ByteSink& sink) {
    PngChunkWriter png(sink);
    if (!png.ready()) return errnoFailure(ENOMEM);
    try {
        if (png.header(headerOf(image)) && writeImageData(png, image, compression, sink.room())) return {};
    } catch (const std::bad_alloc&) {
        sink.failure = errnoFailure(ENOMEM);
    }
    return png.failure();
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
