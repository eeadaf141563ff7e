// Test support: APNG chunks walked and checked, frames inflated by zlib, unfiltered, unpacked and composed.
#include "support/apng_reader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/files.h"

namespace hc::test {
namespace {

// Every fault in the file is thrown as one of these, and becomes the error.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each byte is widened to 32 bits before it is shifted: as a promoted int, a byte of 0x80 or more
// shifted by 24 would not fit. The bytes 00 00 01 02 give 258.
std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t be16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Where a frame lies in the image, in pixels. Decoding uses the width and height alone; x and y
// matter when the frame is composed.
struct Region {
    std::uint32_t width, height, x, y;
};

// Inflates a whole zlib stream in one call and demands exactly `expected` bytes, so unfilter can
// index the result without checking its size.
std::vector<unsigned char> inflateAll(const std::vector<unsigned char>& data, std::size_t expected) {
    std::vector<unsigned char> out(expected + 1);  // one more: a stream that gives too much is seen
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw Bad("inflateInit failed");
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    // The counts are taken and inflateEnd is called before any of the checks below can throw, so
    // zlib's state is freed on every path.
    const std::size_t produced = out.size() - z.avail_out;
    const bool allInput = z.avail_in == 0;
    inflateEnd(&z);
    if (result != Z_STREAM_END) throw Bad("image data does not inflate: zlib says " + std::to_string(result));
    if (!allInput) throw Bad("bytes after the end of the zlib stream");
    if (produced != expected)
        throw Bad("image data inflates to " + std::to_string(produced) + " bytes, not " + std::to_string(expected));
    out.resize(expected);
    return out;
}

// Picks whichever of left, up and upper left is nearest to a + b - c. The order of the comparisons
// settles ties, a before b before c, and has to match the encoder's: for 8, 11, 10 the estimate is
// 9, the distances are 1, 2, 1, and a wins with 8.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The rows of a region, unfiltered in place; returns them without filter bytes.
std::vector<unsigned char> unfilter(const std::vector<unsigned char>& raw, std::size_t rows, std::size_t rowBytes,
                                    std::size_t bpp) {
    std::vector<unsigned char> out(rows * rowBytes);
    for (std::size_t y = 0; y < rows; ++y) {
        // Each row of `raw` is one filter type byte followed by rowBytes of data, hence the stride
        // of rowBytes + 1. `out` has no type bytes, so its stride is rowBytes.
        const unsigned char type = raw[y * (rowBytes + 1)];
        const unsigned char* in = &raw[y * (rowBytes + 1) + 1];
        unsigned char* row = &out[y * rowBytes];
        const unsigned char* up = y > 0 ? &out[(y - 1) * rowBytes] : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The neighbours come from `out`, already unfiltered, and not from `raw`; rows must
            // therefore go top to bottom and bytes left to right. Neighbours outside the region
            // count as 0.
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= bpp ? up[i - bpp] : 0;
            int predicted = 0;
            switch (type) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            // The sum is taken in int, so it does not wrap before it is halved: 255 and 255
            // average to 255.
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = paeth(a, b, c); break;
            default: throw Bad("filter type " + std::to_string(type));
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 plus a prediction of
            // 10 gives 4.
            row[i] = static_cast<unsigned char>(in[i] + predicted);
        }
    }
    return out;
}

// Turns zlib streams into pixels. It keeps a reference to the file's record and reads the colour
// type, depth and palette from it at each decode, so it can be built before IHDR is read, but
// decode needs those fields filled in.
class Decoder {
public:
    explicit Decoder(ApngFile& f) : file_(f) {}

    // Samples per pixel for the colour types read here: RGB, palette index, RGBA. Another type
    // passes IHDR and is thrown here, when the first image is decoded.
    std::size_t channels() const {
        switch (file_.colorType) {
        case 2: return 3;
        case 3: return 1;
        case 6: return 4;
        default: throw Bad("colour type " + std::to_string(file_.colorType) + " is not read here");
        }
    }

