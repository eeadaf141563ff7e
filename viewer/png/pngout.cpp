// PNG output: counting colours, packing rows, driving libpng and saving atomically.
#include "png/pngout.h"

#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <thread>

#include <rowdeflate/rowdeflate.h>
#include "core/atomic_file.h"
#include "core/files.h"
#include "png/pngfilter.h"
#include <workteam/worker_team.h>

namespace scn {
namespace {

// ---------------------------------------------------------------- colours

constexpr int kPaletteMax = 256;

// The distinct colours of a canvas, up to kPaletteMax, each with its palette
// index: an open-addressing table that stays under a quarter full. Most
// colours sit in their home slot (the multiplicative hash spreads the evenly
// spaced colours of palettes and anti-aliasing well), and a lookup tries that
// first. Past it, a lookup looks at every slot a colour may be in (at most
// longestProbe_ on, a handful) and picks the match without branching: on
// noise-like pixels, where the next colour is anyone's guess, a branch per
// probe costs more in wrong guesses than the extra loads.
class ColorTable {
public:
    ColorTable() { keys_.fill(kEmpty); }

    // Adds c if it is new. Returns false when it would be colour number 257.
    bool add(Color c) { return contains(c) || insert(c); }

    // Precondition: c was added.
    unsigned char indexOf(Color c) const {
        const std::size_t slot = home(c);
        if (keys_[slot] == c) return indexes_[slot];
        unsigned char index = 0;
        for (std::size_t k = 0; k <= longestProbe_; ++k) {
            const std::size_t at = (slot + k) & kMask;
            index = keys_[at] == c ? indexes_[at] : index;
        }
        return index;
    }

    int count() const { return count_; }
    Color colorAt(int index) const { return palette_[static_cast<std::size_t>(index)]; }

private:
    bool contains(Color c) const {
        const std::size_t slot = home(c);
        if (keys_[slot] == c) return true;
        bool found = false;
        for (std::size_t k = 0; k <= longestProbe_; ++k) found |= keys_[(slot + k) & kMask] == c;
        return found;
    }

    bool insert(Color c) {
        if (count_ == kPaletteMax) return false;
        const std::size_t slot = home(c);
        std::size_t k = 0;
        while (keys_[(slot + k) & kMask] != kEmpty) ++k;
        const std::size_t at = (slot + k) & kMask;
        keys_[at] = c;
        indexes_[at] = static_cast<unsigned char>(count_);
        palette_[static_cast<std::size_t>(count_)] = c;
        longestProbe_ = std::max(longestProbe_, k);
        ++count_;
        return true;
    }

    static constexpr std::size_t kSlots = 1024;  // a power of two, above 4 * 256
    static constexpr std::size_t kMask = kSlots - 1;
    static constexpr Color kEmpty = 0xFFFFFFFF;  // no 24-bit colour has a top byte

    static std::size_t home(Color c) {
        return static_cast<std::size_t>((c * 0x9E3779B1u) >> 22);  // the top 10 bits
    }

