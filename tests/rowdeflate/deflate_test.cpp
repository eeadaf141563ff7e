// The zlib-format compressor and its Huffman codes: zlib's inflate must give every input back.
#include <rowdeflate/rowdeflate.h>
#include "huffman_p.h"
#include <workteam/worker_team.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using scn::ZlibEncoder;

constexpr std::size_t kChunk = ZlibEncoder::kChunkBytes;
constexpr std::size_t kWindow = ZlibEncoder::kWindow;

// The stream inflated by zlib with a 32 KiB window, which also checks the
// header, every block, the Adler-32 trailer and that nothing follows it.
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

struct Layout {
    std::size_t stride = 0;
    std::size_t pixelBytes = 1;
};

// Compresses `data`, handing it over in pieces of the given sizes in turn
// (the last size repeating); no sizes: all at once.
Bytes compress(const Bytes& data, Layout layout, const std::vector<std::size_t>& pieces = {},
               scn::DeflateEffort effort = scn::kThoroughEffort) {
    ZlibEncoder encoder(layout.stride, layout.pixelBytes, effort, data.size());
    Bytes out;
    std::size_t at = 0;
    for (std::size_t i = 0; at < data.size(); ++i) {
        const std::size_t piece = pieces.empty() ? data.size() : pieces[std::min(i, pieces.size() - 1)];
        const std::size_t n = std::min(piece, data.size() - at);
        encoder.write({data.data() + at, n});
        at += n;
        // Take the output as it comes, as the PNG writer does.
        out.insert(out.end(), encoder.output().begin(), encoder.output().end());
        encoder.output().clear();
    }
    encoder.finish();
    out.insert(out.end(), encoder.output().begin(), encoder.output().end());
    return out;
}

Bytes randomBytes(std::size_t n, std::uint32_t seed, unsigned alphabet = 256) {
    std::mt19937 random(seed);
    Bytes out(n);
    for (unsigned char& b : out) b = static_cast<unsigned char>(random() % alphabet);
    return out;
}

// Rows of a flat drawing, indexed: a background, the outline of a circle
// and a filled disc, lines, a band of noisy "text", each row led by its
// filter type byte 0, as the PNG writer sends them.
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
            if (y > 40 && y < 60 && x > 100 && x < 300 && random() % 3 == 0) v = static_cast<unsigned char>(4 + random() % 8);
            out.push_back(v);
        }
    }
    return out;
}

// --------------------------------------------------------------- round trips

