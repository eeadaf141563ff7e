// Tests of the line reader: lines and their numbers, line ends, the length bound, chunks and read errors.
#include "script/line_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "script/script_support.h"

#include "command_p.h"

namespace scn {
namespace {

struct Event {
    LineReader::Result result;
    std::int64_t number;
    std::string line;  // only for Result::Line
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << static_cast<int>(e.result) << ", line " << e.number << ", " << e.line.size() << " bytes '"
              << printable(e.line, 20) << "'}";
}

Event line(std::int64_t number, std::string text) { return {LineReader::Result::Line, number, std::move(text)}; }
Event tooLong(std::int64_t number) { return {LineReader::Result::TooLong, number, {}}; }

std::vector<Event> readAll(LineReader& reader) {
    std::vector<Event> events;
    std::string_view text;
    for (;;) {
        const LineReader::Result r = reader.next(text);
        if (r == LineReader::Result::End) break;
        events.push_back({r, reader.lineNumber(), r == LineReader::Result::Line ? std::string(text) : std::string()});
        if (events.size() > 100000) ADD_FAILURE() << "the reader does not stop";
        if (events.size() > 100000) break;
    }
    return events;
}

std::vector<Event> readFromMemory(const std::string& bytes) {
    LineReader reader{std::string_view(bytes)};
    return readAll(reader);
}

std::vector<Event> readFromFile(const std::string& bytes) {
    const test::FilePtr file = test::fileHolding(bytes);
    LineReader reader(file.get());
    return readAll(reader);
}

struct SplitCase {
    const char* name;
    std::string bytes;
    std::vector<Event> expected;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class LineSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(LineSplitting, FromMemoryAndFromFileAlike) {
    EXPECT_EQ(readFromMemory(GetParam().bytes), GetParam().expected);
    EXPECT_EQ(readFromFile(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitting,
    testing::Values(SplitCase{"empty", "", {}}, SplitCase{"lfOnly", "a\nbc\n", {line(1, "a"), line(2, "bc")}},
                    SplitCase{"crLf", "a\r\nbc\r\n", {line(1, "a"), line(2, "bc")}},
                    SplitCase{"lastLineWithoutLf", "a\nbc", {line(1, "a"), line(2, "bc")}},
                    SplitCase{"lastLineEndingInCr", "a\r\nbc\r", {line(1, "a"), line(2, "bc")}},
                    SplitCase{"blankLinesKeepTheirNumbers", "\n\r\nx\n", {line(1, ""), line(2, ""), line(3, "x")}},
                    SplitCase{"innerCrKept", "a\rb\r\n", {line(1, "a\rb")}},
                    SplitCase{"onlyOneCrDropped", "a\r\r\n", {line(1, "a\r")}},
                    SplitCase{"nulBytesKept", std::string("a\0b\n", 4), {line(1, std::string("a\0b", 3))}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// Lines around the length bound, each followed by a short line that must still
// be read with its own number.
struct BoundCase {
    const char* name;
    std::size_t length;
    const char* ending;
    bool accepted;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class LineBound : public testing::TestWithParam<BoundCase> {};

TEST_P(LineBound, TooLongLineIsOneEventAndTheNextLineFollows) {
    const BoundCase& c = GetParam();
    const std::string bytes = "first\n" + std::string(c.length, 'x') + c.ending + "after\n";
    const std::vector<Event> expected{line(1, "first"), c.accepted ? line(2, std::string(c.length, 'x')) : tooLong(2),
                                      line(3, "after")};
    EXPECT_EQ(readFromMemory(bytes), expected);
    EXPECT_EQ(readFromFile(bytes), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBound,
                         testing::Values(BoundCase{"exactlyTheBound", kMaxLineBytes, "\n", true},
                                         BoundCase{"theBoundWithCrLf", kMaxLineBytes, "\r\n", true},
                                         BoundCase{"oneByteOver", kMaxLineBytes + 1, "\n", false},
                                         BoundCase{"oneByteOverWithCrLf", kMaxLineBytes + 1, "\r\n", false},
                                         BoundCase{"manyChunksOver", 5 * kMaxLineBytes + 17, "\n", false}),
                         [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

TEST(LineReader, TooLongLastLineWithoutLfIsReportedOnce) {
    const std::string bytes = "a\n" + std::string(kMaxLineBytes + 1, 'y');
    const std::vector<Event> expected{line(1, "a"), tooLong(2)};
    EXPECT_EQ(readFromMemory(bytes), expected);
    EXPECT_EQ(readFromFile(bytes), expected);
}

// Lines that start, end and straddle the file reader's chunk boundaries must
// come out exactly as the memory reader, which sees the bytes whole, gives them.
TEST(LineReader, LinesAcrossChunkBoundariesMatchTheWholeBytes) {
    std::string bytes;
    std::vector<Event> expected;
    const std::size_t lengths[] = {kReadChunkBytes - 1,     0, kReadChunkBytes - 2, 1, kReadChunkBytes,
                                   3 * kReadChunkBytes + 5, 7};
    std::int64_t number = 0;
    for (const std::size_t length : lengths) {
        const std::string text(length, static_cast<char>('a' + number % 26));
        const char* ending = number % 2 == 0 ? "\r\n" : "\n";
        bytes += text + ending;
        expected.push_back(line(++number, text));
    }
    bytes += std::string(kMaxLineBytes + kReadChunkBytes / 2, 'z') + "\n";
    expected.push_back(tooLong(++number));
    bytes += "tail";
    expected.push_back(line(++number, "tail"));

    EXPECT_EQ(readFromFile(bytes), expected);
    EXPECT_EQ(readFromMemory(bytes), expected);
}

TEST(LineReader, CrLfSplitAcrossChunksStillDropsTheCr) {
    const std::string bytes = std::string(kReadChunkBytes - 1, 'q') + "\r\nnext\n";
    const std::vector<Event> expected{line(1, std::string(kReadChunkBytes - 1, 'q')), line(2, "next")};
    EXPECT_EQ(readFromFile(bytes), expected);
}

TEST(LineReader, ReadErrorIsReportedWithErrnoAndEndsTheStream) {
    // On Linux a folder opens for reading, and the first read fails with EISDIR.
    test::FilePtr folder(std::fopen(".", "r"), &std::fclose);
    ASSERT_NE(folder, nullptr);
    LineReader reader(folder.get());
    std::string_view text;
    EXPECT_EQ(reader.next(text), LineReader::Result::ReadError);
    EXPECT_EQ(reader.readError(), EISDIR);
    EXPECT_EQ(reader.lineNumber(), 1);
    EXPECT_EQ(reader.next(text), LineReader::Result::End);
}

TEST(LineReader, EndIsFinal) {
    LineReader reader{std::string_view("a")};
    std::string_view text;
    EXPECT_EQ(reader.next(text), LineReader::Result::Line);
    EXPECT_EQ(reader.next(text), LineReader::Result::End);
    EXPECT_EQ(reader.next(text), LineReader::Result::End);
}

}  // namespace
}  // namespace scn
