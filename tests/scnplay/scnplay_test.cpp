// End-to-end tests: the built scnplay (and hc27dem running it) as processes in a temporary folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "processes.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/png_reader.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::PngFile;
using hc::test::readFile;
using hc::test::readPngFile;
using hc::test::writeFile;
using Color = std::uint32_t;

// ------------------------------------------------------------ command line

struct CommandLine {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string out;  // exact, or a prefix when it ends in '*'
    std::string err;  // the first line of standard error, exactly
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class CommandLines : public Processes, public testing::WithParamInterface<CommandLine> {};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_P(CommandLines, ExitWithTheirStatusAndMessages) {
    const CommandLine& c = GetParam();
    fs::create_directory(work_ / "folder");
    const Exit exit = scnplay(c.args);
    EXPECT_EQ(exit.code, c.code);
    if (!c.out.empty() && c.out.back() == '*')
        EXPECT_EQ(exit.out.substr(0, c.out.size() - 1), c.out.substr(0, c.out.size() - 1)) << exit.out;
    else EXPECT_EQ(exit.out, c.out);
    EXPECT_EQ(firstLine(exit.err), c.err) << exit.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLines,
    testing::Values(
        CommandLine{"help", {"--help"}, 0, "usage: scnplay [OPTION]... FILE...\n*", ""},
        CommandLine{"version", {"--version"}, 0, "scnplay *", ""},
        CommandLine{"noArguments", {}, 2, "", "scnplay: no command file given"},
        CommandLine{"onlyOptions", {"--allow-any-path", "--"}, 2, "", "scnplay: no command file given"},
        // Several files are replayed in one run: each missing one is said in turn.
        CommandLine{"twoMissingFiles",
                    {"a.txt", "b.txt"},
                    2,
                    "a.txt: No such file or directory\nb.txt: No such file or directory\n"
                    "2 files: 0 ok, 0 with errors, 2 unreadable; 0 pictures saved\n",
                    "scnplay: a.txt: No such file or directory"},
        CommandLine{"twoFilesAfterDashDash",
                    {"--", "a.txt", "-b.txt"},
                    2,
                    "a.txt: No such file or directory\n-b.txt: No such file or directory\n*",
                    "scnplay: a.txt: No such file or directory"},
        CommandLine{
            "stdinAmongOthers", {"a.txt", "-"}, 2, "", "scnplay: standard input (-) can only be the one file of a run"},
        CommandLine{"besideAndOutputDir",
                    {"--beside", "--output-dir", "folder", "a.txt"},
                    2,
                    "",
                    "scnplay: --beside and --output-dir both say where saves go: give one"},
        CommandLine{"besideStdin",
                    {"--beside", "-"},
                    2,
                    "",
                    "scnplay: --beside saves beside the file: standard input (-) has no folder"},
        CommandLine{"jobsZero",
                    {"-j", "0", "a.txt"},
                    2,
                    "",
                    "scnplay: --jobs takes a number of files at once, 1..1024, not '0'"},
        CommandLine{"jobsWithoutNumber", {"--jobs"}, 2, "", "scnplay: --jobs needs a number: --jobs N"},
        CommandLine{"compareOneFile",
                    {"--compare", "a.txt"},
                    2,
                    "",
                    "scnplay: --compare takes two files, REF and FILE: --compare REF FILE"},
        CommandLine{"compareStdin",
                    {"--compare", "a.txt", "-"},
                    2,
                    "",
                    "scnplay: --compare reads its files twice: give files, not -"},
        CommandLine{"toleranceWithoutCompare",
                    {"--tolerance", "3", "a.txt"},
                    2,
                    "",
                    "scnplay: '--tolerance' goes with --compare"},
        CommandLine{"toleranceTooLarge",
                    {"--compare", "--tolerance=256", "a.txt", "b.txt"},
                    2,
                    "",
                    "scnplay: --tolerance takes how much a channel may differ, 0..255, not '256'"},
        CommandLine{"saveZero",
                    {"--compare", "--save", "0", "a.txt", "b.txt"},
                    2,
                    "",
                    "scnplay: --save takes which save to compare, from 1, not '0'"},
        CommandLine{"blameNotAPixel",
                    {"--blame", "12", "a.txt"},
                    2,
                    "",
                    "scnplay: --blame takes a pixel as X,Y (two integers and a comma), not '12'"},
        CommandLine{"blameTwoFiles",
                    {"--blame", "1,2", "a.txt", "b.txt"},
                    2,
                    "",
                    "scnplay: --blame takes one command file: --blame X,Y FILE"},
        CommandLine{
            "compareMissingFile", {"--compare", "a.txt", "b.txt"}, 2, "", "scnplay: a.txt: No such file or directory"},
        CommandLine{"optionAfterTheFile",
                    {"a.txt", "--allow-any-path"},
                    2,
                    "",
                    "scnplay: '--allow-any-path' comes after the command file; options go before it"},
        CommandLine{"helpAndFile", {"--help", "a.txt"}, 2, "", "scnplay: '--help' takes no other arguments"},
        CommandLine{"unknownOption",
                    {"--verbose"},
                    2,
                    "",
                    "scnplay: unknown option '--verbose'; name a file starting with '-' after --"},
        CommandLine{"fileLikeAnOption",
                    {"-odd.txt"},
                    2,
                    "",
                    "scnplay: unknown option '-odd.txt'; name a file starting with '-' after --"},
        CommandLine{"outputDirWithoutFolder",
                    {"--output-dir"},
                    2,
                    "",
                    "scnplay: --output-dir needs a folder: --output-dir DIR"},
        CommandLine{"outputDirTwice",
                    {"--output-dir", "a", "--output-dir=b", "a.txt"},
                    2,
                    "",
                    "scnplay: --output-dir is given twice"},
        CommandLine{"outputDirMissing",
                    {"--output-dir", "nowhere", "a.txt"},
                    2,
                    "",
                    "scnplay: cannot use output folder 'nowhere': No such file or directory"},
        CommandLine{
            "animationWithoutName", {"--animation"}, 2, "", "scnplay: --animation needs a file name: --animation NAME"},
        CommandLine{"animationTwice",
                    {"--animation", "a.png", "--animation=b.png", "a.txt"},
                    2,
                    "",
                    "scnplay: --animation is given twice"},
        CommandLine{"animationEmpty",
                    {"--animation=", "a.txt"},
                    2,
                    "",
                    "scnplay: --animation needs a file name, got an empty one"},
        CommandLine{
            "maxErrorsWithoutCount", {"--max-errors"}, 2, "", "scnplay: --max-errors needs a count: --max-errors N"},
        CommandLine{"maxErrorsNotACount",
                    {"--max-errors", "ten", "a.txt"},
                    2,
                    "",
                    "scnplay: --max-errors takes a count of messages, 0 for all of them, not 'ten'"},
        CommandLine{"maxErrorsNegative",
                    {"--max-errors=-1", "a.txt"},
                    2,
                    "",
                    "scnplay: --max-errors takes a count of messages, 0 for all of them, not '-1'"},
        CommandLine{"maxErrorsPastAnyCount",
                    {"--max-errors=99999999999999999999", "a.txt"},
                    2,
                    "",
                    "scnplay: --max-errors takes a count of messages, 0 for all of them, not '99999999999999999999'"},
        CommandLine{"maxErrorsTwice",
                    {"--max-errors", "3", "--max-errors=4", "a.txt"},
                    2,
                    "",
                    "scnplay: --max-errors is given twice"},
        CommandLine{"animationWithCompare",
                    {"--animation", "a.png", "--compare", "a.txt", "b.txt"},
                    2,
                    "",
                    "scnplay: --animation is for saves; --compare saves none but --diff"},
        CommandLine{"animationWithBlame",
                    {"--animation=a.png", "--blame", "1,2", "a.txt"},
                    2,
                    "",
                    "scnplay: --animation is for saves; --blame saves nothing"},
        CommandLine{"fontsWithCompare",
                    {"--fonts", "--compare", "a.txt", "b.txt"},
                    2,
                    "",
                    "scnplay: --fonts lists what a replay drew; --compare lists nothing"},
        CommandLine{"fontsWithBlame",
                    {"--blame", "1,2", "--fonts", "a.txt"},
                    2,
                    "",
                    "scnplay: --fonts lists what a replay drew; --blame lists nothing"},
        CommandLine{"maxErrorsSignedZero",
                    {"--max-errors=-0", "a.txt"},
                    2,
                    "",
                    "scnplay: --max-errors takes a count of messages, 0 for all of them, not '-0'"},
        CommandLine{"missingFile", {"missing.txt"}, 2, "", "scnplay: missing.txt: No such file or directory"},
        CommandLine{"missingFileAfterDashDash",
                    {"--", "-missing.txt"},
                    2,
                    "",
                    "scnplay: -missing.txt: No such file or directory"},
        CommandLine{"folder", {"folder"}, 2, "", "scnplay: folder: Is a directory"}),
    [](const testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

TEST_F(Processes, UsageErrorsShowTheUsage) {
    const Exit exit = scnplay({"--verbose"});
    EXPECT_EQ(exit.err.substr(exit.err.find('\n') + 1),
              "usage: scnplay [OPTION]... FILE... (FILE - reads standard input; see --help)\n");
}

TEST_F(Processes, HelpListsEveryOption) {
    const Exit exit = scnplay({"--help"});
    for (const char* option :
         {"\n  -  ", "--output-dir DIR", "--beside", "--allow-any-path", "--animation NAME", "--max-errors N",
          "--fonts", "-j N, --jobs N", "--compare REF FILE", "--tolerance N", "--save N", "--diff NAME", "--json",
          "--blame X,Y FILE", "\n  --  ", "--help", "--version"}) {
        EXPECT_NE(exit.out.find(option), std::string::npos) << option;
    }
}

TEST_F(Processes, VersionIsOneLine) {
    const Exit exit = scnplay({"--version"});
    EXPECT_TRUE(std::regex_match(exit.out, std::regex("scnplay [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << exit.out;
}

TEST_F(Processes, FileWithoutReadPermissionExitsTwo) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    writeFile(work_ / "locked.txt", "initgraph 2 2\n");
    fs::permissions(work_ / "locked.txt", fs::perms::none);
    const Exit exit = scnplay({"locked.txt"});
    EXPECT_EQ(exit.code, 2);
    EXPECT_EQ(exit.err, "scnplay: locked.txt: Permission denied\n");
}

// ------------------------------------------------------------ replaying files

TEST_F(Processes, GoodFileExitsZeroAndWritesThePicture) {
    writeFile(work_ / "cmds.txt", "initgraph 3 2\nsetbkcolor 11010048\nsetcolor 168\nline 0 0 0 1\nsaveimg pic.png\n");
    const Exit exit = scnplay({"cmds.txt"});
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err, "");
    const PngFile image = readPngFile(work_ / "pic.png");
    ASSERT_TRUE(image.ok()) << image.error;
    ASSERT_EQ(image.width, 3u);
    ASSERT_EQ(image.height, 2u);
    EXPECT_EQ(image.at(0, 0), 0x0000A8u);
    EXPECT_EQ(image.at(0, 1), 0x0000A8u);
    EXPECT_EQ(image.at(1, 0), 0xA80000u);
    EXPECT_EQ(image.at(2, 1), 0xA80000u);
    EXPECT_EQ(listing(), (std::vector<std::string>{"cmds.txt", "pic.png"}));
}

TEST_F(Processes, BadLinesExitOneWithMessagesAndTheRestReplays) {
    writeFile(work_ / "cmds.txt",
              "setcolor 1\r\ninitgraph 2 2\r\nbogus 1\r\n\r\nsetbkcolor 16579836\r\ncircle 1 1\r\nsaveimg pic.png\r\n");
    const Exit exit = scnplay({"cmds.txt"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err,
              "scnplay: cmds.txt:1: no canvas yet: initgraph must come first\n"
              "scnplay: cmds.txt:3: unknown command 'bogus'\n"
              "scnplay: cmds.txt:6: 'circle' takes 3 numbers, got 2\n"
              "scnplay: cmds.txt: 3 bad lines\n");
    const PngFile image = readPngFile(work_ / "pic.png");
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(image.at(1, 1), 0xFCFCFCu);
}

// 150 bad lines and 120 warnings: as a compiler does, the first 100 of each
// are printed (or as many as --max-errors says, 0 for all) and the rest
// counted in the summary that ends the run.
TEST_F(Processes, MessagesPastTheCapAreCountedInTheSummary) {
    std::string lines = "initgraph 2 2\n";
    for (int i = 0; i < 150; ++i) lines += "bogus\n";
    for (int i = 0; i < 120; ++i) lines += "saveimg a.jpg\n";
    writeFile(work_ / "cmds.txt", lines);
    const struct {
        std::vector<std::string> args;
        std::size_t errors, warnings;
        std::string summary;
    } cases[] = {
        {{"cmds.txt"}, 100, 100, "scnplay: cmds.txt: 150 bad lines (100 shown), 120 warnings (100 shown)\n"},
        {{"--max-errors", "2", "cmds.txt"},
         2,
         2,
         "scnplay: cmds.txt: 150 bad lines (2 shown), 120 warnings (2 shown)\n"},
        {{"--max-errors=0", "cmds.txt"}, 150, 120, "scnplay: cmds.txt: 150 bad lines, 120 warnings\n"},
        {{"--max-errors=150", "cmds.txt"}, 150, 120, "scnplay: cmds.txt: 150 bad lines, 120 warnings\n"},
    };
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Exit exit = scnplay(c.args);
        EXPECT_EQ(exit.code, 1);
        EXPECT_EQ(count(exit.err, "unknown command 'bogus'"), c.errors);
        EXPECT_EQ(count(exit.err, ": warning: file name 'a.jpg'"), c.warnings);
        ASSERT_GE(exit.err.size(), c.summary.size());
        EXPECT_EQ(exit.err.substr(exit.err.size() - c.summary.size()), c.summary);
        EXPECT_EQ(count(exit.err, "\n"), c.errors + c.warnings + 1);
    }
}

// --fonts lists, on standard output, the font files each text line was
// drawn with; messages stay on standard error.
TEST_F(Processes, FontsListsEachTextLinesFontFiles) {
    writeFile(work_ / "t.txt",
              "initgraph 60 20\nsetfont 12 0 DejaVu Sans\nouttextxy 1 1 Hi\nbogus\nouttextxy 1 1 Ho\nsaveimg t.png\n");
    const Exit listed = scnplay({"--fonts", "t.txt"});
    EXPECT_EQ(listed.code, 1);
    EXPECT_EQ(listed.err, "scnplay: t.txt:4: unknown command 'bogus'\nscnplay: t.txt: 1 bad line\n");
    EXPECT_TRUE(std::regex_match(listed.out, std::regex("t\\.txt:3: /[^,\n]*/DejaVuSans\\.ttf\n"
                                                        "t\\.txt:5: /[^,\n]*/DejaVuSans\\.ttf\n")))
        << listed.out;
    EXPECT_EQ(scnplay({"t.txt"}).out, "") << "and only then";
}

TEST_F(Processes, ADashReadsStandardInputNamedStdin) {
    hc::test::ChildOptions options;
    options.input = "initgraph 2 2\nbogus\nsetbkcolor 168\nsaveimg pic.png\n";
    const Exit exit = scnplay({"-"}, options);
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.err, "scnplay: <stdin>:2: unknown command 'bogus'\nscnplay: <stdin>: 1 bad line\n");
    const PngFile image = readPngFile(work_ / "pic.png");
    ASSERT_TRUE(image.ok()) << image.error;
    EXPECT_EQ(image.at(1, 1), 0x0000A8u);
}

TEST_F(Processes, AFileNamedLikeAnOptionReplaysAfterDashDash) {
    writeFile(work_ / "-odd-name.txt", "initgraph 2 2\nsaveimg pic.png\n");
    const Exit exit = scnplay({"--", "-odd-name.txt"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(listing(), (std::vector<std::string>{"-odd-name.txt", "pic.png"}));
}

TEST_F(Processes, CrLfFileWritesTheSamePngAsItsLfTwin) {
    const std::string lf =
        "initgraph 40 30\nsetbkcolor 16579836\nsetcolor 11010216\ncircle 20 15 10\n"
        "fill 20 15 16579836 11010048\nsetfont 12 0 \xCB\xCE\xCC\xE5\nsetcolor 0\nouttextxy 1 1 Ab\nsaveimg lf.png\n";
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string crlfSave = "saveimg lf.png\r\n";
    crlf.replace(crlf.find(crlfSave), crlfSave.size(), "saveimg crlf.png\r\n");
    writeFile(work_ / "lf.txt", lf);
    writeFile(work_ / "crlf.txt", crlf);
    EXPECT_EQ(scnplay({"lf.txt"}).code, 0);
    EXPECT_EQ(scnplay({"crlf.txt"}).code, 0);
    const std::string lfPng = readFile(work_ / "lf.png");
    EXPECT_FALSE(lfPng.empty());
    EXPECT_EQ(readFile(work_ / "crlf.png"), lfPng);
}

TEST_F(Processes, FailedSavesKeepOlderFilesAndLeaveNoTemporaryFile) {
    writeFile(work_ / "first.txt", "initgraph 4 4\nsetbkcolor 168\nsaveimg old.png\n");
    ASSERT_EQ(scnplay({"first.txt"}).code, 0);
    const std::string older = readFile(work_ / "old.png");
    ASSERT_FALSE(older.empty());
    fs::create_directory(work_ / "folder.png");
    fs::create_directory_symlink("nowhere", work_ / "gone");

    writeFile(work_ / "second.txt",
              "initgraph 4 4\nsetbkcolor 11010048\n"
              "saveimg gone/pic.png\n"     // a folder that cannot be made: a link to nowhere is there
              "saveimg folder.png\n"       // a folder is there
              "saveimg old.png/pic.png\n"  // a file where a folder should be
              "saveimg new.png\n");
    const Exit exit = scnplay({"second.txt"});
    EXPECT_EQ(exit.code, 1);
    std::istringstream lines(exit.err);
    const char* paths[] = {"'gone/pic.png'", "'folder.png'", "'old.png/pic.png'"};
    int number = 3;
    for (const char* path : paths) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << exit.err;
        EXPECT_EQ(line.rfind("scnplay: second.txt:" + std::to_string(number++) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(path), std::string::npos) << line;
    }
    EXPECT_EQ(readFile(work_ / "old.png"), older);
    EXPECT_TRUE(fs::is_directory(work_ / "folder.png"));
    EXPECT_TRUE(fs::is_empty(work_ / "folder.png"));
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"first.txt", "folder.png", "gone", "new.png", "old.png", "second.txt"}));
}

TEST_F(Processes, SaveIntoAReadOnlyFolderKeepsTheOlderPicture) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    writeFile(work_ / "first.txt", "initgraph 4 4\nsetbkcolor 168\nsaveimg old.png\n");
    ASSERT_EQ(scnplay({"first.txt"}).code, 0);
    const std::string older = readFile(work_ / "old.png");
    writeFile(work_ / "second.txt", "initgraph 4 4\nsetbkcolor 11010048\nsaveimg old.png\n");
    fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec);
    const Exit exit = scnplay({"second.txt"});
    fs::permissions(work_, fs::perms::owner_all);
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.err.find("'old.png'"), std::string::npos) << exit.err;
    EXPECT_EQ(readFile(work_ / "old.png"), older);
    EXPECT_EQ(listing(), (std::vector<std::string>{"first.txt", "old.png", "second.txt"}));
}

