// Rows compressed in segments on a team: the cut, the window across it, the checksum, and runs that fail.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <ostream>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "deflate_support.h"
#include "support/failing_allocation.h"
#include "zlib_encoder_p.h"

namespace {

using namespace hc::test::deflate;

struct SegmentCase {
    const char* name;
    std::function<Bytes()> make;
    Layout how;
};

[[maybe_unused]] void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class SegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// Whatever the cut, inflate gives the data back (which checks the one
// Adler-32 over all segments too), and the bytes are the same for any
// number of workers.
TEST_P(SegmentTest, InflatesBackAndIsTheSameForAnyNumberOfWorkers) {
    const SegmentCase& c = GetParam();
    const Bytes data = c.make();
    Layout how = c.how;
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
    ::testing::Values(SegmentCase{"no_rows", [] { return Bytes{}; }, {1025, 1, 4096}},
                      SegmentCase{"one_row", [] { return drawingRows(1024, 1); }, {1025, 1, 4096}},
                      SegmentCase{"exactly_one_segment", [] { return drawingRows(63, 64); }, {64, 1, 4096}},
                      SegmentCase{"a_segment_and_a_row", [] { return drawingRows(63, 65); }, {64, 1, 4096}},
                      SegmentCase{"many_segments", [] { return drawingRows(1024, 400); }, {1025, 1, 4096}},
                      SegmentCase{"rows_longer_than_a_segment", [] { return drawingRows(9000, 40); }, {9001, 1, 4096}},
                      SegmentCase{"every_row_its_own_segment", [] { return drawingRows(40, 300); }, {41, 1, 1}},
                      SegmentCase{"rgb_rows", rgbRuns, {901, 3, 4096}},
                      SegmentCase{"noise", [] { return randomBytes(200000, 22); }, {1000, 1, 4096}},
                      SegmentCase{
                          "drawing_then_noise_default_cut", drawingAndNoise, {1025, 1, rowdeflate::kSegmentBytes}},
                      SegmentCase{"bytes_without_rows", [] { return randomBytes(50000, 23, 4); }, {1, 1, 4096}}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// The cut depends on the sizes alone: as few segments as keep each within
// max(segmentBytes, one row), their rows shared out evenly.
TEST(Segments, AsFewAsFitAndEvenlyShared) {
    std::mt19937 random(24);
    for (int i = 0; i < 2000; ++i) {
        rowdeflate::RowStream s;
        s.rows = 1 + random() % 5000;
        s.stride = 1 + random() % 3000;
        s.segmentBytes = 1 + random() % 200000;
        const std::size_t per = rowdeflate::rowsPerSegment(s);
        const std::size_t count = rowdeflate::segmentCount(s);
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

// A segment as long as a size can be holds every row, however short they are.
TEST(Segments, TheLongestSegmentHoldsEveryRow) {
    rowdeflate::RowStream s;
    s.rows = 5000;
    s.segmentBytes = std::numeric_limits<std::size_t>::max();
    for (const std::size_t stride : {std::size_t{1}, std::size_t{2}, std::size_t{1025}}) {
        s.stride = stride;
        EXPECT_EQ(rowdeflate::segmentCount(s), 1u) << "rows of " << stride;
        EXPECT_EQ(rowdeflate::rowsPerSegment(s), s.rows) << "rows of " << stride;
    }
}

// Each segment's window is primed with the data before it, so a repeat of
// something before the cut is still found: a pattern repeated all along
// costs about as much cut in 4 KiB pieces as in one, where without the
// window every piece would send the 1000 bytes again as literals.
TEST(Segments, MatchesReachBackAcrossTheCut) {
    const Bytes pattern = randomBytes(1000, 25);
    Bytes data;
    while (data.size() < 400000) data.insert(data.end(), pattern.begin(), pattern.end());
    const Layout rows{1000, 1, 4096, 4};
    const Bytes whole = compressWhole(data, rows);
    const Bytes cut = compressRows(data, rows);
    const std::size_t segments = rowdeflate::segmentCount(streamOf(data, rows));
    ASSERT_GE(segments, 90u);
    EXPECT_EQ(inflateAll(cut), data);
    EXPECT_LE(cut.size(), whole.size() + 40 * segments) << "one piece " << whole.size();
}

// What a cut costs is its block headers and little else, whatever the data:
// a drawing, RGB runs, noise, and a repeated text after noise (each segment
// there starts in noise, looks early, and must still search fully where the
// text begins), each within 3% and 64 bytes a segment of one piece.
TEST(Segments, CostLittleAgainstOnePiece) {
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
        const Layout how{c.layout.stride, c.layout.pixelBytes, 32768, 4};
        const std::size_t segments = rowdeflate::segmentCount(streamOf(c.data, how));
        const std::size_t onePiece = compressWhole(c.data, c.layout).size();
        const std::size_t cut = compressRows(c.data, how).size();
        EXPECT_LE(static_cast<double>(cut), 1.03 * static_cast<double>(onePiece) + 64.0 * static_cast<double>(segments))
            << c.name << ": one piece " << onePiece << ", " << segments << " segments " << cut;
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

// Random bytes, and bytes all 0xFF, whose sums grow fastest between the
// reductions.
TEST(Segments, AdlerSumsJoinAsZlibsDo) {
    for (const Bytes& data : {randomBytes(300000, 27), Bytes(300000, 0xFF)}) {
        std::mt19937 random(28);
        for (int i = 0; i < 200; ++i) {
            const std::size_t cut = i < 3 ? std::size_t(i) * 65521 : random() % data.size();
            const std::span<const unsigned char> a(data.data(), cut);
            const std::span<const unsigned char> b(data.data() + cut, data.size() - cut);
            const std::uint32_t joined =
                rowdeflate::adler32Combine(rowdeflate::adler32(1, a), rowdeflate::adler32(1, b), b.size());
            EXPECT_EQ(joined, adler32(1, data.data(), static_cast<uInt>(data.size()))) << "cut at " << cut;
        }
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

// A stream given a budget stops once its output passes it, as soon as a
// block of a segment does, sending no more than a block past the budget;
// with a budget it keeps to, it is the same bytes, on any team.
TEST(Segments, AStreamStopsOnceItsOutputPassesItsBudget) {
    const Bytes data = randomBytes(1025 * 400, 23, 64);  // noise: its output is most of its size
    const Layout how{1025, 1, 32 * 1024, 1};
    const Bytes whole = compressRows(data, how);
    for (const std::size_t workers : {std::size_t{1}, std::size_t{4}}) {
        workteam::WorkerTeam team(workers);
        for (const std::size_t budget : {std::size_t{0}, std::size_t{2000}, whole.size() / 2, whole.size() * 9 / 10}) {
            rowdeflate::RowStream stream = streamOf(data, how);
            stream.outputBudget = budget;
            std::size_t sent = 0;
            const rowdeflate::RowSource source = [&](std::size_t first, std::size_t count, unsigned char* out) {
                std::memcpy(out, data.data() + first * how.stride, count * how.stride);
            };
            const rowdeflate::CompressedSink sink = [&](std::span<const unsigned char> bytes) {
                sent += bytes.size();
                return true;
            };
            EXPECT_FALSE(rowdeflate::compressRows(stream, team, source, sink)) << budget << ", " << workers;
            EXPECT_LE(sent, budget + 2 * 32 * 1024) << budget << ", " << workers;
        }
        rowdeflate::RowStream stream = streamOf(data, how);
        stream.outputBudget = whole.size();
        Bytes out;
        const rowdeflate::RowSource source = [&](std::size_t first, std::size_t count, unsigned char* to) {
            std::memcpy(to, data.data() + first * how.stride, count * how.stride);
        };
        const rowdeflate::CompressedSink sink = [&](std::span<const unsigned char> bytes) {
            out.insert(out.end(), bytes.begin(), bytes.end());
            return true;
        };
        EXPECT_TRUE(rowdeflate::compressRows(stream, team, source, sink)) << workers;
        EXPECT_EQ(out, whole) << workers;
    }
}

TEST(Segments, ThreadsThatCannotBeMadeChangeNothing) {
    const Bytes data = drawingAndNoise();
    const Layout how{1025, 1, 8192, 8};
    const Bytes expected = compressRows(data, how);
    for (const int allowed : {0, 1, 3}) {
        threadsAllowed = allowed;
        workteam::WorkerTeam team(8, startSomeThreads);
        EXPECT_EQ(compressRows(data, how, team), expected) << allowed << " threads allowed";
    }
}

// A member whose memory cannot be had stays out and the others do its
// share; a team with every member so, or whose slots can be had only for
// fewer members, still gives the bytes one thread gives. The run fails only
// where one thread would: when the caller's own memory cannot be had.
std::thread startWithoutMemory(std::function<void()> body) {
    const hc::test::FailingAllocations threadIsMade(SIZE_MAX);  // even from a member without memory
    return std::thread([body = std::move(body)] {
        const hc::test::FailingAllocations none;
        body();
    });
}

TEST(Segments, MembersWithoutMemoryChangeNothing) {
    const Bytes data = drawingAndNoise();
    const Layout how{1025, 1, rowdeflate::kSegmentBytes, 8};
    ASSERT_GE(rowdeflate::segmentCount(streamOf(data, how)), 6u);
    const Bytes expected = compressRows(data, {1025, 1, rowdeflate::kSegmentBytes, 1});
    {
        workteam::WorkerTeam team(how.workers, startWithoutMemory);
        EXPECT_EQ(compressRows(data, how, team), expected) << "members without memory";
    }
    {
        // Room for the output of sixteen 64 KiB segments (two a member) is
        // over half a MiB; for eight it is not.
        workteam::WorkerTeam team(how.workers);
        const hc::test::FailingAllocations noHalfMiB(kMiB / 2);
        EXPECT_EQ(compressRows(data, how, team), expected) << "slots for fewer members";
    }
    // Not even one segment's room on the caller.
    workteam::WorkerTeam team(how.workers);
    const hc::test::FailingAllocations smallOnly(rowdeflate::kSegmentBytes);
    EXPECT_THROW(compressRows(data, how, team), std::bad_alloc);
}

// A sink that fails stops the run: nothing more is handed to it, and the
// call says so. A source that throws has its exception come out of the
// call, once every member has stopped.
TEST(Segments, AFailingSinkOrSourceEndsTheRun) {
    const Bytes data = drawingRows(1024, 400);
    const Layout how{1025, 1, 4096, 4};
    workteam::WorkerTeam team(how.workers);
    const rowdeflate::RowStream stream = streamOf(data, how);
    const rowdeflate::RowSource copyRows = [&](std::size_t first, std::size_t count, unsigned char* out) {
        if (count > 0) std::memcpy(out, data.data() + first * how.stride, count * how.stride);
    };
    int calls = 0;
    const rowdeflate::CompressedSink failThird = [&calls](std::span<const unsigned char>) { return ++calls < 3; };
    EXPECT_FALSE(rowdeflate::compressRows(stream, team, copyRows, failThird));
    EXPECT_EQ(calls, 3);

    const rowdeflate::RowSource throwLate = [&](std::size_t first, std::size_t count, unsigned char* out) {
        if (first > 200) throw std::runtime_error("no rows");
        copyRows(first, count, out);
    };
    const rowdeflate::CompressedSink keep = [](std::span<const unsigned char>) { return true; };
    EXPECT_THROW(rowdeflate::compressRows(stream, team, throwLate, keep), std::runtime_error);
    // The team is still good for another run.
    Bytes again;
    const rowdeflate::CompressedSink collect = [&again](std::span<const unsigned char> b) {
        again.insert(again.end(), b.begin(), b.end());
        return true;
    };
    EXPECT_TRUE(rowdeflate::compressRows(stream, team, copyRows, collect));
    EXPECT_EQ(inflateAll(again), data);
}

}  // namespace