    std::array<Color, kSlots> keys_{};
    std::array<unsigned char, kSlots> indexes_{};
    std::array<Color, kPaletteMax> palette_{};
    std::size_t longestProbe_ = 0;
    int count_ = 0;
};

Color pixelAt(const Color* row, int x) { return row[x] & kMaxColor; }

// Where the run of pixels equal to row[x] ends: the first x past it. Two
// pixels a comparison, since drawings are mostly long runs.
int runEnd(const Color* row, int x, int width) {
    const Color c = row[x];
    const std::uint64_t pair = std::uint64_t{c} << 32 | c;
    int end = x + 1;
    while (end + 2 <= width) {
        std::uint64_t next;
        std::memcpy(&next, row + end, sizeof next);
        if (next != pair) break;
        end += 2;
    }
    while (end < width && row[end] == c) ++end;
    return end;
}

// Rows of long runs (drawings) are best walked a run at a time; rows of
// short ones (noise-like pixels) a pixel at a time, with no test of whether
// a pixel continues a run: on such rows that test is a coin toss the
// processor keeps guessing wrong. A row counts as short-run when it has more
// than one run per kShortRunWidth pixels.
constexpr int kShortRunWidth = 8;

bool isShortRun(int runs, int width) { return std::int64_t{runs} * kShortRunWidth > width; }

// Adds the colours of rows [top, bottom) to `table` and marks in `shortRuns`
// which of them are of short runs. Returns false as soon as a 257th colour
// turns up: the rest is not looked at. Each row is walked the way that
// suited the row above.
bool collectColors(const Canvas& canvas, int top, int bottom, ColorTable& table,
                   std::vector<unsigned char>& shortRuns) {
    const int width = canvas.width();
    bool walkPixels = false;
    for (int y = top; y < bottom; ++y) {
        const Color* row = canvas.row(y);
        int runs = 0;
        if (walkPixels) {
            Color previous = ~row[0];
            for (int x = 0; x < width; ++x) {
                runs += row[x] != previous;
                previous = row[x];
                if (!table.add(pixelAt(row, x))) return false;
            }
        } else {
            for (int x = 0; x < width; x = runEnd(row, x, width)) {
                ++runs;
                if (!table.add(pixelAt(row, x))) return false;  // one probe per run
            }
        }
        walkPixels = isShortRun(runs, width);
        shortRuns[static_cast<std::size_t>(y)] = walkPixels;
    }
    return true;
}

// Rows a band of the palette pass covers: enough to be worth taking, few
// enough that the work shares out evenly.
constexpr int kPaletteBandRows = 32;

// The colours of one band, in order of first appearance within it; more
// than kPaletteMax of them means the canvas is not indexed.
struct BandColors {
    std::array<Color, kPaletteMax + 1> colors{};
    int count = 0;
};

// Fills `palette` with the canvas's colours in order of first appearance and
// `shortRuns` with which rows are of short runs; false if there are more than
// kPaletteMax colours. The team's members take bands of rows in turn; the
// bands' colours, merged in order, give the same palette as one pass would.
// A band with a 257th colour decides it, and the rest is skipped.
bool collectPalette(const Canvas& canvas, WorkerTeam& team, ColorTable& palette,
                    std::vector<unsigned char>& shortRuns) {
    const int height = canvas.height();
    shortRuns.assign(static_cast<std::size_t>(height), 0);  // bytes, not bits: bands write at once
    const auto bands = static_cast<std::size_t>((height + kPaletteBandRows - 1) / kPaletteBandRows);
    std::vector<BandColors> found(bands);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> tooMany{false};
    team.run([&](std::size_t) {
        ColorTable table;
        for (std::size_t band = next++; band < bands && !tooMany; band = next++) {
            table = ColorTable();
            const int top = static_cast<int>(band) * kPaletteBandRows;
            const int bottom = std::min(height, top + kPaletteBandRows);
            if (!collectColors(canvas, top, bottom, table, shortRuns)) tooMany = true;
            BandColors& out = found[band];
            out.count = table.count();
            for (int i = 0; i < out.count; ++i) out.colors[static_cast<std::size_t>(i)] = table.colorAt(i);
        }
    });
    if (tooMany) return false;
    for (const BandColors& band : found) {
        for (int i = 0; i < band.count; ++i) {
            if (!palette.add(band.colors[static_cast<std::size_t>(i)])) return false;
        }
    }
    return true;
}

int bitDepthFor(int colorCount) {
    if (colorCount <= 2) return 1;
    if (colorCount <= 4) return 2;
    if (colorCount <= 16) return 4;
    return 8;
}

// ------------------------------------------------------------------ rows

std::size_t rowBytes(const Canvas& canvas, const ColorTable* palette, int bitDepth) {
    const auto width = static_cast<std::size_t>(canvas.width());
    if (!palette) return width * 3;
    return (width * static_cast<std::size_t>(bitDepth) + 7) / 8;
}

void packRgbRow(const Color* pixels, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x) {
        const Color c = pixels[x];
        *out++ = static_cast<unsigned char>(c >> 16);  // red is the high byte
        *out++ = static_cast<unsigned char>(c >> 8);
        *out++ = static_cast<unsigned char>(c);
    }
}

// Indexes of narrow depths share a byte, leftmost pixel in the high bits.
// A row of long runs goes a run at a time, a row of short ones a pixel at a
// time (see collectPalette).
template <int Depth>
void packPixels(const Color* pixels, int width, const ColorTable& palette, unsigned char* out) {
    constexpr int kPerByte = 8 / Depth;
    int x = 0;
    for (; x + kPerByte <= width; x += kPerByte) {
        unsigned byte = 0;
        for (int i = 0; i < kPerByte; ++i) byte = byte << Depth | palette.indexOf(pixelAt(pixels, x + i));
        *out++ = static_cast<unsigned char>(byte);
    }
    if (x == width) return;
    unsigned byte = 0;
    int i = 0;
    for (; x < width; ++x, ++i) byte = byte << Depth | palette.indexOf(pixelAt(pixels, x));
    *out = static_cast<unsigned char>(byte << (Depth * (kPerByte - i)));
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

void packIndexedRow(const Color* pixels, int width, const ColorTable& palette, int bitDepth,
                    bool shortRuns, unsigned char* out) {
    if (shortRuns) {
        switch (bitDepth) {
            case 1: packPixels<1>(pixels, width, palette, out); return;
            case 2: packPixels<2>(pixels, width, palette, out); return;
            case 4: packPixels<4>(pixels, width, palette, out); return;
            default: packPixels<8>(pixels, width, palette, out); return;
        }
    }
    std::memset(out, 0, (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitDepth) + 7) / 8);
    for (int x = 0; x < width;) {
        const int end = runEnd(pixels, x, width);
        packRun(x, end, palette.indexOf(pixelAt(pixels, x)), bitDepth, out);
        x = end;
    }
}

// ---------------------------------------------------------------- libpng

// Where encoded bytes go. put() returns false on failure, with `failure` saying why.
struct ByteSink {
    virtual bool put(const unsigned char* data, std::size_t size) noexcept = 0;
    Status failure;

protected:
    ~ByteSink() = default;
};

// Collects the bytes in memory, giving up once they would pass `limit`: a
// trial already larger than the best one so far need not finish.
struct VectorSink final : ByteSink {
    VectorSink(std::vector<unsigned char>& target, std::size_t most) : out(target), limit(most) {}
    bool put(const unsigned char* data, std::size_t size) noexcept override {
        if (size > limit - out.size()) {
            overLimit = true;
            failure = errnoFailure(EFBIG);
            return false;
        }
        try {
            out.insert(out.end(), data, data + size);
            return true;
        } catch (const std::bad_alloc&) {
            failure = errnoFailure(ENOMEM);
            return false;
        }
    }
    std::vector<unsigned char>& out;
    std::size_t limit;
    bool overLimit = false;
};

struct FileSink final : ByteSink {
    explicit FileSink(AtomicFile& f) : file(f) {}
    bool put(const unsigned char* data, std::size_t size) noexcept override {
        failure = file.write(std::span(data, size));
        return failure.ok();
    }
    AtomicFile& file;
};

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

// A canvas analysed once, ready to encode any number of times.
struct PreparedImage {
    PreparedImage(const Canvas& c, WorkerTeam& workers) : canvas(c), team(workers) {
        indexed = collectPalette(canvas, team, palette, shortRuns);
        bitDepth = indexed ? bitDepthFor(palette.count()) : 8;
        packedBytes = rowBytes(canvas, indexed ? &palette : nullptr, bitDepth);
    }