struct RoundTripCase {
    const char* name;
    std::function<Bytes()> make;
    Layout layout;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Every input comes back whole, and the bytes do not depend on how the
// input was split into writes.
TEST_P(RoundTripTest, InflatesBackAndIgnoresHowTheInputWasSplit) {
    const RoundTripCase& c = GetParam();
    const Bytes data = c.make();
    const Bytes whole = compress(data, c.layout);
    EXPECT_EQ(inflateAll(whole), data);
    EXPECT_EQ(compress(data, c.layout, {1, 7, 4096, 333}), whole);
    EXPECT_EQ(compress(data, c.layout, {kChunk - 1, 2}), whole);
}

Bytes runsOfEveryLength() {
    // Runs of 1..700 bytes in turn, of alternating values, on rows of 1025
    // bytes: runs start and end at every offset against the rows above, so
    // matches get slid to line up run ends.
    Bytes out;
    for (std::size_t length = 1; out.size() < 3 * kChunk / 2; length = length % 700 + 1) {
        out.insert(out.end(), length, static_cast<unsigned char>(length % 3));
    }
    return out;
}

Bytes noiseThenDrawingThenNoise() {
    Bytes out = randomBytes(200000, 1, 16);
    const Bytes drawing = drawingRows(1024, 700);
    out.insert(out.end(), drawing.begin(), drawing.end());
    const Bytes noise = randomBytes(100000, 2);
    out.insert(out.end(), noise.begin(), noise.end());
    return out;
}

Bytes rgbRuns() {
    // RGB rows of 300 pixels: horizontal runs of one colour, three bytes over
    // and over, shifting by a pixel every row.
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

Bytes repeatsAtTheWindowEdge() {
    // The same 300 bytes again exactly 32768 bytes on (the farthest deflate
    // may reach back) and then 32769 on (too far: must not be used).
    const Bytes block = randomBytes(300, 3);
    Bytes out = block;
    const Bytes gap = randomBytes(kWindow - block.size(), 4);
    out.insert(out.end(), gap.begin(), gap.end());
    out.insert(out.end(), block.begin(), block.end());
    const Bytes gap2 = randomBytes(kWindow - block.size() + 1, 5);
    out.insert(out.end(), gap2.begin(), gap2.end());
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

// Symbol counts in the Fibonacci sequence make the plainest Huffman code
// 25 levels deep: past deflate's limit of 15 bits.
Bytes fibonacciLiterals() {
    Bytes out;
    std::uint32_t a = 1;
    std::uint32_t b = 1;
    for (unsigned char symbol = 0; symbol < 26; ++symbol) {
        out.insert(out.end(), a, static_cast<unsigned char>(symbol * 9));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    std::shuffle(out.begin(), out.end(), std::mt19937(11));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"empty", [] { return Bytes{}; }, {}},
        RoundTripCase{"one_byte", [] { return Bytes{42}; }, {}},
        RoundTripCase{"three_bytes", [] { return Bytes{'a', 'b', 'c'}; }, {}},
        RoundTripCase{"zeros_past_two_chunks", [] { return Bytes(2 * kChunk + kWindow + 5, 0); }, {}},
        RoundTripCase{"noise_past_a_chunk", [] { return randomBytes(kChunk + 12345, 6); }, {}},
        RoundTripCase{"sixteen_symbol_noise", [] { return randomBytes(300000, 7, 16); }, {1025, 1}},
        RoundTripCase{"drawing_rows", [] { return drawingRows(1024, 768); }, {1025, 1}},
        RoundTripCase{"drawing_rows_one_pixel_wide", [] { return drawingRows(1, 5000); }, {2, 1}},
        RoundTripCase{"runs_of_every_length", runsOfEveryLength, {1025, 1}},
        RoundTripCase{"noise_then_drawing_then_noise", noiseThenDrawingThenNoise, {1025, 1}},
        RoundTripCase{"rgb_runs", rgbRuns, {901, 3}},
        RoundTripCase{"repeats_at_the_window_edge", repeatsAtTheWindowEdge, {}},
        RoundTripCase{"fibonacci_literals", fibonacciLiterals, {}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A lighter search, as zlib's middle levels make, takes the lazy and early
// ends that the thorough one never reaches.
TEST(Deflate, ALighterEffortRoundTripsToo) {
    constexpr scn::DeflateEffort kLighter{16, 8, 16, 128};
    for (const Bytes& data : {drawingRows(640, 480), rgbRuns(), randomBytes(70000, 8, 4)}) {
        EXPECT_EQ(inflateAll(compress(data, {901, 3}, {}, kLighter)), data);
    }
}

// ------------------------------------------------------------ how small

// The type of the stream's first block: 0 stored, 1 fixed codes, 2 dynamic.
int firstBlockType(const Bytes& compressed) { return (compressed.at(2) >> 1) & 3; }

TEST(Deflate, EachBlockTakesItsSmallestForm) {
    const Bytes noise = randomBytes(50000, 9);
    const Bytes noisePacked = compress(noise, {});
    EXPECT_EQ(firstBlockType(noisePacked), 0);
    // Stored: five bytes a block, plus the zlib header and trailer.
    const std::size_t blocks = noise.size() / ZlibEncoder::kBlockSymbols + 1;
    EXPECT_LE(noisePacked.size(), noise.size() + 5 * blocks + 6);

    EXPECT_EQ(firstBlockType(compress({'a', 'b', 'c'}, {})), 1);

    const Bytes zeros(kChunk, 0);
    const Bytes zerosPacked = compress(zeros, {});
    EXPECT_EQ(firstBlockType(zerosPacked), 2);
    EXPECT_LT(zerosPacked.size(), 1200u);  // 4065 matches of 258 at a bit or two each
}

// A drawing compresses about as well as zlib's best, which searches far harder.
TEST(Deflate, ADrawingComesWithinAFewPercentOfZlibLevel9) {
    const Bytes rows = drawingRows(1024, 768);
    uLongf zlibSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes zlibOut(zlibSize);
    ASSERT_EQ(compress2(zlibOut.data(), &zlibSize, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
    const Bytes ours = compress(rows, {1025, 1});
    EXPECT_LE(static_cast<double>(ours.size()), 1.05 * static_cast<double>(zlibSize))
        << "ours " << ours.size() << ", zlib level 9 " << zlibSize;
}

// After a stretch of noise (where the hash chains are not walked) the full
// search must come back: what follows is a text repeated every 1000 bytes,
// at no row or pixel distance, and it must cost no more after the noise
// than on its own.
TEST(Deflate, SearchesFullyAgainAfterNoise) {
    const Bytes noise = randomBytes(150000, 10);
    const Bytes text = randomBytes(1000, 11, 200);
    Bytes texts;
    for (int i = 0; i < 600; ++i) texts.insert(texts.end(), text.begin(), text.end());
    Bytes data = noise;
    data.insert(data.end(), texts.begin(), texts.end());

    const Bytes packed = compress(data, {1025, 1});
    EXPECT_EQ(inflateAll(packed), data);
    const std::size_t apart = compress(noise, {1025, 1}).size() + compress(texts, {1025, 1}).size();
    EXPECT_LE(static_cast<double>(packed.size()), 1.01 * static_cast<double>(apart))
        << "together " << packed.size() << ", apart " << apart;
}

// ------------------------------------------------------------ segments

struct Segmented {
    std::size_t stride = 1;
    std::size_t pixelBytes = 1;
    std::size_t segmentBytes = scn::kSegmentBytes;
    std::size_t workers = 1;
};

scn::RowStream streamOf(const Bytes& data, const Segmented& how) {
    scn::RowStream stream;
    stream.rows = data.size() / how.stride;
    stream.stride = how.stride;
    stream.pixelBytes = how.pixelBytes;
    stream.segmentBytes = how.segmentBytes;
    return stream;
}

// Compresses whole rows of `data` in segments on a team of `team`; every
// row handed out is checked to be asked for once, and the calls to be for
// whole rows of the data.
Bytes compressRows(const Bytes& data, const Segmented& how, scn::WorkerTeam& team) {
    const scn::RowStream stream = streamOf(data, how);
    const scn::RowSource source = [&](std::size_t first, std::size_t count, unsigned char* out) {
        ASSERT_LE(first + count, stream.rows);
        if (count > 0) std::memcpy(out, data.data() + first * how.stride, count * how.stride);
    };
    Bytes out;
    const scn::CompressedSink sink = [&out](std::span<const unsigned char> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    };
    EXPECT_TRUE(scn::compressRows(stream, team, source, sink));
    return out;
}

Bytes compressRows(const Bytes& data, const Segmented& how) {
    scn::WorkerTeam team(how.workers);
    return compressRows(data, how, team);
}

struct SegmentCase {
    const char* name;
    std::function<Bytes()> make;
    Segmented how;
};

[[maybe_unused]] void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class SegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// Whatever the cut, inflate gives the data back (which checks the one
// Adler-32 over all segments too), and the bytes are the same for any
// number of workers.
TEST_P(SegmentTest, InflatesBackAndIsTheSameForAnyNumberOfWorkers) {
    const SegmentCase& c = GetParam();
    const Bytes data = c.make();
    Segmented how = c.how;
    const Bytes one = compressRows(data, how);
    EXPECT_EQ(inflateAll(one), data);
    for (const std::size_t workers : {std::size_t{2}, std::size_t{8}}) {
        how.workers = workers;
        EXPECT_EQ(compressRows(data, how), one) << workers << " workers";
    }
}

Bytes drawingAndNoise() {
    Bytes out = drawingRows(1024, 300);
    const Bytes noise = randomBytes(1025 * 100, 21, 16);
    out.insert(out.end(), noise.begin(), noise.end());
    return out;
}

// Small segments (4 KiB) keep the cases quick while the window still
// reaches across many cuts.
INSTANTIATE_TEST_SUITE_P(
    Cuts, SegmentTest,
    ::testing::Values(
        SegmentCase{"no_rows", [] { return Bytes{}; }, {1025, 1, 4096}},
        SegmentCase{"one_row", [] { return drawingRows(1024, 1); }, {1025, 1, 4096}},
        SegmentCase{"exactly_one_segment", [] { return drawingRows(63, 64); }, {64, 1, 4096}},
        SegmentCase{"a_segment_and_a_row", [] { return drawingRows(63, 65); }, {64, 1, 4096}},
        SegmentCase{"many_segments", [] { return drawingRows(1024, 400); }, {1025, 1, 4096}},
        SegmentCase{"rows_longer_than_a_segment", [] { return drawingRows(9000, 40); }, {9001, 1, 4096}},
        SegmentCase{"every_row_its_own_segment", [] { return drawingRows(40, 300); }, {41, 1, 1}},
        SegmentCase{"rgb_rows", rgbRuns, {901, 3, 4096}},
        SegmentCase{"noise", [] { return randomBytes(200000, 22); }, {1000, 1, 4096}},
        SegmentCase{"drawing_then_noise_default_cut", drawingAndNoise, {1025, 1, scn::kSegmentBytes}},
        SegmentCase{"bytes_without_rows", [] { return randomBytes(50000, 23, 4); }, {1, 1, 4096}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// The cut depends on the sizes alone: as few segments as keep each within
// max(segmentBytes, one row), their rows shared out evenly.
TEST(Segments, AsFewAsFitAndEvenlyShared) {
    std::mt19937 random(24);
    for (int i = 0; i < 2000; ++i) {
        scn::RowStream s;
        s.rows = 1 + random() % 5000;
        s.stride = 1 + random() % 3000;
        s.segmentBytes = 1 + random() % 200000;
        const std::size_t per = scn::rowsPerSegment(s);
        const std::size_t count = scn::segmentCount(s);
        const std::size_t most = std::max(s.segmentBytes, s.stride);
        SCOPED_TRACE(std::to_string(s.rows) + " rows of " + std::to_string(s.stride) + ", segments of " +
                     std::to_string(s.segmentBytes));
        ASSERT_GE(per, 1u);
        EXPECT_LE(per * s.stride, most);
        EXPECT_EQ(count, (s.rows + per - 1) / per);
        // One segment fewer could not hold the rows, and the rows are shared
        // out evenly: no segment has more than one row over the average.
        const std::size_t fit = std::max<std::size_t>(1, most / s.stride);
        EXPECT_LT((count - 1) * fit, s.rows);
        EXPECT_EQ(per, (s.rows + count - 1) / count);
    }
}

// Each segment's window is primed with the data before it, so a repeat of
// something before the cut is still found: a pattern repeated all along
// costs about as much cut in 4 KiB pieces as in one pass, where without
// the window every piece would send the 1000 bytes again as literals.
TEST(Segments, MatchesReachBackAcrossTheCut) {
    const Bytes pattern = randomBytes(1000, 25);
    Bytes data;
    while (data.size() < 400000) data.insert(data.end(), pattern.begin(), pattern.end());
    const Bytes whole = compress(data, {});
    const Bytes cut = compressRows(data, {1000, 1, 4096, 4});
    const std::size_t segments = scn::segmentCount(streamOf(data, {1000, 1, 4096}));
    ASSERT_GE(segments, 90u);
    EXPECT_EQ(inflateAll(cut), data);
    EXPECT_LE(cut.size(), whole.size() + 40 * segments) << "one pass " << whole.size();
}

// What a cut costs is its block headers and little else, whatever the data:
// a drawing, RGB runs, noise, and a repeated text after noise (each segment
// there starts in noise, looks early, and must still search fully where the
// text begins), each within 3% and 64 bytes a segment of one pass.
TEST(Segments, CostLittleAgainstOnePass) {
    const Bytes noise = randomBytes(150000, 29);
    const Bytes text = randomBytes(1000, 30, 200);
    Bytes noiseThenText = noise;
    for (int i = 0; i < 600; ++i) noiseThenText.insert(noiseThenText.end(), text.begin(), text.end());
    const struct {
        const char* name;
        Bytes data;
        Layout layout;
    } cases[] = {{"drawing", drawingRows(1024, 768), {1025, 1}},
                 {"rgb runs", rgbRuns(), {901, 3}},
                 {"noise", randomBytes(400000, 31, 16), {1000, 1}},
                 {"text after noise", noiseThenText, {1000, 1}}};
    for (const auto& c : cases) {
        const Segmented how{c.layout.stride, c.layout.pixelBytes, 32768, 4};
        const std::size_t segments = scn::segmentCount(streamOf(c.data, how));
        const std::size_t onePass = compress(c.data, c.layout).size();
        const std::size_t cut = compressRows(c.data, how).size();
        EXPECT_LE(static_cast<double>(cut), 1.03 * static_cast<double>(onePass) + 64.0 * static_cast<double>(segments))
            << c.name << ": one pass " << onePass << ", " << segments << " segments " << cut;
    }
}

// The trailer is the Adler-32 of all the data, put together from the
// segments' own: checked against zlib's over many segments whose sums
// wrap (65521 and more bytes each).
TEST(Segments, TheChecksumCoversAllSegments) {
    const Bytes data = randomBytes(70000 * 9, 26);
    const Bytes packed = compressRows(data, {7000, 1, 70000, 3});
    ASSERT_GE(packed.size(), 4u);
    const std::uint32_t trailer = std::uint32_t{packed[packed.size() - 4]} << 24 |
                                  std::uint32_t{packed[packed.size() - 3]} << 16 |
                                  std::uint32_t{packed[packed.size() - 2]} << 8 | packed[packed.size() - 1];
    EXPECT_EQ(trailer, adler32(1, data.data(), static_cast<uInt>(data.size())));
}

TEST(Segments, AdlerSumsJoinAsZlibsDo) {
    const Bytes data = randomBytes(300000, 27);
    std::mt19937 random(28);
    for (int i = 0; i < 200; ++i) {
        const std::size_t cut = i < 3 ? std::size_t(i) * 65521 : random() % data.size();
        const std::span<const unsigned char> a(data.data(), cut);
        const std::span<const unsigned char> b(data.data() + cut, data.size() - cut);
        const std::uint32_t joined = scn::adler32Combine(scn::adler32(1, a), scn::adler32(1, b), b.size());
        EXPECT_EQ(joined, adler32(1, data.data(), static_cast<uInt>(data.size()))) << "cut at " << cut;
    }
}

// A thread the system will not make is done without: the same bytes, from
// a team that is the caller alone, or the caller and the first thread
// (which fails to make the rest).
std::atomic<int> threadsAllowed{0};

std::thread startSomeThreads(std::function<void()> body) {
    if (threadsAllowed-- <= 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
}

TEST(Segments, ThreadsThatCannotBeMadeChangeNothing) {
    const Bytes data = drawingAndNoise();
    const Segmented how{1025, 1, 8192, 8};
    const Bytes expected = compressRows(data, how);
    for (const int allowed : {0, 1, 3}) {
        threadsAllowed = allowed;
        scn::WorkerTeam team(8, startSomeThreads);
        EXPECT_EQ(compressRows(data, how, team), expected) << allowed << " threads allowed";
    }
}

// A sink that fails stops the run: nothing more is handed to it, and the
// call says so. A source that throws has its exception come out of the
// call, once every member has stopped.
TEST(Segments, AFailingSinkOrSourceEndsTheRun) {
    const Bytes data = drawingRows(1024, 400);
    const Segmented how{1025, 1, 4096, 4};
    scn::WorkerTeam team(how.workers);
    const scn::RowStream stream = streamOf(data, how);
    const scn::RowSource copyRows = [&](std::size_t first, std::size_t count, unsigned char* out) {
        if (count > 0) std::memcpy(out, data.data() + first * how.stride, count * how.stride);
    };
    int calls = 0;
    const scn::CompressedSink failThird = [&calls](std::span<const unsigned char>) { return ++calls < 3; };
    EXPECT_FALSE(scn::compressRows(stream, team, copyRows, failThird));
    EXPECT_EQ(calls, 3);

    const scn::RowSource throwLate = [&](std::size_t first, std::size_t count, unsigned char* out) {
        if (first > 200) throw std::runtime_error("no rows");
        copyRows(first, count, out);
    };
    const scn::CompressedSink keep = [](std::span<const unsigned char>) { return true; };
    EXPECT_THROW(scn::compressRows(stream, team, throwLate, keep), std::runtime_error);
    // The team is still good for another run.
    Bytes again;
    const scn::CompressedSink collect = [&again](std::span<const unsigned char> b) {
        again.insert(again.end(), b.begin(), b.end());
        return true;
    };
    EXPECT_TRUE(scn::compressRows(stream, team, copyRows, collect));
    EXPECT_EQ(inflateAll(again), data);
}

// ------------------------------------------------------------ Huffman codes

// Sum over used symbols of 2^-length, scaled by 2^15: 2^15 for a complete code.
std::uint64_t kraftSum(const std::vector<std::uint8_t>& lengths) {
    std::uint64_t sum = 0;
    for (const std::uint8_t len : lengths) {
        if (len != 0) sum += std::uint64_t{1} << (15 - len);
    }
    return sum;
}

std::uint64_t cost(const std::vector<std::uint32_t>& freq, const std::vector<std::uint8_t>& lengths) {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) total += std::uint64_t{freq[s]} * lengths[s];
    return total;
}

// The cost of an optimal code with no length limit, merging the two
// lightest with a priority queue: the textbook way, for comparison.
std::uint64_t optimalCost(const std::vector<std::uint32_t>& freq) {
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> queue;
    for (const std::uint32_t f : freq) {
        if (f != 0) queue.push(f);
    }
    if (queue.size() == 1) return queue.top();
    std::uint64_t total = 0;
    while (queue.size() > 1) {
        const std::uint64_t a = queue.top();
        queue.pop();
        const std::uint64_t b = queue.top();
        queue.pop();
        total += a + b;
        queue.push(a + b);
    }
    return total;
}

struct HuffmanCase {
    const char* name;
    std::vector<std::uint32_t> freq;
    int limit;
    bool limitBites;  // the unlimited optimal code is deeper than `limit`
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const HuffmanCase& c, std::ostream* os) { *os << c.name; }

class HuffmanTest : public ::testing::TestWithParam<HuffmanCase> {};

TEST_P(HuffmanTest, CodesAreCompleteWithinTheLimitAndOptimalWhenItDoesNotBite) {
    const HuffmanCase& c = GetParam();
    std::vector<std::uint8_t> lengths(c.freq.size(), 99);
    scn::huffmanLengths(c.freq, c.limit, lengths);
    const auto used = std::count_if(c.freq.begin(), c.freq.end(), [](std::uint32_t f) { return f != 0; });
    for (std::size_t s = 0; s < c.freq.size(); ++s) {
        EXPECT_EQ(lengths[s] == 0, c.freq[s] == 0) << "symbol " << s;
        EXPECT_LE(lengths[s], c.limit) << "symbol " << s;
    }
    if (used >= 2) {
        EXPECT_EQ(kraftSum(lengths), std::uint64_t{1} << 15);
    }
    if (used >= 2 && !c.limitBites) {
        EXPECT_EQ(cost(c.freq, lengths), optimalCost(c.freq));
    }
    if (c.limitBites) {
        EXPECT_GT(cost(c.freq, lengths), optimalCost(c.freq));
    }
}

std::vector<std::uint32_t> fibonacci(std::size_t n) {
    std::vector<std::uint32_t> f{1, 1};
    while (f.size() < n) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    f.resize(n);
    return f;
}

std::vector<std::uint32_t> randomFrequencies(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> f(n);
    for (std::uint32_t& x : f) x = random() % 4 == 0 ? 0 : random() % 5000;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, HuffmanTest,
    ::testing::Values(HuffmanCase{"nothing_used", std::vector<std::uint32_t>(30, 0), 15, false},
                      HuffmanCase{"one_used", {0, 0, 7, 0}, 15, false},
                      HuffmanCase{"two_used", {5, 0, 0, 900}, 15, false},
                      HuffmanCase{"all_equal", std::vector<std::uint32_t>(288, 3), 9, false},
                      HuffmanCase{"random_lit_len", randomFrequencies(286, 12), 15, false},
                      HuffmanCase{"random_code_lengths", randomFrequencies(19, 13), 7, false},
                      HuffmanCase{"fibonacci_past_15", fibonacci(30), 15, true},
                      HuffmanCase{"fibonacci_past_7", fibonacci(19), 7, true}),
    [](const ::testing::TestParamInfo<HuffmanCase>& info) { return std::string(info.param.name); });

TEST(Huffman, CanonicalCodesFollowTheDeflateExample) {
    // RFC 1951's example: lengths (3, 3, 3, 3, 3, 2, 4, 4) give the codes
    // 010 011 100 101 110 00 1110 1111, sent here bit-reversed.
    const std::vector<std::uint8_t> lengths{3, 3, 3, 3, 3, 2, 4, 4};
    std::vector<std::uint16_t> codes(lengths.size());
    scn::canonicalCodes(lengths, codes);
    const std::vector<std::uint16_t> expected{0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111};
    EXPECT_EQ(codes, expected);
}

}  // namespace