    // The region's pixels from its zlib stream.
    std::vector<Argb> decode(const std::vector<unsigned char>& data, const Region& r) const {
        const std::size_t bits = channels() * static_cast<std::size_t>(file_.bitDepth);
        // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
        const std::size_t rowBytes = (r.width * bits + 7) / 8;
        // The distance in bytes to the left neighbour when unfiltering: 4 for 8-bit RGBA, and 1
        // where several pixels share a byte.
        const std::size_t bpp = std::max<std::size_t>(1, bits / 8);
        const std::vector<unsigned char> rows =
            unfilter(inflateAll(data, r.height * (rowBytes + 1)), r.height, rowBytes, bpp);
        std::vector<Argb> pixels;
        pixels.reserve(std::size_t{r.width} * r.height);
        for (std::size_t y = 0; y < r.height; ++y) {
            const unsigned char* row = &rows[y * rowBytes];
            for (std::size_t x = 0; x < r.width; ++x) pixels.push_back(pixel(row, x));
        }
        return pixels;
    }

private:
    Argb pixel(const unsigned char* row, std::size_t x) const {
        if (file_.colorType == 2)
            return 0xFF000000u | Argb{row[3 * x]} << 16 | Argb{row[3 * x + 1]} << 8 | row[3 * x + 2];
        if (file_.colorType == 6)
            return Argb{row[4 * x + 3]} << 24 | Argb{row[4 * x]} << 16 | Argb{row[4 * x + 1]} << 8 | row[4 * x + 2];
        const auto depth = static_cast<std::size_t>(file_.bitDepth);
        const std::size_t bit = x * depth;
        // Pixels are packed from the high bits down. At depth 2, pixel 5 starts at bit 10: byte 1,
        // shifted right by 8 - 2 - 2 = 4 and masked with 3.
        const unsigned index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        if (index >= file_.palette.size()) throw Bad("palette index " + std::to_string(index) + " past PLTE");
        return file_.palette[index];
    }

    ApngFile& file_;
};

// Source-over for colours that are not premultiplied: each is weighted by its alpha, summed, and
// divided by the resulting alpha. 0x80FF0000 over 0xFF0000FF gives 0xFF80007F.
Argb over(Argb under, Argb top) {
    const unsigned a = top >> 24;
    if (a == 255) return top;
    // This return also guards the division below: with both alphas 0, outA would be 0.
    if (a == 0) return under;
    const unsigned ua = under >> 24;
    const double outA = a / 255.0 + ua / 255.0 * (1 - a / 255.0);
    Argb result = static_cast<Argb>(outA * 255 + 0.5) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const double t = ((top >> shift) & 0xFF) * (a / 255.0);
        const double u = ((under >> shift) & 0xFF) * (ua / 255.0) * (1 - a / 255.0);
        result |= static_cast<Argb>((t + u) / outA + 0.5) << shift;
    }
    return result;
}

// Walks the chunks once, in file order, and fills in the ApngFile. Image data is only gathered as
// it arrives; a frame is decoded and composed when the next fcTL or the end of the file shows that
// its data is complete.
class Reader {
public:
    Reader(std::span<const unsigned char> bytes, ApngFile& f) : bytes_(bytes), file_(f), decoder_(f) {}