    // Too large to try more than one way: encode straight into the file.
    bool streams() const {
        return std::int64_t{canvas.width()} * canvas.height() > kPngTrialPixels;
    }

    const Canvas& canvas;
    WorkerTeam& team;
    ColorTable palette;
    std::vector<unsigned char> shortRuns;  // per row, for indexed pictures
    bool indexed = false;
    int bitDepth = 8;
    std::size_t packedBytes = 0;  // one row, without its filter type byte
};

// The frames libpng may jump back to. Each holds no object with a
// destructor, and changes no local after setjmp; what owns memory (the
// compressor, the rows) lives in the caller, which cleans up either way.
bool writeHeaderInFrame(png_structp png, png_infop info, const PreparedImage& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int colorType = image.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.canvas.width()),
                 static_cast<png_uint_32>(image.canvas.height()), image.bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.indexed) {
        std::array<png_color, kPaletteMax> entries{};
        const int count = image.palette.count();
        for (int i = 0; i < count; ++i) {
            const Color c = image.palette.colorAt(i);
            entries[static_cast<std::size_t>(i)] = {static_cast<png_byte>(c >> 16),
                                                    static_cast<png_byte>(c >> 8),
                                                    static_cast<png_byte>(c)};
        }
        png_set_PLTE(png, info, entries.data(), count);  // copied into `info`
    }
    png_write_info(png, info);  // the signature, IHDR and PLTE
    return true;
}

