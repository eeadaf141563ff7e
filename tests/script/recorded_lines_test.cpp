// The recorder's lines read back by the parser: every line of the recorder's own tests, field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/recorded_lines.h"
#include "script/script_support.h"

#include "command_p.h"
#include "syntax_p.h"

namespace scn {
namespace {

using hc::test::recording::LineCase;
using hc::test::recording::lineCases;
using hc::test::recording::newWordLineCases;

// The line a parsed command stands for, from its fields alone, written as the
// recorder writes one: the word, each integer (those past Command::numbers,
// setfillpattern's last, where the parser keeps them), the points, the text.
std::string lineOf(const Command& c) {
    const parsing::Syntax& syntax = parsing::syntaxOf(c.op);
    std::string line(commandWord(c.op));
    for (std::size_t i = 0; i < static_cast<std::size_t>(syntax.count); ++i) {
        const std::int32_t field = i < parsing::kHeldFields ? c.numbers[i] : c.coordinates[i - parsing::kHeldFields];
        line += " " + std::to_string(field);
    }
    if (syntax.pointList) {
        PointReader points(c.points);
        for (std::int32_t x = 0, y = 0; points.next(x, y);) line += " " + std::to_string(x) + " " + std::to_string(y);
    }
    if (!syntax.textName.empty()) line += " " + std::string(c.text);
    return line;
}

class RecordedLineTest : public ::testing::TestWithParam<LineCase> {};

// A line the recorder writes must parse into fields that write it back byte
// for byte, so that a field either side drops, adds or reorders shows. The
// recorder writes what its caller passes, so a value the viewer refuses (a
// pen width of -3) is refused by its range, and never by the count or form
// of the fields.
TEST_P(RecordedLineTest, ParsesIntoTheFieldsTheRecorderWrote) {
    const std::string& written = GetParam().line;
    ASSERT_TRUE(written.ends_with('\n'));
    const test::ExactLine line(std::string_view(written).substr(0, written.size() - 1));
    Command c;
    const Status parsed = parseCommand(line.view(), c);
    if (!parsed.ok()) {
        EXPECT_NE(parsed.message().find(" must be "), std::string::npos) << parsed.message();
        return;
    }
    EXPECT_EQ(lineOf(c), line.view());
}

INSTANTIATE_TEST_SUITE_P(Recorder, RecordedLineTest, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NewWords, RecordedLineTest, ::testing::ValuesIn(newWordLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Refused by range are the values out of the viewer's range, and no more: a
// value in range that failed would hide a field the parser misreads.
TEST(RecordedLines, OnlyValuesOutOfRangeAreRefused) {
    std::string refused;
    for (const auto& cases : {lineCases, newWordLineCases}) {
        for (const LineCase& c : cases) {
            Command command;
            const std::string_view line = std::string_view(c.line).substr(0, c.line.size() - 1);
            if (!parseCommand(line, command).ok()) refused += std::string(c.name) + " ";
        }
    }
    EXPECT_EQ(refused, "setlinewidth setfontSpaces setlinestyleAllBits setfillstyleOutOfRange delayLimit ");
}

}  // namespace
}  // namespace scn