    void read() {
        static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (bytes_.size() < 8 || std::memcmp(bytes_.data(), kSignature, 8) != 0) throw Bad("no PNG signature");
        std::size_t at = 8;
        bool ended = false;
        while (!ended) {
            // 12 bytes are the least a chunk takes: length, type and CRC, 4 each. `at` never
            // passes the end, so the subtraction cannot wrap.
            if (bytes_.size() - at < 12) throw Bad("the file ends inside a chunk, or before IEND");
            const std::uint32_t length = be32(&bytes_[at]);
            // Comparing with what remains, instead of adding length to `at`, keeps a huge length
            // from overflowing.
            if (length > bytes_.size() - at - 12) throw Bad("a chunk runs past the end of the file");
            const std::string type(reinterpret_cast<const char*>(&bytes_[at + 4]), 4);
            const unsigned char* data = &bytes_[at + 8];
            // The CRC covers the type and the data but not the length field, hence length + 4
            // bytes from the type on.
            const uLong crc = crc32(crc32(0, nullptr, 0), &bytes_[at + 4], length + 4);
            if (crc != be32(data + length)) throw Bad(type + " has a wrong CRC");
            // Recorded before chunk() runs: the handlers count on the current chunk being the last
            // entry and the one before it being the previous chunk.
            file_.chunks.push_back(type);
            ended = chunk(type, data, length);
            at += 12 + length;
        }
        if (at != bytes_.size()) throw Bad("bytes after IEND");
        finish();
    }

private:
    // Hands a chunk to its handler and returns true at IEND, which ends the walk.
    bool chunk(const std::string& type, const unsigned char* data, std::uint32_t length) {
        if (file_.chunks.size() == 1 && type != "IHDR") throw Bad("IHDR is not first");
        if (type == "IHDR") header(data, length);
        else if (type == "PLTE") palette(data, length);
        else if (type == "tRNS") alpha(data, length);
        else if (type == "acTL") control(data, length);
        else if (type == "fcTL") frameControl(data, length);
        else if (type == "IDAT") imageData(data, length);
        else if (type == "fdAT") frameData(data, length);
        else if (type == "IEND") return true;
        else if (!(type[0] & 0x20)) throw Bad("unknown critical chunk " + type);
        return false;
    }

    void header(const unsigned char* data, std::uint32_t length) {
        if (length != 13) throw Bad("IHDR is not 13 bytes");
        file_.width = be32(data);
        file_.height = be32(data + 4);
        file_.bitDepth = data[8];
        file_.colorType = data[9];
        if (data[10] != 0 || data[11] != 0 || data[12] != 0) throw Bad("compression, filter or interlace not 0");
        if (file_.width == 0 || file_.height == 0) throw Bad("an empty image");
        // The output buffer starts as transparent black, which is what the first frame is drawn
        // onto.
        output_.assign(std::size_t{file_.width} * file_.height, 0);
    }

    void palette(const unsigned char* data, std::uint32_t length) {
        if (length % 3 != 0 || length == 0 || length > 768) throw Bad("PLTE's length");
        // Entries start opaque; a later tRNS replaces the alpha of as many leading entries as it
        // has bytes, and the rest stay at 255.
        for (std::uint32_t i = 0; i < length; i += 3)
            file_.palette.push_back(0xFF000000u | Argb{data[i]} << 16 | Argb{data[i + 1]} << 8 | data[i + 2]);
    }

    void alpha(const unsigned char* data, std::uint32_t length) {
        // The palette is empty until PLTE is read, so a tRNS with any bytes before it is refused
        // here too.
        if (file_.colorType != 3 || length > file_.palette.size()) throw Bad("tRNS not for this palette");
        for (std::uint32_t i = 0; i < length; ++i)
            file_.palette[i] = (file_.palette[i] & 0xFFFFFF) | Argb{data[i]} << 24;
    }

    // Marks the file as animated, without which frameControl refuses every fcTL. The frame count
    // is only noted here; finish() compares it with the frames found.
    void control(const unsigned char* data, std::uint32_t length) {
        if (length != 8 || file_.animated) throw Bad("acTL's length, or a second acTL");
        if (sawIdat_) throw Bad("acTL after IDAT");
        file_.animated = true;
        file_.frameCount = be32(data);
        file_.plays = be32(data + 4);
        if (file_.frameCount == 0) throw Bad("acTL says 0 frames");
    }

    // fcTL and fdAT share this one counter, which starts at 0, so a gap, a repeat or a swap
    // between the two kinds is caught. An fcTL numbered 0 with two fdATs takes 0, 1 and 2, and the
    // next fcTL must be 3.
    void sequence(std::uint32_t number) {
        if (number != nextSequence_)
            throw Bad("sequence number " + std::to_string(number) + ", expected " + std::to_string(nextSequence_));
        ++nextSequence_;
    }

