// Tests of the classic layer's source mode (HC27DEM_SOURCE=1): each line names the program's call, and scnplay's blame
// and compare show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;

const std::string kMark = "\xEF\xBB\xBF";

// The lines of c_program.c that hold a "mark:NAME" comment, by NAME: read from the file itself.
std::map<std::string, int> markedLines() {
    std::map<std::string, int> lines;
    std::ifstream file(CLASSIC_C_SOURCE);
    static const std::regex mark("/\\* mark:(\\w+) \\*/");
    std::string text;
    std::smatch found;
    for (int number = 1; std::getline(file, text); ++number)
        if (std::regex_search(text, found, mark)) lines[found[1]] = number;
    return lines;
}

// The file without its "# at" lines.
std::string withoutSourceLines(const std::string& lines) {
    static const std::regex site("# at [^\n]*\n");
    return std::regex_replace(lines, site, "");
}

struct Program {
    const char* language;
    std::string path;
};

void PrintTo(const Program& p, std::ostream* out) { *out << p.language; }

class SourceMode : public ::testing::TestWithParam<Program> {
protected:
    hc::test::Exit run(const fs::path& folder, bool source, int shift = 0) {
        hc::test::ChildOptions options;
        options.workDir = folder;
        options.env = {"HC27DEM_NAME=p"};
        if (source) options.env.push_back("HC27DEM_SOURCE=1");
        return hc::test::runProgram(GetParam().path, {"marked", std::to_string(shift)}, options);
    }
    std::string at(const std::string& mark) {
        return std::string(CLASSIC_C_SOURCE) + ":" + std::to_string(marks_[mark]);
    }
    hc::test::TempFolder folder_{"classic_source"};
    std::map<std::string, int> marks_ = markedLines();
};

// Each line the program's calls wrote is named by the call's own line, in
// C through the macros and in C++ through the default arguments; without
// the variable the file is the same less those lines, and so is the picture.
TEST_P(SourceMode, EachLineNamesTheCallThatWroteIt) {
    ASSERT_EQ(marks_.size(), 7u) << CLASSIC_C_SOURCE;
    const hc::test::Exit exit = run(folder_.path(), true);
    ASSERT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.err, "");
    const std::string recorded = readFile(folder_.path() / "p.txt");
    EXPECT_EQ(recorded, kMark + "# at " + at("initgraph") + "\ninitgraph 64 48\n# at " + at("setfillcolor") +
                            "\nsetfillcolor 11010048\n# at " + at("bar") + "\nbar 0 0 20 20\n# at " + at("setcolor") +
                            "\nsetcolor 168\n# at " + at("circle") + "\ncircle 40 24 10\n# at " + at("putpixel") +
                            "\nputpixel 5 40 16579836\n# at " + at("closegraph") + "\nsaveimg p.png\n");

    const fs::path plain = folder_.path() / "plain";
    fs::create_directory(plain);
    ASSERT_EQ(run(plain, false).code, 0);
    EXPECT_EQ(readFile(plain / "p.txt"), withoutSourceLines(recorded));
    EXPECT_EQ(hc::test::readFileBytes(plain / "p.png"), hc::test::readFileBytes(folder_.path() / "p.png"));
}