// Out of file descriptors (ulimit -n 4: the standard three and the command
// file), neither the GBK converter nor fontconfig can open its files: the
// messages say what failed, not that the text's bytes are bad or that
// there are no fonts.
TEST_F(Processes, OutOfFileDescriptorsTheMessagesSaySo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' runtime in scnplay needs file descriptors of its own";
#endif
    writeFile(work_ / "t.txt",
              "initgraph 100 50\nsetfont 20 0 \xCB\xCE\xCC\xE5\nouttextxy 2 2 \xCB\xCE ab\nsaveimg a.png\n");
    hc::test::ChildOptions options;
    options.beforeExec = [] {
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        const rlimit four{4, 4};
        ::setrlimit(RLIMIT_NOFILE, &four);
    };
    const Exit exit = scnplay({"t.txt"}, options);
    EXPECT_EQ(exit.code, 1);
    for (const char* said :
         {"scnplay: t.txt:2: warning: face name cannot be decoded: the GBK converter could not be opened: Too many "
          "open files; each byte past ASCII is drawn as the font's missing-glyph box (said once a file)\n",
          "scnplay: t.txt:3: no fonts found for ", ": fontconfig could not open its files: Too many open files\n",
          "scnplay: t.txt:4: cannot save 'a.png': Too many open files\n"}) {
        EXPECT_NE(exit.err.find(said), std::string::npos) << said << "\n" << exit.err;
    }
    EXPECT_EQ(exit.err.find("not GBK"), std::string::npos) << exit.err;
    EXPECT_EQ(exit.err.find(":3: warning"), std::string::npos) << "said once a file:\n" << exit.err;
}

