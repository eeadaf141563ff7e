// Tests of the parser of one line: good lines to their fields, bad lines to their messages.
#include "command_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "script/parse_cases.h"
#include "script/script_support.h"

namespace scn {
namespace {

using test::BadLine;
using test::ExactLine;
using test::GoodLine;

TEST(SkippedLine, EmptySpacesOnlyOrAComment) {
    EXPECT_TRUE(isSkippedLine(""));
    EXPECT_TRUE(isSkippedLine("   "));
    EXPECT_TRUE(isSkippedLine("#"));
    EXPECT_TRUE(isSkippedLine("  # circle 1 2 3"));
    EXPECT_FALSE(isSkippedLine(" \t"));
    EXPECT_FALSE(isSkippedLine(" x "));
    EXPECT_FALSE(isSkippedLine("\t# tab first"));
    EXPECT_FALSE(isSkippedLine("setcolor #FF0000"));
}

class GoodLines : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseToTheirFields) {
    const GoodLine& c = GetParam();
    const ExactLine exact(c.line);
    const std::string_view line = exact.view();
    Command command;
    const Status parsed = parseCommand(line, command);
    ASSERT_EQ(parsed.message(), "");
    EXPECT_TRUE(parsed.ok());
    EXPECT_EQ(command.op, c.op);
    const std::size_t wordStart = c.line.find_first_not_of(' ');
    EXPECT_EQ(commandWord(command.op), c.line.substr(wordStart, c.line.find(' ', wordStart) - wordStart));
    for (std::size_t i = 0; i < std::max(command.numbers.size(), c.numbers.size()); ++i)
        EXPECT_EQ(fieldOf(command, i), i < c.numbers.size() ? c.numbers[i] : 0) << "field " << i;
    EXPECT_EQ(command.text, c.text);
    if (!command.text.empty()) {
        // The text is a view into the line, never a copy.
        EXPECT_GE(command.text.data(), line.data());
        EXPECT_LE(command.text.data() + command.text.size(), line.data() + line.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, GoodLines, testing::ValuesIn(test::goodLines()));

class BadLines : public testing::TestWithParam<BadLine> {};

TEST_P(BadLines, NameWhatIsWrong) {
    Command command;
    const Status parsed = parseCommand(ExactLine(GetParam().line).view(), command);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(UnknownCommands, BadLines, testing::ValuesIn(test::unknownCommands()));
INSTANTIATE_TEST_SUITE_P(NearMisses, BadLines, testing::ValuesIn(test::nearMisses()));
INSTANTIATE_TEST_SUITE_P(Tabs, BadLines, testing::ValuesIn(test::tabs()));
INSTANTIATE_TEST_SUITE_P(HexColours, BadLines, testing::ValuesIn(test::hexColours()));
INSTANTIATE_TEST_SUITE_P(Commas, BadLines, testing::ValuesIn(test::commas()));
INSTANTIATE_TEST_SUITE_P(HexIntegers, BadLines, testing::ValuesIn(test::hexIntegers()));
INSTANTIATE_TEST_SUITE_P(FieldCounts, BadLines, testing::ValuesIn(test::fieldCounts()));
INSTANTIATE_TEST_SUITE_P(NotIntegers, BadLines, testing::ValuesIn(test::notIntegers()));
INSTANTIATE_TEST_SUITE_P(OutOfRange, BadLines, testing::ValuesIn(test::outOfRange()));
INSTANTIATE_TEST_SUITE_P(NulBytes, BadLines, testing::ValuesIn(test::nulBytes()));
INSTANTIATE_TEST_SUITE_P(FirstFaultFirst, BadLines, testing::ValuesIn(test::firstFaultFirst()));

class PolygonLines : public testing::TestWithParam<test::PolygonLine> {};

TEST_P(PolygonLines, HoldTheirPointsForThePointReader) {
    const test::PolygonLine& c = GetParam();
    const ExactLine exact(c.line);
    const std::string_view line = exact.view();
    Command command;
    ASSERT_EQ(parseCommand(line, command).message(), "");
    EXPECT_EQ(command.op, c.op);
    EXPECT_EQ(command.numbers[0], c.n);
    EXPECT_EQ(command.points, c.points);
    // The list is a view of the line's end, never a copy.
    EXPECT_EQ(command.points.data() + command.points.size(), line.data() + line.size());
    std::vector<std::int32_t> read;
    PointReader points(command.points);
    for (std::int32_t x, y; points.next(x, y);) {
        read.push_back(x);
        read.push_back(y);
    }
    EXPECT_EQ(read, c.coordinates);
    // A short list is handed on as the numbers read, too.
    if (c.n <= static_cast<std::int32_t>(kReadPoints) && command.coordinatesRead != 0) {
        const auto first = command.coordinates.begin();
        EXPECT_EQ(std::vector<std::int32_t>(first, first + command.coordinatesRead), c.coordinates);
    }
}

INSTANTIATE_TEST_SUITE_P(Polygons, PolygonLines, testing::ValuesIn(test::polygonLines()));

TEST(Printable, CutsLongBytesAndEscapesControls) {
    EXPECT_EQ(printable("abc"), "abc");
    EXPECT_EQ(printable("a\nb\x7F", 40), "a\\x0Ab\\x7F");
    EXPECT_EQ(printable("abcdef", 3), "abc...");
    EXPECT_EQ(printable("\xCB\xCE"), "\xCB\xCE");  // GBK bytes pass through
}

}  // namespace
}  // namespace scn