bool writeChunkInFrame(png_structp png, const char* type, const unsigned char* data, std::size_t size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(type), data, size);
    return true;
}

// ------------------------------------------------------------ encoding

// One way of encoding, tried as a whole.
struct Compression {
    bool filtered;  // per-row adaptive filters, or none
    DeflateEffort effort;
};

// This viewer's pictures are flat shapes, which deflate best unfiltered
// whether indexed or RGB: there a row is mostly a copy of the one above.
// Filters win on gradients, so a canvas of up to kPngTrialPixels is also
// encoded with per-row adaptive filters and the smaller result kept; a
// larger one gets the unfiltered pass alone.
constexpr std::array<Compression, 2> kTrials{{{false, kThoroughEffort}, {true, kThoroughEffort}}};

std::span<const Compression> trialsFor(const PreparedImage& image) {
    const std::span<const Compression> all(kTrials);
    return image.streams() ? all.first(1) : all;
}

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

// Rows [first, first + count) as PNG rows, filter type byte first, into
// `out`: packed as they are (type 0), or through the adaptive filter, which
// is first shown the row above the first one. Runs on the compressing
// threads, so it keeps nothing of its own between calls.
void prepareRows(const PreparedImage& image, bool filtered, std::size_t first, std::size_t count,
                 unsigned char* out) {
    const std::size_t stride = image.packedBytes + 1;
    if (!filtered) {
        for (std::size_t r = 0; r < count; ++r, out += stride) {
            out[0] = static_cast<unsigned char>(PngFilter::None);
            packRow(image, static_cast<int>(first + r), out + 1);
        }
        return;
    }
    const std::size_t bpp = image.indexed ? 1 : 3;
    AdaptiveRowFilter filterer(image.packedBytes, bpp);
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

// How long a segment is: a function of the data's size alone. A segment
// costs its own block headers and a flush (~50 bytes where the rows are
// nearly empty), so the segments are long enough to keep that small: at
// least kSegmentBytes (three times that for RGB, whose code trees are
// larger: the RGB heart then stays within 0.2% of one pass), and for large
// canvases up to a 1/kSegmentsWanted of the data, but no more than
// kLongestSegment, which bounds the memory. A 16384 x 16384 drawing in 16
// colours then comes within ~1% of one pass (with 64 KiB segments: +13%).
constexpr std::size_t kSegmentsWanted = 256;
constexpr std::size_t kLongestSegment = std::size_t{512} << 10;

std::size_t segmentBytesFor(const RowStream& stream) {
    const std::size_t total = stream.rows * stream.stride;  // at most the canvas's own size
    const std::size_t least = kSegmentBytes * stream.pixelBytes;
    return std::clamp(total / kSegmentsWanted, least, std::max(least, kLongestSegment));
}

// The rows, packed, filtered and compressed on the team's threads, as IDAT
// chunks, then IEND. libpng is called on this thread only.
bool writeImageData(png_structp png, const PreparedImage& image, const Compression& compression) {
    RowStream stream;
    stream.rows = static_cast<std::size_t>(image.canvas.height());
    stream.stride = image.packedBytes + 1;
    stream.pixelBytes = image.indexed ? 1 : 3;
    stream.effort = compression.effort;
    stream.segmentBytes = segmentBytesFor(stream);
    const RowSource source = [&image, &compression](std::size_t first, std::size_t count, unsigned char* out) {
        prepareRows(image, compression.filtered, first, count, out);
    };
    std::vector<unsigned char> pending;
    const CompressedSink sink = [png, &pending](std::span<const unsigned char> bytes) {
        pending.insert(pending.end(), bytes.begin(), bytes.end());
        return flushIdat(png, pending, false);
    };
    return compressRows(stream, image.team, source, sink) && flushIdat(png, pending, true) &&
           writeChunkInFrame(png, "IEND", nullptr, 0);
}

// One whole encode into `sink`. Returns an empty string or the reason.
std::string runEncode(const PreparedImage& image, const Compression& compression, ByteSink& sink) {
    PngContext context{&sink, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, onError, onWarning);
    if (!png) return std::strerror(ENOMEM);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::strerror(ENOMEM);
    }
    png_set_write_fn(png, &context, onWrite, onFlush);
    bool ok = false;
    try {
        ok = writeHeaderInFrame(png, info, image) && writeImageData(png, image, compression);
    } catch (const std::bad_alloc&) {
        sink.failure = errnoFailure(ENOMEM);
    }
    png_destroy_write_struct(&png, &info);
    if (ok) return {};
    if (!sink.failure.ok()) return sink.failure.message();
    return context.message;
}

