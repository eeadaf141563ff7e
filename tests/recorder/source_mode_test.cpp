// Tests of the recorder's source mode: each call's "# at FILE:LINE" before its line, in C++ and in C, and nothing
// without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <hc27dem/recorder.h>

#include "recorder/every_call.h"
#include "recorder/recorded_lines.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;
using hc::test::recording::LineCase;

class SourceModeTest : public ::testing::Test {
protected:
    void TearDown() override {
        RECend();
        RECsource(0);
    }
    // Records `calls` into a fresh file, in source mode or not, and returns what the file then holds.
    std::string record(bool source, const std::function<void()>& calls) {
        const std::string path = (folder_.path() / "cmd.txt").string();
        RECinit(path.c_str());
        RECsource(source ? 1 : 0);
        calls();
        RECend();
        return readFile(path);
    }
    hc::test::TempFolder folder_{"source_mode_test"};
};

// The line of recorded_lines.h that holds the case `name`, where its call is: read from the file itself.
int lineOfCase(const std::string& name) {
    std::ifstream file(hc::test::recording::kLinesFile);
    std::string text;
    for (int number = 1; std::getline(file, text); ++number)
        if (text.find("{\"" + name + "\",") != std::string::npos) return number;
    return 0;
}

class SourceModeLineTest : public SourceModeTest, public ::testing::WithParamInterface<LineCase> {};

// Every call: its call site's line, then exactly the line it writes without source mode.
TEST_P(SourceModeLineTest, NamesTheCallSiteBeforeTheLine) {
    const int line = lineOfCase(GetParam().name);
    ASSERT_GT(line, 0) << GetParam().name << " not found in " << hc::test::recording::kLinesFile;
    const std::string expected =
        "# at " + std::string(hc::test::recording::kLinesFile) + ":" + std::to_string(line) + "\n" + GetParam().line;
    EXPECT_EQ(record(true, GetParam().call), expected);
    EXPECT_EQ(record(false, GetParam().call), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Commands, SourceModeLineTest, ::testing::ValuesIn(hc::test::recording::lineCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NewWords, SourceModeLineTest, ::testing::ValuesIn(hc::test::recording::newWordLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SourceModeTest, OpeningAndClosingWriteNoSourceLine) {
    const std::string path = (folder_.path() / "utf8.txt").string();
    RECsource(1);
    const int line = __LINE__ + 2;
    RECinitutf8(path.c_str());
    RECinitgraph(8, 8);
    RECend();
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBF# at " __FILE__ ":" + std::to_string(line) + "\ninitgraph 8 8\n");
}

// RECsource turns it on with any number but 0, and off with 0, between any two calls.
TEST_F(SourceModeTest, TurnsOnAndOffBetweenCalls) {
    const int line = __LINE__ + 5;
    const std::string recorded = record(false, [] {
        RECsetcolor(1);
        RECsource(7);
        EXPECT_TRUE(RECsourceOn);
        RECsetcolor(2);
        RECsource(0);
        RECsetcolor(3);
    });
    EXPECT_EQ(recorded, "setcolor 1\n# at " __FILE__ ":" + std::to_string(line) + "\nsetcolor 2\nsetcolor 3\n");
}

// A call site given as arguments: its name's line breaks are spaces, and a null name writes none.
TEST_F(SourceModeTest, AGivenCallSiteIsWrittenAsATextFieldIs) {
    const std::string recorded = record(true, [] {
        RECcircle(1, 2, 3, "a\nb\r.cpp", 9);
        RECcircle(4, 5, 6, nullptr, 10);
        RECcleardevice("c d.cpp", -1);
    });
    EXPECT_EQ(recorded, "# at a b .cpp:9\ncircle 1 2 3\ncircle 4 5 6\n# at c d.cpp:-1\ncleardevice\n");
}

// scnplay's blame names the lines of this program that painted the pixel.
TEST_F(SourceModeTest, BlameNamesTheCallersLines) {
    const std::string path = (folder_.path() / "blamed.txt").string();
    RECinit(path.c_str());
    RECsource(1);
    const int first = __LINE__ + 1;
    RECinitgraph(32, 32);
    RECsetfillcolor(RED);
    RECbar(0, 0, 9, 9);
    RECsaveimg("blamed.png");
    RECend();
    const auto blame = [&](const std::string& pixel) {
        const hc::test::Exit blamed = hc::test::runProgram(SCNPLAY_BIN, {"--blame", pixel, path});
        EXPECT_EQ(blamed.code, 0) << blamed.err;
        return blamed.out;
    };
    EXPECT_EQ(blame("5,5"), path + ":8: saveimg blamed.png: (5, 5) 0xA80000 from " + path + ":6: bar 0 0 9 9 (at " +
                                __FILE__ ":" + std::to_string(first + 2) + ")\n");
    EXPECT_EQ(blame("20,20"), path + ":8: saveimg blamed.png: (20, 20) 0x000000 from " + path +
                                  ":2: initgraph 32 32 (at " __FILE__ ":" + std::to_string(first) + ")\n");
}

// The file names stripped to their last part: C and C++ include every_call.h by different paths.
std::string withBaseNames(const std::string& lines) {
    static const std::regex site("# at [^\n]*/([^/\n]+):([0-9]+)\n");
    return std::regex_replace(lines, site, "# at $1:$2\n");
}

// The C program (built as C11) records every call from every_call.h as C++
// does, call sites included; then the name's other ways in C: &RECcircle
// and (RECcircle)(...) are the plain function, and #undef leaves it too.
TEST_F(SourceModeTest, CNamesTheSameCallSitesThroughItsMacros) {
    const fs::path fromC = folder_.path() / "from_c.txt";
    const hc::test::Exit exit = hc::test::runProgram(RECORDER_C_PROGRAM, {fromC.string(), "source"});
    ASSERT_EQ(exit.code, 0) << exit.out << exit.err;
    const std::string fromCxx = record(true, [] {
        recordFirstHalfOfEveryCall();
        recordSecondHalfOfEveryCall();
    });
    const std::string c = withBaseNames(readFile(fromC));
    const std::string cxx = withBaseNames(fromCxx);
    ASSERT_EQ(c.substr(0, cxx.size()), cxx);
    EXPECT_NE(cxx.find("# at every_call.h:"), std::string::npos) << cxx;
    const std::regex cxxLine("^# at cxx_part\\.cpp:[0-9]+\nline 1 2 3 4\n");
    const std::string rest = c.substr(cxx.size());
    EXPECT_TRUE(std::regex_search(rest, cxxLine)) << rest;
    const std::regex namesWays(
        "circle 1 2 3\ncircle 4 5 6\n# at main\\.c:[0-9]+\ndrawpoly 2 7 8 9 10\ncircle 11 12 13\n$");
    EXPECT_TRUE(std::regex_search(rest, namesWays)) << rest;
}

}  // namespace
