// Tests of the command recorder: every command's line, the palette and the file's life.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <stdexcept>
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

// The console messages as the GBK bytes they must be, spelled out here on
// their own rather than taken from the recorder.
const std::string openFailedPrefix =
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC\xA3\xA8";
const std::string writeFailedPrefix =
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC\xA3\xA8";
const std::string messageEnd = "\xA3\xA9\n";

// Runs `action` with standard output sent to a file, and returns what it printed.
std::string captureStdout(const fs::path& scratch, const std::function<void()>& action) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    std::FILE* sink = std::fopen(scratch.c_str(), "w");
    if (saved < 0 || sink == nullptr) throw std::runtime_error("cannot redirect standard output");
    dup2(fileno(sink), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(sink);
    return readFile(scratch);
}

// Each test works in a fresh folder of its own, which is also the working
// directory, and leaves the recorder closed.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        RECend();
        fs::current_path(previous_);
    }
    // Records `calls` into a fresh file and returns what the file then holds.
    std::string record(const std::function<void()>& calls) {
        const std::string path = (dir_ / "cmd.txt").string();
        RECinit(path.c_str());
        calls();
        RECend();
        return readFile(path);
    }
    hc::test::TempFolder folder_{"recorder_test"};
    const fs::path dir_ = folder_.path();
    fs::path previous_;
};

using hc::test::recording::kTriangle;
using hc::test::recording::LineCase;
using hc::test::recording::lineCases;
using hc::test::recording::newWordLineCases;

class RecorderLineTest : public RecorderTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RecorderLineTest, WritesExactlyItsOneLine) {
    EXPECT_EQ(record(GetParam().call), GetParam().line);
    EXPECT_FALSE(RECerr);
}

