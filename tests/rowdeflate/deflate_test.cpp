// The compressor on every kind of input: zlib's inflate must give it back, and it must come out small.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>

#include "deflate_support.h"
#include "zlib_encoder_p.h"

namespace {

using namespace hc::test::deflate;

// --------------------------------------------------------------- round trips

struct RoundTripCase {
    const char* name;
    std::function<Bytes()> make;
    Layout layout;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Every input comes back whole from one piece and from many segments, and
// the segments' bytes do not depend on how many threads made them.
TEST_P(RoundTripTest, InflatesBackInOnePieceAndInSegments) {
    const RoundTripCase& c = GetParam();
    const Bytes data = c.make();
    EXPECT_EQ(inflateAll(compressWhole(data, c.layout)), data);
    Layout cut = c.layout;
    cut.segmentBytes = 4096;
    const Bytes segmented = compressRows(data, cut);
    EXPECT_EQ(inflateAll(segmented), data);
    cut.workers = 4;
    EXPECT_EQ(compressRows(data, cut), segmented);
}

Bytes runsOfEveryLength() {
    // Runs of 1..700 bytes in turn, of alternating values, on rows of 1025
    // bytes: runs start and end at every offset against the rows above, so
    // matches get slid to line up run ends.
    Bytes out;
    for (std::size_t length = 1; out.size() < 3 * kMiB / 2; length = length % 700 + 1) {
        out.insert(out.end(), length, static_cast<unsigned char>(length % 3));
    }
    return wholeRows(out, 1025);
}

Bytes noiseThenDrawingThenNoise() {
    Bytes out = randomBytes(200000, 1, 16);
    const Bytes drawing = drawingRows(1024, 700);
    out.insert(out.end(), drawing.begin(), drawing.end());
    const Bytes noise = randomBytes(100000, 2);
    out.insert(out.end(), noise.begin(), noise.end());
    return wholeRows(out, 1025);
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
        RoundTripCase{"empty", [] { return Bytes{}; }, {}}, RoundTripCase{"one_byte", [] { return Bytes{42}; }, {}},
        RoundTripCase{"three_bytes",
                      [] {
                          return Bytes{'a', 'b', 'c'};
                      },
                      {}},
        RoundTripCase{"zeros_past_two_mib", [] { return Bytes(2 * kMiB + kWindow + 5, 0); }, {}},
        RoundTripCase{"noise_past_a_mib", [] { return randomBytes(kMiB + 12345, 6); }, {}},
        RoundTripCase{"sixteen_symbol_noise", [] { return wholeRows(randomBytes(300000, 7, 16), 1025); }, {1025, 1}},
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
    const Layout lighter{901, 3, rowdeflate::kSegmentBytes, 1, {16, 8, 16, 128}};
    for (const Bytes& data :
         {wholeRows(drawingRows(640, 480), 901), rgbRuns(), wholeRows(randomBytes(70000, 8, 4), 901)}) {
        EXPECT_EQ(inflateAll(compressWhole(data, lighter)), data);
    }
}

// ------------------------------------------------------------ how small

// The type of the stream's first block: 0 stored, 1 fixed codes, 2 dynamic.
int firstBlockType(const Bytes& compressed) { return (compressed.at(2) >> 1) & 3; }

TEST(Deflate, EachBlockTakesItsSmallestForm) {
    const Bytes noise = randomBytes(50000, 9);
    const Bytes noisePacked = compressWhole(noise);
    EXPECT_EQ(firstBlockType(noisePacked), 0);
    // Stored: five bytes a block, plus the zlib header and trailer.
    const std::size_t blocks = noise.size() / rowdeflate::ZlibEncoder::kBlockSymbols + 1;
    EXPECT_LE(noisePacked.size(), noise.size() + 5 * blocks + 6);

    EXPECT_EQ(firstBlockType(compressWhole({'a', 'b', 'c'})), 1);

    const Bytes zeros(kMiB, 0);
    const Bytes zerosPacked = compressWhole(zeros);
    EXPECT_EQ(firstBlockType(zerosPacked), 2);
    EXPECT_LT(zerosPacked.size(), 1200u);  // 4065 matches of 258 at a bit or two each
}

// A drawing compresses about as well as zlib's best, which searches far harder.
TEST(Deflate, ADrawingComesWithinAFewPercentOfZlibLevel9) {
    const Bytes rows = drawingRows(1024, 768);
    uLongf zlibSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes zlibOut(zlibSize);
    ASSERT_EQ(compress2(zlibOut.data(), &zlibSize, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
    const Bytes ours = compressWhole(rows, {1025, 1});
    EXPECT_LE(static_cast<double>(ours.size()), 1.05 * static_cast<double>(zlibSize))
        << "ours " << ours.size() << ", zlib level 9 " << zlibSize;
}

// After a stretch of noise (where the hash chains are not walked) the full
// search must come back: what follows is a text repeated every 1000 bytes,
// at no row or pixel distance (rows of 1200), and it must cost no more
// after the noise than on its own.
TEST(Deflate, SearchesFullyAgainAfterNoise) {
    const Bytes noise = randomBytes(150000, 10);
    const Bytes text = randomBytes(1000, 11, 200);
    Bytes texts;
    for (int i = 0; i < 600; ++i) texts.insert(texts.end(), text.begin(), text.end());
    Bytes data = noise;
    data.insert(data.end(), texts.begin(), texts.end());

    const Layout rows{1200, 1};
    const Bytes packed = compressWhole(data, rows);
    EXPECT_EQ(inflateAll(packed), data);
    const std::size_t apart = compressWhole(noise, rows).size() + compressWhole(texts, rows).size();
    EXPECT_LE(static_cast<double>(packed.size()), 1.01 * static_cast<double>(apart))
        << "together " << packed.size() << ", apart " << apart;
}

}  // namespace
