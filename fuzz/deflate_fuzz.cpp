// Fuzz harness: the viewer's own deflate against zlib's inflate, on drawing-like and raw data, in one segment and in
// many.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include <rowdeflate/rowdeflate.h>
#include <workteam/worker_team.h>

#include "byte_reader.h"

namespace {

using scn::fuzz::ByteReader;

// The data to compress. Raw: the rest of the input as it is. Drawing-like:
// the rest read as (byte, run length) pairs, rows repeated, which makes the
// long runs and row-above matches the compressor's shortcuts are for.
std::vector<unsigned char> makeData(ByteReader& in, bool drawing, std::size_t stride, std::size_t limit) {
    std::vector<unsigned char> data;
    while (!in.empty() && data.size() < limit) {
        if (!drawing) {
            data.push_back(static_cast<unsigned char>(in.inRange(0, 255)));
            continue;
        }
        const auto byte = static_cast<unsigned char>(in.inRange(0, 255));
        const auto run = static_cast<std::size_t>(in.inRange(1, 4096));
        const auto repeats = static_cast<std::size_t>(in.inRange(0, 3));
        data.insert(data.end(), run, byte);
        // Copy the last row again, as a flat drawing does row after row.
        const std::size_t row = stride == 0 ? 1025 : stride;
        for (std::size_t i = 0; i < repeats && data.size() >= row; ++i)
            data.insert(data.end(), data.end() - static_cast<std::ptrdiff_t>(row), data.end());
    }
    data.resize(std::min(data.size(), limit));
    return data;
}

std::vector<unsigned char> inflateAll(const std::vector<unsigned char>& packed, std::size_t expected) {
    std::vector<unsigned char> out(expected + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) std::abort();
    z.next_in = const_cast<unsigned char*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const std::size_t produced = z.total_out;
    inflateEnd(&z);
    if (status != Z_STREAM_END || z.avail_in != 0) {
        std::fprintf(stderr, "inflate failed (%d) or left %u bytes unread\n", status, z.avail_in);
        std::abort();
    }
    out.resize(produced);
    return out;
}

// The whole rows of `data` compressed in segments of about `segmentBytes`
// on a team of `workers`.
std::vector<unsigned char> compressSegmented(const std::vector<unsigned char>& data, std::size_t stride,
                                             std::size_t pixelBytes, rowdeflate::DeflateEffort effort,
                                             std::size_t segmentBytes, std::size_t workers) {
    rowdeflate::RowStream stream;
    stream.rows = data.size() / stride;
    stream.stride = stride;
    stream.pixelBytes = pixelBytes;
    stream.effort = effort;
    stream.segmentBytes = segmentBytes;
    const rowdeflate::RowSource source = [&](std::size_t first, std::size_t count, unsigned char* out) {
        if (count > 0) std::memcpy(out, data.data() + first * stride, count * stride);
    };
    std::vector<unsigned char> packed;
    const rowdeflate::CompressedSink sink = [&packed](std::span<const unsigned char> bytes) {
        packed.insert(packed.end(), bytes.begin(), bytes.end());
        return true;
    };
    workteam::WorkerTeam team(workers);
    if (!rowdeflate::compressRows(stream, team, source, sink)) std::abort();
    return packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    ByteReader in(bytes, size);
    const bool rows = in.flag();
    const std::size_t stride = rows ? static_cast<std::size_t>(in.inRange(2, 4097)) : 0;
    const auto pixelBytes = static_cast<std::size_t>(in.inRange(1, rowdeflate::RowStream::kMaxPixelBytes));
    // The viewer's own setting, or a hasty one that takes other branches of the search.
    constexpr rowdeflate::DeflateEffort kHasty{2, 4, 8, 16};
    const rowdeflate::DeflateEffort effort = in.flag() ? rowdeflate::kThoroughEffort : kHasty;
    const auto piece = static_cast<std::size_t>(in.inRange(1, 70000));  // the segment size
    const bool drawing = in.flag();
    // Each segment first looks back over the window before it, so a segment
    // costs up to 32 KiB of work however small it is: 12 KiB in segments of
    // one byte took 11 s with every branch instrumented, past the fuzzer's
    // time-out. At most kMaxSegments of them, then, and at most 1 MiB.
    constexpr std::size_t kMaxSegments = 256;
    const std::size_t limit =
        std::min(std::size_t{1} << 20, std::max(piece, std::max<std::size_t>(stride, 1)) * kMaxSegments);
    const std::vector<unsigned char> data = makeData(in, drawing, stride, limit);

    // The data's whole rows in one segment, then in segments of `piece`
    // (small segments, many cuts): inflate must give them back, and two
    // threads the same bytes as one.
    const std::size_t unit = stride == 0 ? 1 : stride;
    const std::vector<unsigned char> whole(data.begin(),
                                           data.begin() + static_cast<std::ptrdiff_t>(data.size() / unit * unit));
    const std::vector<unsigned char> single =
        compressSegmented(whole, unit, pixelBytes, effort, std::max<std::size_t>(whole.size(), 1), 1);
    if (inflateAll(single, whole.size()) != whole) {
        std::fprintf(stderr, "one segment: inflate changed the data (%zu bytes)\n", whole.size());
        std::abort();
    }
    const std::vector<unsigned char> one = compressSegmented(whole, unit, pixelBytes, effort, piece, 1);
    if (inflateAll(one, whole.size()) != whole) {
        std::fprintf(stderr, "segments of %zu: inflate changed the data (%zu bytes)\n", piece, whole.size());
        std::abort();
    }
    if (compressSegmented(whole, unit, pixelBytes, effort, piece, 2) != one) {
        std::fprintf(stderr, "segments of %zu: two threads made other bytes than one\n", piece);
        std::abort();
    }
    return 0;
}