    void frameControl(const unsigned char* data, std::uint32_t length) {
        if (!file_.animated || length != 26) throw Bad("fcTL without acTL, or not 26 bytes");
        sequence(be32(data));
        // The previous frame must be finished before the new one is pushed, because endFrame works
        // on the last entry of `frames`. At the first fcTL no frame is open and the call does
        // nothing.
        endFrame();
        ApngFrame frame;
        frame.width = be32(data + 4);
        frame.height = be32(data + 8);
        frame.x = be32(data + 12);
        frame.y = be32(data + 16);
        frame.delayNum = be16(data + 20);
        frame.delayDen = be16(data + 22);
        frame.dispose = data[24];
        frame.blend = data[25];
        if (frame.width == 0 || frame.height == 0 || frame.x > file_.width - frame.width ||
            frame.y > file_.height - frame.height)
            throw Bad("frame " + std::to_string(file_.frames.size()) + "'s rectangle is not inside the image");
        if (frame.dispose > 2 || frame.blend > 1) throw Bad("dispose or blend op out of range");
        // An fcTL ahead of IDAT makes the default image the first frame. If the first fcTL comes
        // after IDAT, the default image is not part of the animation and every frame takes its
        // data from fdAT.
        if (!sawIdat_) {
            if (!file_.frames.empty()) throw Bad("a second fcTL before IDAT");
            if (frame.width != file_.width || frame.height != file_.height || frame.x != 0 || frame.y != 0)
                throw Bad("the default image's fcTL is not the whole image");
            file_.defaultIsFirstFrame = true;
        }
        file_.frames.push_back(frame);
        open_ = true;
    }

    void imageData(const unsigned char* data, std::uint32_t length) {
        if (file_.width == 0) throw Bad("IDAT before IHDR");
        if (file_.colorType == 3 && file_.palette.empty()) throw Bad("IDAT of an indexed image without PLTE");
        // The last entry is this IDAT itself, so the one before it is the neighbour to check.
        if (sawIdat_ && file_.chunks[file_.chunks.size() - 2] != "IDAT") throw Bad("IDAT chunks not together");
        sawIdat_ = true;
        // The zlib stream may be split between IDAT chunks at any byte, so the pieces are joined
        // and not inflated one by one.
        idat_.insert(idat_.end(), data, data + length);
    }

    void frameData(const unsigned char* data, std::uint32_t length) {
        // While the first frame is the default image, its pixels come from IDAT and no fdAT may
        // follow until another fcTL opens a frame.
        const bool firstFrameIsIdat = file_.defaultIsFirstFrame && file_.frames.size() == 1;
        if (length < 4 || !open_ || firstFrameIsIdat || !sawIdat_) throw Bad("fdAT without its fcTL, or before IDAT");
        sequence(be32(data));
        // The first 4 bytes are the sequence number and not part of the zlib stream.
        frameBytes_.insert(frameBytes_.end(), data + 4, data + length);
    }

    // The frame whose data has been read so far, drawn, shown and disposed of.
    void endFrame() {
        if (!open_) return;
        const std::size_t index = file_.frames.size() - 1;
        const bool fromIdat = index == 0 && file_.defaultIsFirstFrame;
        if (fromIdat) {
            if (!sawIdat_) throw Bad("the first frame has no IDAT");
        } else if (frameBytes_.empty()) {
            throw Bad("frame " + std::to_string(index) + " has no fdAT");
        }
        ApngFrame& frame = file_.frames[index];
        const Region r{frame.width, frame.height, frame.x, frame.y};
        const std::vector<Argb> pixels = fromIdat ? decodeIdat() : decoder_.decode(frameBytes_, r);
        // Emptied for the next frame, whose fdAT data would otherwise be appended to this one's
        // stream.
        frameBytes_.clear();
        compose(frame, r, pixels, index == 0);
        open_ = false;
    }