// scnplay's blame and compare of the program's files name its lines: the
// bar and the circle that painted a pixel, and the circle that moved.
TEST_P(SourceMode, BlameAndCompareNameTheProgramsOwnLines) {
    ASSERT_EQ(run(folder_.path(), true).code, 0);
    const fs::path moved = folder_.path() / "moved";
    fs::create_directory(moved);
    ASSERT_EQ(run(moved, true, 5).code, 0);
    const std::string file = (folder_.path() / "p.txt").string();

    struct BlameCase {
        std::string pixel;
        std::string from;  // the line that last changed it, as blame shows it
    };
    const BlameCase blames[] = {{"10,10", "bar 0 0 20 20 (at " + at("bar") + ")"},
                                {"40,14", "circle 40 24 10 (at " + at("circle") + ")"},
                                {"5,40", "putpixel 5 40 16579836 (at " + at("putpixel") + ")"},
                                {"60,2", "initgraph 64 48 (at " + at("initgraph") + ")"}};
    for (const BlameCase& c : blames) {
        const hc::test::Exit blamed = hc::test::runProgram(SCNPLAY_BIN, {"--blame", c.pixel, file});
        EXPECT_EQ(blamed.code, 0) << blamed.err;
        EXPECT_NE(blamed.out.find(" from " + file + ":"), std::string::npos) << blamed.out;
        EXPECT_TRUE(blamed.out.ends_with(c.from + "\n")) << c.pixel << ": " << blamed.out;
    }

    const hc::test::Exit compared = hc::test::runProgram(SCNPLAY_BIN, {"--compare", file, (moved / "p.txt").string()});
    EXPECT_EQ(compared.code, 1) << compared.err;
    EXPECT_NE(compared.out.find(": circle 45 24 10 (at " + at("circle") + "): 52 pixels differ from " + file +
                                ":2: initgraph 64 48 (at " + at("initgraph") + ")"),
              std::string::npos)
        << compared.out;
    EXPECT_NE(compared.out.find(": initgraph 64 48 (at " + at("initgraph") + "): 52 pixels differ from " + file +
                                ":10: circle 40 24 10 (at " + at("circle") + ")"),
              std::string::npos)
        << compared.out;
    const hc::test::Exit json =
        hc::test::runProgram(SCNPLAY_BIN, {"--compare", "--json", file, (moved / "p.txt").string()});
    EXPECT_NE(json.out.find("\"command\": \"circle 45 24 10\", \"source\": \"" + at("circle") + "\""),
              std::string::npos)
        << json.out;
}

INSTANTIATE_TEST_SUITE_P(Languages, SourceMode,
                         ::testing::Values(Program{"C", CLASSIC_C_PROGRAM}, Program{"Cxx", CLASSIC_CXX_PROGRAM}),
                         [](const auto& info) { return std::string(info.param.language); });

// Built with HC27DEM_CLASSIC_PLAIN, the names are the plain functions: the
// same lines, and none names a source line.
TEST(SourceModePlain, ThePlainNamesNameNoSourceLines) {
    const hc::test::TempFolder folder("classic_source_plain");
    hc::test::ChildOptions options;
    options.workDir = folder.path();
    options.env = {"HC27DEM_NAME=p", "HC27DEM_SOURCE=1"};
    const hc::test::Exit exit = hc::test::runProgram(CLASSIC_C_PLAIN_PROGRAM, {"marked"}, options);
    ASSERT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(readFile(folder.path() / "p.txt"), kMark +
                                                     "initgraph 64 48\nsetfillcolor 11010048\nbar 0 0 20 20\nsetcolor "
                                                     "168\ncircle 40 24 10\nputpixel 5 40 16579836\nsaveimg p.png\n");
}

// Only 1 asks for it; anything but 0 or nothing is said, and recorded without.
TEST(SourceModeVariable, OnlyOneTurnsItOn) {
    struct VariableCase {
        std::string value;
        bool on;
        bool said;
    };
    const VariableCase cases[] = {{"1", true, false},   {"0", false, false}, {"", false, false},
                                  {"yes", false, true}, {"01", false, true}, {"1 ", false, true}};
    for (const VariableCase& c : cases) {
        const hc::test::TempFolder folder("classic_source_variable");
        hc::test::ChildOptions options;
        options.workDir = folder.path();
        options.env = {"HC27DEM_NAME=p", "HC27DEM_SOURCE=" + c.value};
        const hc::test::Exit exit = hc::test::runProgram(CLASSIC_C_PROGRAM, {"size"}, options);
        EXPECT_EQ(exit.code, 0) << exit.err;
        EXPECT_EQ(readFile(folder.path() / "p.txt").find("# at ") != std::string::npos, c.on) << "'" << c.value << "'";
        EXPECT_EQ(exit.err.find("HC27DEM_SOURCE '" + c.value + "' is neither 1") != std::string::npos, c.said)
            << "'" << c.value << "': " << exit.err;
    }
}

}  // namespace