INSTANTIATE_TEST_SUITE_P(Commands, RecorderLineTest, ::testing::ValuesIn(lineCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(NewWords, RecorderLineTest, ::testing::ValuesIn(newWordLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecorderTest, TheUtf8ModeStartsTheFileWithTheByteOrderMark) {
    const std::string path = (dir_ / "utf8.txt").string();
    RECinitutf8(path.c_str());
    RECinitgraph(8, 8);
    RECouttextxy(0, 0, "\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好 in UTF-8, as the bytes are
    RECend();
    EXPECT_FALSE(RECerr);
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBFinitgraph 8 8\nouttextxy 0 0 \xE4\xBD\xA0\xE5\xA5\xBD\n");
    // A plain RECinit after it marks nothing.
    EXPECT_EQ(record([] { RECinitgraph(1, 1); }), "initgraph 1 1\n");
}

// A program that crashes after a save still leaves the file up to it.
TEST_F(RecorderTest, SavesReachTheFileAtOnce) {
    struct Save {
        const char* name;
        void (*call)(const char*);
        std::string word;
    };
    // The calls take their call site too, so they are wrapped to be pointed to.
    const Save saves[] = {{"saveimg", [](const char* name) { RECsaveimg(name); }, "saveimg"},
                          {"saveanim", [](const char* name) { RECsaveanim(name); }, "saveanim"}};
    for (const Save& save : saves) {
        const std::string path = (dir_ / "saved.txt").string();
        RECinit(path.c_str());
        RECinitgraph(4, 4);
        RECline(0, 0, 3, 3);
        EXPECT_EQ(readFile(path), "") << save.name << ": short lines are still buffered";
        save.call("a.png");
        EXPECT_EQ(readFile(path), "initgraph 4 4\nline 0 0 3 3\n" + save.word + " a.png\n") << save.name;
        RECputpixel(1, 1, 1);
        RECend();
    }
}

// A FIFO that nobody reads would block the open for ever: it fails at once,
// reported as any other open failure.
TEST_F(RecorderTest, AFifoWithoutAReaderFailsToOpenAtOnce) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string name = fifo.string();
    const std::string printed = captureStdout(dir_ / "stdout.txt", [&] { RECinit(name.c_str()); });
    EXPECT_EQ(printed, openFailedPrefix + name + messageEnd);
    EXPECT_EQ(RECfp, nullptr);
    EXPECT_TRUE(RECerr);
    EXPECT_EQ(RECerrno, ENXIO);
}

// With a reader, a FIFO takes the lines as a file would, and writes block again.
TEST_F(RecorderTest, AFifoWithAReaderTakesTheLines) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RECinit(fifo.c_str());
    ASSERT_NE(RECfp, nullptr);
    EXPECT_EQ(fcntl(fileno(RECfp), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fileno(RECfp), F_GETFD) & FD_CLOEXEC, 0);
    RECinitgraph(2, 3);
    RECsaveimg("p.png");
    RECend();
    EXPECT_FALSE(RECerr);
    std::string got(64, '\0');
    const ssize_t n = read(reader, got.data(), got.size());
    close(reader);
    ASSERT_GT(n, 0);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, "initgraph 2 3\nsaveimg p.png\n");
}

// The C program (c_program/, built as C11) records every call from two C
// files and one C++ file into one file: the same bytes as C++ alone writes.
TEST_F(RecorderTest, ACProgramWritesWhatCxxWritesThroughOneSharedState) {
    const fs::path fromC = dir_ / "from_c.txt";
    const hc::test::Exit exit = hc::test::runProgram(RECORDER_C_PROGRAM, {fromC.string()});
    ASSERT_EQ(exit.code, 0) << exit.out << exit.err;
    const std::string fromCxx = record([] {
        recordFirstHalfOfEveryCall();
        recordSecondHalfOfEveryCall();
        RECline(1, 2, 3, 4);
    });
    EXPECT_EQ(readFile(fromC), fromCxx);
    EXPECT_NE(fromCxx.find("saveimg every call.png\nline 1 2 3 4\n"), std::string::npos) << fromCxx;
}

TEST_F(RecorderTest, LinesFollowTheOrderOfTheCalls) {
    EXPECT_EQ(record([] {
                  RECinitgraph(1024, 768);
                  RECsetcolor(MAGENTA);
                  RECline(9, 8, 7, 6);
                  RECsaveimg("a b.png");
              }),
              "initgraph 1024 768\nsetcolor 11010216\nline 9 8 7 6\nsaveimg a b.png\n");
}

TEST_F(RecorderTest, LongTextIsWrittenWhole) {
    std::string text(1 << 20, 'x');
    text[12345] = '\n';
    std::string expected = "outtextxy 0 0 " + text + "\n";
    expected[14 + 12345] = ' ';
    EXPECT_EQ(record([&] { RECouttextxy(0, 0, text.c_str()); }), expected);
}

TEST(RecorderPalette, HoldsTheSixteenColoursWithTheirLevels) {
    struct Entry {
        int value;
        int expected;
    };
    const Entry palette[] = {
        {BLACK, 0},
        {BLUE, 168},
        {GREEN, 43008},
        {CYAN, 43176},
        {RED, 11010048},
        {MAGENTA, 11010216},
        {BROWN, 11053056},
        {LIGHTGRAY, 11053224},
        {DARKGRAY, 5526612},
        {LIGHTBLUE, 5526780},
        {LIGHTGREEN, 5569620},
        {LIGHTCYAN, 5569788},
        {LIGHTRED, 16536660},
        {LIGHTMAGENTA, 16536828},
        {YELLOW, 16579668},
        {WHITE, 16579836},
    };
    for (const Entry& e : palette) EXPECT_EQ(e.value, e.expected);
}

TEST_F(RecorderTest, NullNameOpensTheDefaultFile) {
    RECinit(nullptr);
    ASSERT_NE(RECfp, nullptr);
    ASSERT_NE(RECfn, nullptr);
    EXPECT_STREQ(RECfn, "RECcmd.txt");
    RECinitgraph(1024, 768);
    RECend();
    EXPECT_EQ(readFile(dir_ / "RECcmd.txt"), "initgraph 1024 768\n");
}

TEST_F(RecorderTest, OpeningEmptiesAnExistingFile) {
    const fs::path path = dir_ / "old.txt";
    std::ofstream(path) << "line 1 1 2 2\nline 3 3 4 4\n";
    RECinit(path.c_str());
    RECend();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(RecorderTest, EndClosesAndKeepsTheCallersName) {
    const std::string name = (dir_ / "kept.txt").string();
    RECinit(name.c_str());
    EXPECT_EQ(RECfn, name.c_str());  // the pointer itself, not a copy
    RECend();
    EXPECT_EQ(RECfp, nullptr);
    EXPECT_EQ(RECfn, name.c_str());
    RECend();  // a second close is harmless
    EXPECT_EQ(RECfn, name.c_str());
}

TEST_F(RecorderTest, CallsWhileClosedWriteNothing) {
    const auto everyCommand = [] {
        RECinitgraph(1, 2);
        RECsetbkcolor(3);
        RECsetcolor(4);
        RECcircle(5, 6, 7);
        RECline(8, 9, 10, 11);
        RECsetfillcolor(12);
        RECfloodfillsurface(13, 14, 15);
        RECfill(16, 17, 18, 19);
        RECsetlinewidth(20);
        RECsetfont(21, "f", 22);
        RECouttextxy(23, 24, "t");
        RECsaveimg("p.png");
        RECfillellipse(25, 26, 27, 28);
        RECarc(29, 30, 31, 32, 33);
        RECputpixel(34, 35, 36);
        RECmoveto(37, 38);
        RECmoverel(39, 40);
        REClineto(41, 42);
        REClinerel(43, 44);
        RECrectangle(45, 46, 47, 48);
        RECbar(49, 50, 51, 52);
        RECellipse(53, 54, 55, 56, 57, 58);
        RECsector(59, 60, 61, 62, 63, 64);
        RECpieslice(65, 66, 67, 68, 69);
        RECdrawpoly(3, kTriangle);
        RECfillpoly(3, kTriangle);
        RECsetlinestyle(1, 2, 3);
        RECsettextjustify(1, 1);
        RECcleardevice();
        RECsetfillstyle(1, 2);
        RECsetfillpattern(hc::test::recording::kPattern, 3);
        RECfloodfill(4, 5, 6);
        RECbar3d(7, 8, 9, 10, 11, 12);
        RECouttext("t");
        RECsettextangle(13);
        RECsetwritemode(1);
        RECgetimage(0, 14, 15, 16, 17);
        RECputimage(18, 19, 0, 1);
        RECdelay(20);
        RECsaveanim("a.gif");
        RECend();
    };
    const fs::path log = dir_ / "stdout.txt";
    EXPECT_EQ(captureStdout(log, everyCommand), "");  // before any RECinit

    const std::string path = (dir_ / "closed.txt").string();
    RECinit(path.c_str());
    RECline(1, 2, 3, 4);
    RECend();
    EXPECT_EQ(captureStdout(log, everyCommand), "");  // after RECend
    EXPECT_EQ(readFile(path), "line 1 2 3 4\n");
    EXPECT_EQ(RECfp, nullptr);
}

TEST_F(RecorderTest, ReopeningWhileOpenClosesTheFirstFileOnce) {
    const std::string first = (dir_ / "first.txt").string();
    const std::string second = (dir_ / "second.txt").string();
    RECinit(first.c_str());
    RECsetcolor(1);
    RECinit(second.c_str());
    RECsetcolor(2);
    RECend();
    EXPECT_EQ(readFile(first), "setcolor 1\n");
    EXPECT_EQ(readFile(second), "setcolor 2\n");
    EXPECT_EQ(RECfn, second.c_str());
}

TEST_F(RecorderTest, OpenFailureIsReportedAndLeavesTheRecorderClosed) {
    // Tests run as root, so file modes would not stop the open; a folder does.
    const fs::path folder = dir_ / "a folder";
    fs::create_directory(folder);
    const std::string name = folder.string();
    const std::string printed = captureStdout(dir_ / "stdout.txt", [&] {
        RECinit(name.c_str());
        RECline(1, 2, 3, 4);
        RECsaveimg("x.png");
        RECend();
    });
    EXPECT_EQ(printed, openFailedPrefix + name + messageEnd);
    EXPECT_EQ(RECfp, nullptr);
    EXPECT_EQ(RECfn, name.c_str());
    EXPECT_TRUE(RECerr);
    EXPECT_EQ(RECerrno, EISDIR);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(RecorderTest, ASuccessfulOpenClearsAnEarlierFailure) {
    fs::create_directory(dir_ / "d");
    const std::string bad = (dir_ / "d").string();
    const std::string good = (dir_ / "good.txt").string();
    captureStdout(dir_ / "stdout.txt", [&] { RECinit(bad.c_str()); });
    ASSERT_TRUE(RECerr);
    RECinit(good.c_str());
    RECline(0, 0, 1, 1);
    RECend();
    EXPECT_FALSE(RECerr);
    EXPECT_EQ(RECerrno, 0);
    EXPECT_EQ(readFile(good), "line 0 0 1 1\n");
}

// A name that leads to /dev/full opens fine, but every write to it fails.
class RecorderFullDiskTest : public RecorderTest {
protected:
    void SetUp() override {
        RecorderTest::SetUp();
        fs::create_symlink("/dev/full", dir_ / "full.txt");
        name_ = (dir_ / "full.txt").string();
    }
    std::string name_;
};

TEST_F(RecorderFullDiskTest, FailureOnCloseIsReported) {
    const std::string printed = captureStdout(dir_ / "stdout.txt", [&] {
        RECinit(name_.c_str());
        EXPECT_FALSE(RECerr);  // the short line is still buffered
        RECinitgraph(1024, 768);
        RECend();
    });
    EXPECT_EQ(printed, writeFailedPrefix + name_ + messageEnd);
    EXPECT_TRUE(RECerr);
    EXPECT_EQ(RECerrno, ENOSPC);
    EXPECT_EQ(RECfp, nullptr);
}

TEST_F(RecorderFullDiskTest, FailureMidFileIsReportedOnce) {
    const std::string printed = captureStdout(dir_ / "stdout.txt", [&] {
        RECinit(name_.c_str());
        // Far more than the stream buffers, so writes fail before the close.
        for (int i = 0; i < 20000; ++i) RECline(i, i, i, i);
        EXPECT_TRUE(RECerr);
        RECend();
    });
    EXPECT_EQ(printed, writeFailedPrefix + name_ + messageEnd);
    EXPECT_EQ(RECerrno, ENOSPC);  // the first failure's, not a later one's
}

}  // namespace
