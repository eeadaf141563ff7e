// zlib's inflate as the judge, the test pictures, and compressRows driven the way the PNG writer drives it.
#include "deflate_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace hc::test::deflate {

Bytes inflateAll(const Bytes& compressed) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 15), Z_OK);
    Bytes out;
    unsigned char buffer[65536];
    z.next_in = const_cast<unsigned char*>(compressed.data());
    z.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    EXPECT_EQ(status, Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the stream";
    inflateEnd(&z);
    return out;
}

Bytes randomBytes(std::size_t n, std::uint32_t seed, unsigned alphabet) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (unsigned char& b : out) b = static_cast<unsigned char>(random() % alphabet);
    return out;
}

Bytes wholeRows(Bytes data, std::size_t stride) {
    data.resize(data.size() / stride * stride);
    return data;
}

Bytes drawingRows(std::size_t width, std::size_t height) {
    Bytes out;
    std::mt19937 random(7);
    for (std::size_t y = 0; y < height; ++y) {
        out.push_back(0);
        for (std::size_t x = 0; x < width; ++x) {
            const double dx = static_cast<double>(x) - 0.45 * static_cast<double>(width);
            const double dy = static_cast<double>(y) - 0.5 * static_cast<double>(height);
            const double r2 = dx * dx + dy * dy;
            unsigned char v = 0;
            if (r2 < 150.0 * 150.0) v = 2;
            if (r2 > 200.0 * 200.0 && r2 < 203.0 * 203.0) v = 1;
            if (x == y || x == width / 2 || y == height / 3) v = 3;
            if (y > 40 && y < 60 && x > 100 && x < 300 && random() % 3 == 0)
                v = static_cast<unsigned char>(4 + random() % 8);
            out.push_back(v);
        }
    }
    return out;
}

Bytes rgbRuns() {
    Bytes out;
    for (std::size_t y = 0; y < 400; ++y) {
        out.push_back(0);
        for (std::size_t x = 0; x < 300; ++x) {
            const std::size_t band = (x + y) / 37;
            out.push_back(static_cast<unsigned char>(band * 40));
            out.push_back(static_cast<unsigned char>(255 - band * 10));
            out.push_back(static_cast<unsigned char>(band * 7));
        }
    }
    return out;
}

rowdeflate::RowStream streamOf(const Bytes& data, const Layout& how) {
    rowdeflate::RowStream stream;
    stream.rows = data.size() / how.stride;
    stream.stride = how.stride;
    stream.pixelBytes = how.pixelBytes;
    stream.effort = how.effort;
    stream.segmentBytes = how.segmentBytes;
    return stream;
}

Bytes compressRows(const Bytes& data, const Layout& how, workteam::WorkerTeam& team) {
    EXPECT_EQ(data.size() % how.stride, 0u) << "the data is not whole rows of " << how.stride;
    const rowdeflate::RowStream stream = streamOf(data, how);
    const rowdeflate::RowSource source = [&](std::size_t first, std::size_t count, unsigned char* out) {
        ASSERT_LE(first + count, stream.rows);
        if (count > 0) std::memcpy(out, data.data() + first * how.stride, count * how.stride);
    };
    Bytes out;
    const rowdeflate::CompressedSink sink = [&out](std::span<const unsigned char> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    };
    EXPECT_TRUE(rowdeflate::compressRows(stream, team, source, sink));
    return out;
}

Bytes compressRows(const Bytes& data, const Layout& how) {
    workteam::WorkerTeam team(how.workers);
    return compressRows(data, how, team);
}

Bytes compressWhole(const Bytes& data, const Layout& how) {
    Layout whole = how;
    whole.segmentBytes = std::max<std::size_t>(data.size(), 1);
    return compressRows(data, whole);
}

}  // namespace hc::test::deflate
