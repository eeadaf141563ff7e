// Properties of the parser over many lines: integers read back, and its two passes agree.
#include "command_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "script/parse_cases.h"
#include "script/script_support.h"

#include "passes_p.h"

namespace scn {
namespace {

using test::ExactLine;

Status parseExact(std::string_view line, Command& out) { return parseCommand(ExactLine(line).view(), out); }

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
    std::vector<std::int64_t> values{
        0,    1,     -1,       9,         -9,        10,         99,        100,       999,           1000,
        9999, 10000, 99999999, -99999999, 100000000, -100000000, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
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
        ASSERT_EQ(parseExact(line, command).message(), "") << line;
        for (std::size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(command.numbers[k], fields[k]) << line;
    }
}

// A random line from command words, near misses, numbers, junk and runs of
// spaces, and its twin with every number padded past eight digits by
// leading zeros: zeros change no number, and only the careful pass reads
// the twin.
struct TwinLines {
    std::string plain;
    std::string padded;
};

class LineMaker {
public:
    explicit LineMaker(std::uint64_t seed) : random_(seed) {}

    TwinLines next() {
        TwinLines twins;
        twins.plain = chance(10) ? spaces() : "";
        twins.plain += kWords[random_() % kWords.size()];
        twins.padded = twins.plain;
        const auto tokens = static_cast<int>(random_() % 7);
        for (int t = 0; t < tokens; ++t) {
            const std::string gap = spaces();
            if (chance(85)) {
                const int digits = 1 + static_cast<int>(random_() % (chance(80) ? 4 : 10));
                auto value = static_cast<std::int64_t>(random_() % static_cast<std::uint64_t>(std::pow(10, digits)));
                if (chance(20)) value = -value;
                twins.plain += gap + written(value, chance(10) ? 1 : 0);
                twins.padded += gap + written(value, 9);
            } else {
                const std::string& token = kJunk[random_() % kJunk.size()];
                twins.plain += gap + token;
                twins.padded += gap + token;
            }
        }
        if (chance(30)) {
            const std::string tail = chance(50) ? spaces() : " a  text ";
            twins.plain += tail;
            twins.padded += tail;
        }
        return twins;
    }

private:
    bool chance(int percent) { return static_cast<int>(random_() % 100) < percent; }
    std::string spaces() { return std::string(chance(80) ? 1 : 1 + random_() % 3, ' '); }

    inline static const std::vector<std::string> kWords{"initgraph",
                                                        "setbkcolor",
                                                        "setcolor",
                                                        "circle",
                                                        "line",
                                                        "setfillcolor",
                                                        "floodfillsurface",
                                                        "fill",
                                                        "setlinewidth",
                                                        "setfont",
                                                        "outtextxy",
                                                        "saveimg",
                                                        "fillellipse",
                                                        "arc",
                                                        "putpixel",
                                                        "moveto",
                                                        "moverel",
                                                        "lineto",
                                                        "linerel",
                                                        "rectangle",
                                                        "bar",
                                                        "ellipse",
                                                        "sector",
                                                        "pieslice",
                                                        "drawpoly",
                                                        "fillpoly",
                                                        "drawpoly 1",
                                                        "fillpoly 2",
                                                        "setlinestyle",
                                                        "settextjustify",
                                                        "cleardevice",
                                                        "setfillstyle",
                                                        "setfillpattern 1 2 3",
                                                        "setfillpattern 1 2 3 4 5 6",
                                                        "floodfill",
                                                        "bar3d",
                                                        "setwritemode",
                                                        "getimage",
                                                        "putimage",
                                                        "delay",
                                                        "saveanim",
                                                        "dela",
                                                        "saveani",
                                                        "lin",
                                                        "circles",
                                                        "setcolou",
                                                        "Line",
                                                        "",
                                                        "arcs",
                                                        "fil",
                                                        "filll",
                                                        "bars",
                                                        "drawpol",
                                                        "pieslicf",
                                                        "floodfil",
                                                        "bar3"};
    inline static const std::vector<std::string> kJunk{
        "x", "-", "+1", "1x", "--2", "0x10", "\t3", "3\t", "1e3", "\xCB\xCE", "12345678x", "-x", std::string("4\0", 2)};

