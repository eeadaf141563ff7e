// Tests of the command reader: splitting a stream into lines, and parsing each line.
#include "script/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace scn {
namespace {

// ------------------------------------------------------------ lines

struct Event {
    LineReader::Result result;
    std::int64_t number;
    std::string line;  // only for Result::Line
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << static_cast<int>(e.result) << ", line " << e.number << ", " << e.line.size()
              << " bytes '" << printable(e.line, 20) << "'}";
}

Event line(std::int64_t number, std::string text) {
    return {LineReader::Result::Line, number, std::move(text)};
}
Event tooLong(std::int64_t number) { return {LineReader::Result::TooLong, number, {}}; }

std::vector<Event> readAll(LineReader& reader) {
    std::vector<Event> events;
    std::string_view text;
    for (;;) {
        const LineReader::Result r = reader.next(text);
        if (r == LineReader::Result::End) break;
        events.push_back({r, reader.lineNumber(),
                          r == LineReader::Result::Line ? std::string(text) : std::string()});
        if (events.size() > 100000) ADD_FAILURE() << "the reader does not stop";
        if (events.size() > 100000) break;
    }
    return events;
}

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

FilePtr fileHolding(const std::string& bytes) {
    FilePtr file(std::tmpfile(), &std::fclose);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    std::rewind(file.get());
    return file;
}

std::vector<Event> readBytes(const std::string& bytes) {
    LineReader reader{std::string_view(bytes)};
    return readAll(reader);
}

std::vector<Event> readFile(const std::string& bytes) {
    FilePtr file = fileHolding(bytes);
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
    EXPECT_EQ(readBytes(GetParam().bytes), GetParam().expected);
    EXPECT_EQ(readFile(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSplitting,
    testing::Values(
        SplitCase{"empty", "", {}},
        SplitCase{"lfOnly", "a\nbc\n", {line(1, "a"), line(2, "bc")}},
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
    const std::vector<Event> expected{line(1, "first"),
                                      c.accepted ? line(2, std::string(c.length, 'x')) : tooLong(2),
                                      line(3, "after")};
    EXPECT_EQ(readBytes(bytes), expected);
    EXPECT_EQ(readFile(bytes), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBound,
    testing::Values(BoundCase{"exactlyTheBound", kMaxLineBytes, "\n", true},
                    BoundCase{"theBoundWithCrLf", kMaxLineBytes, "\r\n", true},
                    BoundCase{"oneByteOver", kMaxLineBytes + 1, "\n", false},
                    BoundCase{"oneByteOverWithCrLf", kMaxLineBytes + 1, "\r\n", false},
                    BoundCase{"manyChunksOver", 5 * kMaxLineBytes + 17, "\n", false}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

TEST(LineReader, TooLongLastLineWithoutLfIsReportedOnce) {
    const std::string bytes = "a\n" + std::string(kMaxLineBytes + 1, 'y');
    const std::vector<Event> expected{line(1, "a"), tooLong(2)};
    EXPECT_EQ(readBytes(bytes), expected);
    EXPECT_EQ(readFile(bytes), expected);
}

// Lines that start, end and straddle the file reader's chunk boundaries must
// come out exactly as the memory reader, which sees the bytes whole, gives them.
TEST(LineReader, LinesAcrossChunkBoundariesMatchTheWholeBytes) {
    std::string bytes;
    std::vector<Event> expected;
    const std::size_t lengths[] = {kReadChunkBytes - 1, 0, kReadChunkBytes - 2, 1,
                                   kReadChunkBytes, 3 * kReadChunkBytes + 5, 7};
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

    EXPECT_EQ(readFile(bytes), expected);
    EXPECT_EQ(readBytes(bytes), expected);
}

TEST(LineReader, CrLfSplitAcrossChunksStillDropsTheCr) {
    const std::string bytes = std::string(kReadChunkBytes - 1, 'q') + "\r\nnext\n";
    const std::vector<Event> expected{line(1, std::string(kReadChunkBytes - 1, 'q')), line(2, "next")};
    EXPECT_EQ(readFile(bytes), expected);
}

TEST(LineReader, ReadErrorIsReportedWithErrnoAndEndsTheStream) {
    // On Linux a folder opens for reading, and the first read fails with EISDIR.
    FilePtr folder(std::fopen(".", "r"), &std::fclose);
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

TEST(BlankLine, EmptyOrSpacesOnly) {
    EXPECT_TRUE(isBlankLine(""));
    EXPECT_TRUE(isBlankLine("   "));
    EXPECT_FALSE(isBlankLine(" \t"));
    EXPECT_FALSE(isBlankLine(" x "));
}

// ------------------------------------------------------------ parsing

// A line in a heap block of exactly its size, so that under AddressSanitizer
// the parser reading one byte before or after the line is caught.
class ExactLine {
public:
    explicit ExactLine(std::string_view bytes)
        : size_(bytes.size()), bytes_(std::make_unique<char[]>(bytes.size())) {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> bytes_;
};

std::string parseExact(std::string_view line, Command& out) { return parseCommand(ExactLine(line).view(), out); }

struct GoodLine {
    std::string line;
    Op op;
    std::vector<std::int32_t> numbers;
    std::string text;
};

void PrintTo(const GoodLine& c, std::ostream* os) { *os << "'" << printable(c.line, 60) << "'"; }

class GoodLines : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseToTheirFields) {
    const GoodLine& c = GetParam();
    const ExactLine exact(c.line);
    const std::string_view line = exact.view();
    Command command;
    ASSERT_EQ(parseCommand(line, command), "");
    EXPECT_EQ(command.op, c.op);
    const std::size_t wordStart = c.line.find_first_not_of(' ');
    EXPECT_EQ(commandWord(command.op), c.line.substr(wordStart, c.line.find(' ', wordStart) - wordStart));
    for (std::size_t i = 0; i < command.n.size(); ++i)
        EXPECT_EQ(command.n[i], i < c.numbers.size() ? c.numbers[i] : 0) << "field " << i;
    EXPECT_EQ(command.text, c.text);
    if (!command.text.empty()) {
        // The text is a view into the line, never a copy.
        EXPECT_GE(command.text.data(), line.data());
        EXPECT_LE(command.text.data() + command.text.size(), line.data() + line.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GoodLines,
    testing::Values(
        GoodLine{"initgraph 1024 768", Op::InitGraph, {1024, 768}, ""},
        GoodLine{"setbkcolor 16579836", Op::SetBkColor, {0xFCFCFC}, ""},
        GoodLine{"setcolor 0", Op::SetColor, {0}, ""},
        GoodLine{"circle 512 384 300", Op::Circle, {512, 384, 300}, ""},
        GoodLine{"line -2147483648 0 2147483647 5", Op::Line, {INT32_MIN, 0, INT32_MAX, 5}, ""},
        GoodLine{"setfillcolor 16777215", Op::SetFillColor, {0xFFFFFF}, ""},
        GoodLine{"floodfillsurface -1 2 3", Op::FloodFillSurface, {-1, 2, 3}, ""},
        GoodLine{"fill 512 534 16579836 11010048", Op::Fill, {512, 534, 0xFCFCFC, 0xA80000}, ""},
        GoodLine{"setlinewidth 2147483647", Op::SetLineWidth, {INT32_MAX}, ""},
        GoodLine{"setfont 24 0 \xCB\xCE\xCC\xE5", Op::SetFont, {24, 0}, "\xCB\xCE\xCC\xE5"},
        GoodLine{"setfont 2048 9 DejaVu Sans Mono", Op::SetFont, {2048, 9}, "DejaVu Sans Mono"},
        GoodLine{"setfont 1 0 ", Op::SetFont, {1, 0}, ""},
        GoodLine{"outtextxy 2 2 hc27dem", Op::OutTextXY, {2, 2}, "hc27dem"},
        GoodLine{"outtextxy 1 2 ", Op::OutTextXY, {1, 2}, ""},
        GoodLine{"outtextxy 1 2  two  spaces ", Op::OutTextXY, {1, 2}, " two  spaces "},
        GoodLine{"outtextxy -5 -6 a\tb 7", Op::OutTextXY, {-5, -6}, "a\tb 7"},
        GoodLine{"saveimg hc27dem.png", Op::SaveImg, {}, "hc27dem.png"},
        GoodLine{"saveimg my picture.png", Op::SaveImg, {}, "my picture.png"},
        GoodLine{"saveimg  lead.png", Op::SaveImg, {}, " lead.png"},
        GoodLine{"fillellipse 5 6 0 0", Op::FillEllipse, {5, 6, 0, 0}, ""},
        GoodLine{"arc 1 2 -90 450 3", Op::Arc, {1, 2, -90, 450, 3}, ""},
        // Runs of spaces between integers, before the word and at the end.
        GoodLine{"  circle  1   -0 007  ", Op::Circle, {1, 0, 7}, ""},
        GoodLine{"outtextxy   3    4 x", Op::OutTextXY, {3, 4}, "x"},
        // Eight digits and more, leading zeros included, and -0 where only >= 0 is allowed.
        GoodLine{"line 99999999 -99999999 100000000 -100000000", Op::Line,
                 {99999999, -99999999, 100000000, -100000000}, ""},
        GoodLine{"circle 000000001 -0000000002 0000000000000000000003", Op::Circle, {1, -2, 3}, ""},
        GoodLine{"setcolor 016777215", Op::SetColor, {0xFFFFFF}, ""},
        GoodLine{"circle 1 2 -0", Op::Circle, {1, 2, 0}, ""},
        // The shortest good lines, and fields that end where the line does.
        GoodLine{"saveimg a", Op::SaveImg, {}, "a"},
        GoodLine{"fill 1 2 3 4", Op::Fill, {1, 2, 3, 4}, ""},
        GoodLine{"setcolor 7", Op::SetColor, {7}, ""},
        GoodLine{"arc 1 2 3 4 5", Op::Arc, {1, 2, 3, 4, 5}, ""},
        GoodLine{"         setcolor 12345678", Op::SetColor, {12345678}, ""}));

struct BadLine {
    std::string line;
    std::string message;
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << "'" << printable(c.line, 60) << "'"; }

class BadLines : public testing::TestWithParam<BadLine> {};

TEST_P(BadLines, NameWhatIsWrong) {
    Command command;
    EXPECT_EQ(parseExact(GetParam().line, command), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    UnknownCommands, BadLines,
    testing::Values(BadLine{"foo 1 2", "unknown command 'foo'"},
                    BadLine{"Circle 1 2 3", "unknown command 'Circle'"},
                    BadLine{"circles 1 2 3", "unknown command 'circles'"},
                    BadLine{"\tcircle 1 2 3", "unknown command '\\x09circle'"},
                    BadLine{"\x1B[2J", "unknown command '\\x1B[2J'"},
                    BadLine{std::string(100, 'w'), "unknown command '" + std::string(40, 'w') + "...'"},
                    // As long as a command word, and one byte off it: first, last, in the middle.
                    BadLine{"lin 1 2 3 4", "unknown command 'lin'"},
                    BadLine{"kine 1 2 3 4", "unknown command 'kine'"},
                    BadLine{"setcolou 1", "unknown command 'setcolou'"},
                    BadLine{"setlinewidtH 1", "unknown command 'setlinewidtH'"},
                    BadLine{"floodfillsurfacf 1 2 3", "unknown command 'floodfillsurfacf'"},
                    BadLine{"floodfilLsurface 1 2 3", "unknown command 'floodfilLsurface'"},
                    BadLine{"saveimgx a.png", "unknown command 'saveimgx'"},
                    BadLine{"        ", "unknown command ''"}));

INSTANTIATE_TEST_SUITE_P(
    FieldCounts, BadLines,
    testing::Values(
        BadLine{"circle 1 2", "'circle' takes 3 numbers, got 2"},
        BadLine{"circle 1 2 3 4", "'circle' takes 3 numbers, got 4"},
        BadLine{"circle 1 2 x 4", "'circle' takes 3 numbers, got 4"},
        BadLine{"circle 1\t2 3", "'circle' takes 3 numbers, got 2"},
        BadLine{"setcolor", "'setcolor' takes 1 number, got 0"},
        BadLine{"arc 1 2 3 4 5 6 7", "'arc' takes 5 numbers, got 7"},
        BadLine{"setfont 24", "'setfont' takes 2 numbers and a face name, got 1"},
        BadLine{"setfont 24 0", "'setfont' takes 2 numbers and a face name, got no face name"},
        BadLine{"outtextxy 1 2", "'outtextxy' takes 2 numbers and a text, got no text"},
        BadLine{"outtextxy", "'outtextxy' takes 2 numbers and a text, got 0"},
        BadLine{"saveimg", "'saveimg' takes a file name, got none"}));

INSTANTIATE_TEST_SUITE_P(
    NotIntegers, BadLines,
    testing::Values(BadLine{"line 12a 0 1 1", "'x1' is not an integer: '12a'"},
                    BadLine{"line 1 2 3 +4", "'y2' is not an integer: '+4'"},
                    BadLine{"circle 1 2 -", "'r' is not an integer: '-'"},
                    BadLine{"circle 1 2 0x10", "'r' is not an integer: '0x10'"},
                    BadLine{"initgraph 1e3 5", "'w' is not an integer: '1e3'"},
                    BadLine{"outtextxy 1 x hi", "'y' is not an integer: 'x'"},
                    BadLine{"circle 1 2 3\r", "'r' is not an integer: '3\\x0D'"},
                    BadLine{"circle 2147483648 0 1", "'x' does not fit in 32 bits: '2147483648'"},
                    BadLine{"circle 0 -2147483649 1", "'y' does not fit in 32 bits: '-2147483649'"},
                    BadLine{"circle 0 0 99999999999999999999999",
                            "'r' does not fit in 32 bits: '99999999999999999999999'"},
                    BadLine{"line 1 2 3 4x", "'y2' is not an integer: '4x'"},
                    BadLine{std::string("circle 1 2 3\0", 13), "'r' is not an integer: '3\\x00'"},
                    BadLine{"circle 12345678a 2 3", "'x' is not an integer: '12345678a'"},
                    BadLine{"circle 123456789a 2 3", "'x' is not an integer: '123456789a'"},
                    BadLine{"setcolor --1", "'c' is not an integer: '--1'"},
                    BadLine{"setcolor -", "'c' is not an integer: '-'"}));

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, BadLines,
    testing::Values(
        BadLine{"circle 1 2 -1", "'r' must be >= 0, got -1"},
        BadLine{"arc 1 2 3 4 -5", "'r' must be >= 0, got -5"},
        BadLine{"fillellipse 1 2 -3 4", "'xr' must be >= 0, got -3"},
        BadLine{"fillellipse 1 2 3 -4", "'yr' must be >= 0, got -4"},
        BadLine{"setcolor 16777216", "'c' must be a colour 0..0xFFFFFF, got 16777216"},
        BadLine{"setbkcolor -1", "'c' must be a colour 0..0xFFFFFF, got -1"},
        BadLine{"setfillcolor -2147483648", "'c' must be a colour 0..0xFFFFFF, got -2147483648"},
        BadLine{"floodfillsurface 1 2 -5", "'cr' must be a colour 0..0xFFFFFF, got -5"},
        BadLine{"fill 1 2 3 16777216", "'newcr' must be a colour 0..0xFFFFFF, got 16777216"},
        BadLine{"setlinewidth 0", "'w' must be >= 1, got 0"},
        BadLine{"setfont 0 0 Sans", "'h' must be 1..2048, got 0"},
        BadLine{"setfont 2049 0 Sans", "'h' must be 1..2048, got 2049"},
        BadLine{"setfont 24 -1 Sans", "'d' must be >= 0, got -1"},
        BadLine{"saveimg ", "'saveimg' needs a file name, got an empty one"},
        BadLine{"setcolor 016777216", "'c' must be a colour 0..0xFFFFFF, got 16777216"},
        BadLine{"setcolor 99999999", "'c' must be a colour 0..0xFFFFFF, got 99999999"},
        BadLine{"setcolor -0000000001", "'c' must be a colour 0..0xFFFFFF, got -1"},
        BadLine{"fillellipse 1 2 3 -0000000004", "'yr' must be >= 0, got -4"},
        BadLine{"setlinewidth -0", "'w' must be >= 1, got 0"}));

// The field count is judged before any field, and the fields in line order.
INSTANTIATE_TEST_SUITE_P(
    FirstFaultFirst, BadLines,
    testing::Values(BadLine{"circle -1 2", "'circle' takes 3 numbers, got 2"},
                    BadLine{"circle x 2 -1 4", "'circle' takes 3 numbers, got 4"},
                    BadLine{"fillellipse 1 2 -3 x", "'xr' must be >= 0, got -3"},
                    BadLine{"fillellipse 1 2 x -3", "'xr' is not an integer: 'x'"},
                    BadLine{"fill 1 2 -1 99999999999", "'cr' must be a colour 0..0xFFFFFF, got -1"}));

// ------------------------------------------------------------ parsing: properties

// A number as a command file may write it: sign, leading zeros, digits.
// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "-" + string.
std::string written(std::int64_t value, int leadingZeros) {
    std::string text = value < 0 ? "-" : "";
    text.append(static_cast<std::size_t>(leadingZeros), '0');
    text += std::to_string(value < 0 ? -value : value);
    return text;
}

// Every int32, with or without leading zeros, reads back as itself in every
// field position: one digit to ten, at the line's end and before it.
TEST(ParseProperties, IntegersReadBackAsWritten) {
    std::vector<std::int64_t> values{0,     1,      -1,       9,         -9,       10,        99,
                                     100,   999,    1000,     9999,      10000,    99999999,  -99999999,
                                     100000000, -100000000, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
    std::mt19937_64 random(27);
    for (int digits = 1; digits <= 10; ++digits) {
        const std::int64_t low = digits == 1 ? 0 : static_cast<std::int64_t>(std::pow(10, digits - 1));
        std::uniform_int_distribution<std::int64_t> pick(low, std::min<std::int64_t>(10 * low + 9, INT32_MAX));
        for (int i = 0; i < 40; ++i) values.push_back(random() % 2 == 0 ? pick(random) : -pick(random));
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::array<std::int64_t, 4> fields{};
        std::string line = "line";
        for (std::size_t k = 0; k < fields.size(); ++k) {
            fields[k] = values[(i + k * 7) % values.size()];
            line += (k == i % 4 ? "   " : " ") + written(fields[k], static_cast<int>((i + k) % 3));
        }
        Command command;
        ASSERT_EQ(parseExact(line, command), "") << line;
        for (std::size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(command.n[k], fields[k]) << line;
    }
}

// Random lines from command words, near misses, numbers, junk and runs of
// spaces, each beside its twin with every number padded past eight digits
// by leading zeros. Zeros change no number, and the twin is read the slower
// way, so the two must agree: both good with the same fields, or both bad.
TEST(ParseProperties, ZeroPaddedTwinParsesAlike) {
    const std::vector<std::string> words{
        "initgraph", "setbkcolor", "setcolor", "circle", "line", "setfillcolor", "floodfillsurface", "fill",
        "setlinewidth", "setfont", "outtextxy", "saveimg", "fillellipse", "arc",
        "lin", "circles", "setcolou", "Line", "", "arcs", "fil", "filll"};
    const std::vector<std::string> junk{"x", "-", "+1", "1x", "--2", "0x10", "\t3", "3\t", "1e3",
                                        "\xCB\xCE", "12345678x", "-x", std::string("4\0", 2)};
    std::mt19937_64 random(2027);
    const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto spaces = [&]() { return std::string(chance(80) ? 1 : 1 + random() % 3, ' '); };
    int good = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string plain = chance(10) ? spaces() : "";
        plain += words[random() % words.size()];
        std::string padded = plain;
        const auto tokens = static_cast<int>(random() % 7);
        for (int t = 0; t < tokens; ++t) {
            const std::string gap = spaces();
            if (chance(85)) {
                const int digits = 1 + static_cast<int>(random() % (chance(80) ? 4 : 10));
                auto value = static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(std::pow(10, digits)));
                if (chance(20)) value = -value;
                plain += gap + written(value, chance(10) ? 1 : 0);
                padded += gap + written(value, 9);
            } else {
                const std::string& token = junk[random() % junk.size()];
                plain += gap + token;
                padded += gap + token;
            }
        }
        if (chance(30)) {
            const std::string tail = chance(50) ? spaces() : " a  text ";
            plain += tail;
            padded += tail;
        }
        Command fromPlain;
        Command fromPadded;
        const bool plainGood = parseExact(plain, fromPlain).empty();
        ASSERT_EQ(plainGood, parseExact(padded, fromPadded).empty())
            << "'" << printable(plain, 80) << "' and '" << printable(padded, 120) << "'";
        if (!plainGood) continue;
        ++good;
        EXPECT_EQ(fromPlain.op, fromPadded.op) << printable(plain, 80);
        EXPECT_EQ(fromPlain.n, fromPadded.n) << printable(plain, 80);
    }
    EXPECT_GT(good, 1000) << "too few good lines to compare";
}

TEST(Printable, CutsLongBytesAndEscapesControls) {
    EXPECT_EQ(printable("abc"), "abc");
    EXPECT_EQ(printable("a\nb\x7F", 40), "a\\x0Ab\\x7F");
    EXPECT_EQ(printable("abcdef", 3), "abc...");
    EXPECT_EQ(printable("\xCB\xCE"), "\xCB\xCE");  // GBK bytes pass through
}

}  // namespace
}  // namespace scn