// Encodes once per trial into memory and leaves the smallest result in
// `out`. Returns an empty string, or why no trial could finish.
std::string encodeSmallest(const PreparedImage& image, std::vector<unsigned char>& out) {
    out.clear();
    std::vector<unsigned char> attempt;
    std::string firstFailure;
    bool haveBest = false;
    for (const Compression& trial : trialsFor(image)) {
        attempt.clear();
        // Strictly smaller than the best so far, or it loses.
        VectorSink sink(attempt, haveBest ? out.size() - 1 : SIZE_MAX);
        const std::string reason = runEncode(image, trial, sink);
        if (!reason.empty()) {
            if (!sink.overLimit && firstFailure.empty()) firstFailure = reason;
            continue;
        }
        out.swap(attempt);
        haveBest = true;
    }
    if (haveBest) return {};
    return firstFailure;
}

// ------------------------------------------------------------- the file

// Threads for one encode: `asked` if not 0, else as many as the machine has
// cores and the canvas has bands of kPixelsPerWorker pixels; kPngMaxWorkers
// at most either way.
constexpr std::int64_t kPixelsPerWorker = std::int64_t{1} << 16;

std::size_t workersFor(const Canvas& canvas, std::size_t asked) {
    if (asked != 0) return std::min(asked, kPngMaxWorkers);
    const std::int64_t pixels = std::int64_t{canvas.width()} * canvas.height();
    const auto bands = static_cast<std::size_t>((pixels + kPixelsPerWorker - 1) / kPixelsPerWorker);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({cores, bands, kPngMaxWorkers});
}

// A small canvas is encoded in memory, each trial pair in turn, and the
// smallest result written; a large one streams through libpng into the file
// as its segments are done, so memory stays at the canvas and a bounded
// amount (pngout.h).
std::string writeImage(AtomicFile& file, PreparedImage& image) {
    FileSink sink(file);
    if (image.streams()) return runEncode(image, trialsFor(image)[0], sink);
    std::vector<unsigned char> bytes;
    std::string reason = encodeSmallest(image, bytes);
    if (reason.empty() && !sink.put(bytes.data(), bytes.size())) reason = sink.failure.message();
    return reason;
}

}  // namespace

std::string encodePng(const Canvas& canvas, std::vector<unsigned char>& out, std::size_t workers) {
    out.clear();
    WorkerTeam team(workersFor(canvas, workers));
    PreparedImage image(canvas, team);
    const std::string reason = encodeSmallest(image, out);
    if (!reason.empty()) {
        out.clear();
        return "cannot encode PNG: " + reason;
    }
    return {};
}

std::string savePngReason(const Canvas& canvas, const std::string& path) {
    AtomicFile file;
    if (const Status made = file.create(path, ".scnplay-", 0666); !made.ok()) return made.message();
    WorkerTeam team(workersFor(canvas, 0));
    PreparedImage image(canvas, team);
    const std::string reason = writeImage(file, image);
    image.team.dismiss();  // the threads end while the file is synced
    if (!reason.empty()) return reason;
    const Status committed = file.commit(Durability::Synced);
    return committed.message();
}

std::string savePng(const Canvas& canvas, const std::string& path) {
    const std::string reason = savePngReason(canvas, path);
    return reason.empty() ? reason : "cannot save '" + path + "': " + reason;
}

}  // namespace scn