    std::vector<Argb> decodeIdat() {
        // Decoded once and kept: both endFrame and finish may ask for it. An empty defaultImage
        // means not yet decoded, since a decoded one has at least one pixel.
        if (file_.defaultImage.empty()) file_.defaultImage = decoder_.decode(idat_, {file_.width, file_.height, 0, 0});
        return file_.defaultImage;
    }

    // Draws the frame into the output buffer, keeps a copy of the whole buffer as the frame's
    // image, and then disposes of the frame's rectangle, ready for the next frame.
    void compose(ApngFrame& frame, const Region& r, const std::vector<Argb>& pixels, bool first) {
        // The buffer as it was before drawing, for dispose op 2, which puts it back.
        std::vector<Argb> before = output_;
        for (std::uint32_t y = 0; y < r.height; ++y) {
            for (std::uint32_t x = 0; x < r.width; ++x) {
                Argb& target = output_[std::size_t{r.y + y} * file_.width + r.x + x];
                const Argb p = pixels[std::size_t{y} * r.width + x];
                // Blend op 0 replaces the pixel, alpha included, so a transparent pixel erases
                // what was there; op 1 draws over it.
                target = frame.blend == 0 ? p : over(target, p);
            }
        }
        // Must come before disposal, which changes the buffer only for the frames that follow.
        frame.image = output_;
        // The first frame has no earlier one to go back to, so op 2 is treated as op 1 and clears
        // its rectangle to transparent black.
        const int dispose = first && frame.dispose == 2 ? 1 : frame.dispose;
        for (std::uint32_t y = 0; y < r.height && dispose != 0; ++y) {
            for (std::uint32_t x = 0; x < r.width; ++x) {
                const std::size_t i = std::size_t{r.y + y} * file_.width + r.x + x;
                output_[i] = dispose == 1 ? 0 : before[i];
            }
        }
    }

    void finish() {
        if (!sawIdat_) throw Bad("no IDAT");
        // Covers a still image, and an animation that leaves the default image out: in neither
        // does endFrame decode it.
        if (file_.defaultImage.empty()) decodeIdat();
        if (file_.animated) {
            // No fcTL follows the last frame to close it, so it is closed here, before the frames
            // are counted.
            endFrame();
            if (file_.frames.size() != file_.frameCount)
                throw Bad("acTL says " + std::to_string(file_.frameCount) + " frames, the file has " +
                          std::to_string(file_.frames.size()));
        }
    }

    // A view of the caller's bytes, which must outlive the reader.
    std::span<const unsigned char> bytes_;
    ApngFile& file_;
    Decoder decoder_;
    std::vector<Argb> output_;  // the output buffer frames are drawn into
    // The joined data of all IDAT chunks.
    std::vector<unsigned char> idat_;
    // The fdAT data of the open frame, without sequence numbers.
    std::vector<unsigned char> frameBytes_;
    std::uint32_t nextSequence_ = 0;
    bool sawIdat_ = false;
    bool open_ = false;  // a frame whose data is being read
};

}  // namespace

// Faults in the data come back in `error` instead of being thrown, and the record keeps what was
// read before the fault. Other exceptions, such as a failed allocation, pass through to the
// caller.
ApngFile readApng(std::span<const unsigned char> bytes) {
    ApngFile file;
    try {
        Reader(bytes, file).read();
    } catch (const Bad& fault) {
        file.error = fault.what();
    }
    return file;
}

ApngFile readApngFile(const std::filesystem::path& path) {
    const std::vector<unsigned char> bytes = readFileBytes(path);
    // An empty result is reported with the path here, before readApng could call it a missing
    // signature.
    if (bytes.empty()) {
        ApngFile file;
        file.error = "cannot read " + path.string();
        return file;
    }
    return readApng(bytes);
}

}  // namespace hc::test