// ------------------------------------------------------------ the heart

constexpr Color kWhite = 0xFCFCFC;
constexpr Color kRed = 0xA80000;
constexpr Color kMagenta = 0xA800A8;
constexpr Color kBlack = 0x000000;

struct HeartProbe {
    const char* what;
    std::size_t x, y;
    Color color;
};

bool hasInk(const PngFile& image, std::size_t x0, std::size_t y0, std::size_t x1, std::size_t y1) {
    for (std::size_t y = y0; y <= y1; ++y)
        for (std::size_t x = x0; x <= x1; ++x) {
            const Color c = image.at(x, y);
            if (((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) return true;
        }
    return false;
}

TEST_F(Processes, HeartScene) {
    const std::string viewerFolder = fs::path(SCNPLAY_BIN).parent_path().string();
    const Exit exit = run(HC27DEM_BIN, {}, viewerFolder);
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.out, "hc27dem:Begin\nhc27dem:end\n");
    EXPECT_EQ(exit.err, "") << "the viewer found every line of hc27dem.txt good";

    const PngFile image = readPngFile(work_ / "hc27dem.png");
    ASSERT_TRUE(image.ok()) << image.error;
    ASSERT_EQ(image.width, 1024u);
    ASSERT_EQ(image.height, 768u);

    const HeartProbe probes[] = {
        {"fill seed, inside the heart", 512 + 20, 534, kRed},
        {"inside the left lobe", 420, 360, kRed},
        {"inside the right lobe", 604, 360, kRed},
        {"inside the circle, above the heart", 600, 200, kWhite},
        {"inside the circle, beside the heart", 770, 450, kWhite},
        {"outside the circle", 900, 700, kWhite},
        {"outside the circle", 100, 700, kWhite},
        {"on the circle (180, 240 from the centre)", 692, 624, kMagenta},
        {"on the circle (-180, -240)", 332, 144, kMagenta},
        {"on the circle (240, -180)", 752, 204, kMagenta},
        {"on the circle (-240, 180)", 272, 564, kMagenta},
        {"heart outline, a segment end", 726, 388, kMagenta},
        {"X axis, outside the heart", 100, 384, kBlack},
        {"X axis, across the heart", 700, 384, kBlack},
        {"X axis tip", 994, 384, kBlack},
        {"X arrowhead, lower stroke", 990, 388, kBlack},
        {"X arrowhead, upper stroke", 990, 380, kBlack},
        {"Y axis, across the heart", 512, 600, kBlack},
        {"Y axis, above the circle", 512, 40, kBlack},
        {"Y axis tip", 512, 738, kBlack},
        {"Y arrowhead, right stroke", 516, 734, kBlack},
        {"Y arrowhead, left stroke", 508, 734, kBlack},
    };
    for (const HeartProbe& p : probes) {
        EXPECT_EQ(image.at(p.x, p.y), p.color)
            << p.what << " at (" << p.x << ", " << p.y << "): 0x" << std::hex << image.at(p.x, p.y);
    }

    // The fill stayed inside the outline: no red outside the heart's bounds
    // (x 281..743, y 302..684), and the heart's area is red.
    std::int64_t red = 0;
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t x = 0; x < image.width; ++x) {
            if (image.at(x, y) != kRed) continue;
            ++red;
            if (x < 281 || x > 743 || y < 302 || y > 684) {
                ADD_FAILURE() << "red leaked to (" << x << ", " << y << ")";
                return;
            }
        }
    }
    EXPECT_GT(red, 120000) << "the heart's area is about 141000 pixels";

    // The labels: dark ink beside each arrow tip and in the top-left corner.
    EXPECT_TRUE(hasInk(image, 2, 2, 110, 30)) << "hc27dem";
    EXPECT_TRUE(hasInk(image, 996, 386, 1023, 414)) << "X";
    EXPECT_TRUE(hasInk(image, 514, 740, 542, 767)) << "Y";
    EXPECT_FALSE(hasInk(image, 120, 2, 300, 30)) << "nothing right of the name";
}

}  // namespace