    std::mt19937_64 random_;
};

// A line and its zero-padded twin must agree: both good with the same
// fields, or both bad.
TEST(ParseProperties, ZeroPaddedTwinParsesAlike) {
    LineMaker maker(2027);
    int good = 0;
    for (int i = 0; i < 24000; ++i) {
        const TwinLines twins = maker.next();
        Command fromPlain;
        Command fromPadded;
        const bool plainGood = parseExact(twins.plain, fromPlain).ok();
        ASSERT_EQ(plainGood, parseExact(twins.padded, fromPadded).ok())
            << "'" << printable(twins.plain, 80) << "' and '" << printable(twins.padded, 120) << "'";
        if (!plainGood) continue;
        ++good;
        EXPECT_EQ(fromPlain.op, fromPadded.op) << printable(twins.plain, 80);
        EXPECT_EQ(fromPlain.numbers, fromPadded.numbers) << printable(twins.plain, 80);
        if (fromPlain.op == Op::SetFillPattern) {
            for (std::size_t i = fromPlain.numbers.size(); i < 9; ++i)
                EXPECT_EQ(fieldOf(fromPlain, i), fieldOf(fromPadded, i)) << printable(twins.plain, 80);
        }
    }
    EXPECT_GT(good, 1000) << "too few good lines to compare";
}

// ------------------------------------------------------------ the two passes

// Within what the quick pass takes at all (passes_p.h): long enough, and no
// run of digits longer than it reads. Digits in a text field count too,
// which only leaves some lines out.
bool quickPassTakes(std::string_view line) {
    std::size_t run = 0;
    std::size_t longest = 0;
    for (const char c : line) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return line.size() >= parsing::kQuickMinLine && longest <= parsing::kQuickMaxDigits;
}

// The quick pass keeps every point list of up to kReadPoints points as
// the numbers the point reader finds in it, and no other; setfillpattern's
// last three fields are where a list would be.
void expectListKept(const Command& quick, const Command& careful, std::string_view list, const std::string& shown) {
    if (quick.op == Op::SetFillPattern) {
        ASSERT_EQ(quick.coordinatesRead, 3) << shown;
        ASSERT_EQ(careful.coordinatesRead, 3) << shown;
        for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(fieldOf(quick, i), fieldOf(careful, i)) << shown;
        return;
    }
    const bool polygon = quick.op == Op::DrawPoly || quick.op == Op::FillPoly;
    const bool keeps = polygon && quick.numbers[0] <= static_cast<std::int32_t>(kReadPoints);
    ASSERT_EQ(quick.coordinatesRead, keeps ? 2 * quick.numbers[0] : 0) << shown;
    std::vector<std::int32_t> read;
    PointReader reader(list);
    for (std::int32_t x, y; reader.next(x, y);) read.insert(read.end(), {x, y});
    const auto first = quick.coordinates.begin();
    if (keeps) {
        EXPECT_EQ(std::vector<std::int32_t>(first, first + quick.coordinatesRead), read) << shown;
    }
}

// The quick pass over the same line still in the reader's bytes, with what
// may come after it there: it takes the line, returning where its LF is,
// only when the line is good, with the careful pass's Command (the point
// list the same bytes of the line), and it takes every line the quick pass
// takes but those with a text field. Without an LF before the bytes end,
// or with a CR not right before one, it takes nothing.
void expectChunkPassAgrees(std::string_view line, bool quickGood, bool carefulGood, const Command& careful,
                           const std::string& shown) {
    if (line.find_first_of("\r\n") != std::string_view::npos) return;  // the reader would cut it otherwise
    struct Ending {
        std::string_view bytes;
        std::ptrdiff_t lineFeed;  // from the end of the line; -1 for none
    };
    constexpr Ending kEndings[] = {
        {"\n", 0}, {"\nline 1 2 3 4\n", 0}, {"\r\nsetcolor 5\n", 1}, {"\n\n", 0}, {"", -1}, {"\r", -1}, {"\rx\n", -1},
        {" ", -1}, {"\r\r\n", -1}};
    for (const Ending& ending : kEndings) {
        const std::string bytes = std::string(line) + std::string(ending.bytes);
        if (bytes.size() < parsing::kQuickMinLine) continue;
        Command chunk;
        const char* const lineFeed = parsing::parseQuicklyInChunk(bytes.data(), bytes.data() + bytes.size(), chunk);
        const std::string where = shown + " then '" + printable(ending.bytes) + "'";
        if (lineFeed == nullptr) {
            // A command with a text field has its text in view, empty or not.
            EXPECT_FALSE(ending.lineFeed >= 0 && quickGood && careful.text.data() == nullptr)
                << "the quick pass in the reader's bytes declined a line the quick pass takes " << where;
            continue;
        }
        const auto lineSize = static_cast<std::ptrdiff_t>(line.size());
        EXPECT_EQ(lineFeed - bytes.data(), lineSize + ending.lineFeed) << where;
        EXPECT_TRUE(carefulGood) << "the quick pass in the reader's bytes took a bad line " << where;
        if (!carefulGood) continue;
        EXPECT_EQ(chunk.op, careful.op) << where;
        EXPECT_EQ(chunk.numbers, careful.numbers) << where;
        EXPECT_TRUE(chunk.text.empty()) << where;
        EXPECT_EQ(chunk.points.empty() ? 0 : chunk.points.data() - bytes.data(),
                  careful.points.empty() ? 0 : careful.points.data() - line.data())
            << where;
        EXPECT_EQ(chunk.points.size(), careful.points.size()) << where;
        expectListKept(chunk, careful, careful.points, where);
    }
}

// What the two passes made of one line: how many of them found it good.
enum class Verdict { BothBad, OnlyCareful, Both };

// The quick pass takes only good lines, gives the careful pass's Command for
// them, and takes every good line within its reach.
Verdict expectPassesAgree(std::string_view bytes) {
    const ExactLine exact(bytes);
    const std::string_view line = exact.view();
    Command quick;
    Command careful;
    const bool quickGood = parsing::parseQuickly(line, quick);
    const bool carefulGood = parsing::parseCarefully(line, careful).ok();
    const std::string shown = "'" + printable(line, 80) + "'";
    expectChunkPassAgrees(line, quickGood, carefulGood, careful, shown);
    if (quickGood) {
        EXPECT_TRUE(carefulGood) << "the quick pass took a bad line " << shown;
        EXPECT_EQ(quick.op, careful.op) << shown;
        EXPECT_EQ(quick.numbers, careful.numbers) << shown;
        EXPECT_EQ(quick.text.data(), careful.text.data()) << shown;
        EXPECT_EQ(quick.text.size(), careful.text.size()) << shown;
        EXPECT_EQ(quick.points.data(), careful.points.data()) << shown;
        EXPECT_EQ(quick.points.size(), careful.points.size()) << shown;
        expectListKept(quick, careful, careful.points, shown);
        return Verdict::Both;
    }
    EXPECT_FALSE(carefulGood && quickPassTakes(line)) << "the quick pass declined a good line " << shown;
    return carefulGood ? Verdict::OnlyCareful : Verdict::BothBad;
}

TEST(ParsePasses, AgreeOnTheTableLines) {
    int both = 0;
    for (const test::GoodLine& c : test::goodLines()) both += expectPassesAgree(c.line) == Verdict::Both;
    for (const test::PolygonLine& c : test::polygonLines()) both += expectPassesAgree(c.line) == Verdict::Both;
    for (const test::BadLine& c : test::allBadLines()) EXPECT_EQ(expectPassesAgree(c.line), Verdict::BothBad);
    // Most good lines of the table are within the quick pass's reach.
    EXPECT_GT(both, 20);
}

TEST(ParsePasses, AgreeOnGeneratedLines) {
    LineMaker maker(20271);
    std::array<int, 3> verdicts{};
    for (int i = 0; i < 32000; ++i) {
        const TwinLines twins = maker.next();
        ++verdicts[static_cast<std::size_t>(expectPassesAgree(twins.plain))];
        ++verdicts[static_cast<std::size_t>(expectPassesAgree(twins.padded))];
        if (testing::Test::HasFailure()) return;
    }
    // Each way a line can go comes up often enough to have been compared.
    for (const int seen : verdicts)
        EXPECT_GT(seen, 1000) << "both bad " << verdicts[0] << ", only careful " << verdicts[1] << ", both good "
                              << verdicts[2];
}

}  // namespace
}  // namespace scn
