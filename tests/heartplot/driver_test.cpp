// End-to-end tests of hc27dem, run as a whole process beside a stand-in viewer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <hc27dem/recorder.h>

#include "heartline.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;

const std::string beginBanner = "hc27dem:Begin\n";
const std::string endBanner = "hc27dem:end\n";
const std::string viewerSays = "viewer:ran\n";
// The recorder's messages as GBK bytes, naming the driver's file.
const std::string openFailed =
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC\xA3\xA8"
    "hc27dem.txt\xA3\xA9\n";
const std::string writeFailed =
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC\xA3\xA8"
    "hc27dem.txt\xA3\xA9\n";

// The heart outline's 360 lines, recorded in this process; the tracer's own
// tests pin down their content, so here they only have to land in place.
std::string outlineLines(const fs::path& scratch) {
    RECinit(scratch.c_str());
    drawHeartLine();
    RECend();
    std::string lines = readFile(scratch);
    fs::remove(scratch);
    return lines;
}

// The complete command file of one run.
std::string expectedCommandFile(const fs::path& scratch) {
    return "initgraph 1024 768\n"
           "setbkcolor 16579836\n"
           "setcolor 11010216\n"
           "circle 512 384 300\n" +
           outlineLines(scratch) +
           "fill 512 534 16579836 11010048\n"
           "setcolor 0\n"
           "line 15 384 994 384\n"
           "line 986 392 994 384\n"
           "line 986 376 994 384\n"
           "line 512 15 512 738\n"
           "line 520 730 512 738\n"
           "line 504 730 512 738\n"
           "setfont 24 0 \xCB\xCE\xCC\xE5\n"
           "outtextxy 2 2 hc27dem\n"
           "outtextxy 996 386 X\n"
           "outtextxy 514 740 Y\n"
           "saveimg hc27dem.png\n";
}

// Each test has a folder of its own: work/ is the program's working directory,
// bin/ holds the stand-in viewer, and the viewer leaves its notes beside them.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(work());
        fs::create_directory(bin());
        fs::create_directory(root_ / "empty");
        writeViewer(0);
        expected_ = expectedCommandFile(root_ / "outline.txt");
    }
    fs::path work() const { return root_ / "work"; }
    fs::path bin() const { return root_ / "bin"; }
    fs::path commandFile() const { return work() / "hc27dem.txt"; }
    fs::path viewerArgs() const { return root_ / "viewer-args"; }
    fs::path viewerSaw() const { return root_ / "viewer-saw.txt"; }

    // The stand-in records its argument count and arguments, one a line, and a
    // copy of the command file as it was when called, then ends with `last`.
    void writeViewer(int status) { writeViewerEndingWith("exit " + std::to_string(status)); }
    void writeViewerEndingWith(const std::string& last) {
        const fs::path script = bin() / "scnplay";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "PATH=/usr/bin:/bin\n"
                              << "printf '%s\\n' \"$#\" \"$@\" > '" << viewerArgs().string() << "'\n"
                              << "cp hc27dem.txt '" << viewerSaw().string() << "'\n"
                              << "printf 'viewer:ran\\n'\n"
                              << last << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    // Runs hc27dem in work/ with `path` as its PATH and standard output sent
    // to a file, not a terminal. Returns its exit status, or -1 if it did not
    // exit (signal_ then says what ended it).
    int run(const std::vector<std::string>& args = {}, const fs::path* path = nullptr,
            std::function<void()> beforeExec = {}) {
        hc::test::ChildOptions options;
        options.workDir = work();
        options.env = {"PATH=" + (path ? *path : bin()).string()};
        options.beforeExec = std::move(beforeExec);
        const hc::test::Exit exit = hc::test::runProgram(HC27DEM_BIN, args, options);
        stdout_ = exit.out;
        stderr_ = exit.err;
        signal_ = exit.signal;
        return exit.code;
    }

    void expectViewerNotRun() const {
        EXPECT_FALSE(fs::exists(viewerArgs()));
        EXPECT_FALSE(fs::exists(viewerSaw()));
    }

    hc::test::TempFolder root_{"driver_test"};
    std::string expected_;
    std::string stdout_;
    std::string stderr_;
    int signal_ = 0;
};

TEST_F(DriverTest, TheExpectedFileHasTheRightShape) {
    // A guard on the test's own expectation: 377 lines, first and last as given.
    EXPECT_EQ(std::count(expected_.begin(), expected_.end(), '\n'), 377);
    EXPECT_EQ(expected_.rfind("initgraph 1024 768\n", 0), 0u);
    EXPECT_EQ(expected_.substr(expected_.size() - 20), "saveimg hc27dem.png\n");
}

TEST_F(DriverTest, RunWritesAndClosesTheFileBeforeTheViewer) {
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(readFile(commandFile()), expected_);
    // What the viewer found when it was called: the whole file, already closed.
    EXPECT_EQ(readFile(viewerSaw()), expected_);
    EXPECT_EQ(readFile(viewerArgs()), "1\nhc27dem.txt\n");
    // Standard output is a file, fully buffered: the banners still bracket the viewer.
    EXPECT_EQ(stdout_, beginBanner + viewerSays + endBanner);
}

TEST_F(DriverTest, ArgumentsAreIgnored) {
    ASSERT_EQ(run({"-h", "two words", "--", "other.txt"}), 0);
    EXPECT_EQ(readFile(commandFile()), expected_);
    EXPECT_EQ(readFile(viewerArgs()), "1\nhc27dem.txt\n");
    EXPECT_EQ(stdout_, beginBanner + viewerSays + endBanner);
    EXPECT_FALSE(fs::exists(work() / "other.txt"));
}

TEST_F(DriverTest, EachRunRewritesTheFile) {
    std::ofstream junk(commandFile());
    for (int i = 0; i < 1000; ++i) junk << "circle 1 1 " << i << "\n";
    junk.close();
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(readFile(commandFile()), expected_);
    std::ofstream(commandFile(), std::ios::app) << "line 0 0 0 0\n";
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(readFile(commandFile()), expected_);
}

TEST_F(DriverTest, FailingViewerStillGivesStatusZero) {
    writeViewer(3);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(readFile(commandFile()), expected_);
    EXPECT_EQ(stdout_, beginBanner + viewerSays + endBanner);
}

TEST_F(DriverTest, MissingViewerStillGivesStatusZeroAndAFullFile) {
    const fs::path empty = root_ / "empty";
    ASSERT_EQ(run({}, &empty), 0);
    EXPECT_EQ(readFile(commandFile()), expected_);
    EXPECT_EQ(stdout_, beginBanner + endBanner);
    expectViewerNotRun();
}

TEST_F(DriverTest, AFolderInTheWaySkipsTheViewerAndGivesStatusOne) {
    fs::create_directory(commandFile());
    ASSERT_EQ(run(), 1);
    EXPECT_EQ(stdout_, beginBanner + openFailed + endBanner);
    EXPECT_EQ(stderr_, "hc27dem: hc27dem.txt: Is a directory\n");
    expectViewerNotRun();
    EXPECT_TRUE(fs::is_empty(commandFile()));
}

// Anything but a regular file at the name is in the way: hc27dem would
// block opening a FIFO (or, with a reader, fill it and leave the viewer
// waiting on it), and a device would take the drawing. It is looked at
// without being opened, said as a failed open, and left as it is. Each run
// is given ten seconds: one that blocks ends by SIGALRM instead of hanging.
TEST_F(DriverTest, WhatIsNoRegularFileIsInTheWayAndLeftAlone) {
    const auto fifoAt = [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> put;
        const char* reason;
    } cases[] = {
        {"a FIFO", fifoAt, "not a regular file"},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             fifoAt(p.parent_path() / "fifo");
             fs::create_symlink("fifo", p);
         },
         "not a regular file"},
        {"a link to a device that takes anything", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         "not a regular file"},
        {"a link to a device that is full", [](const fs::path& p) { fs::create_symlink("/dev/full", p); },
         "not a regular file"},
        {"a socket",
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << p;
             ::close(fd);
         },
         "not a regular file"},
        {"a link to a folder", [](const fs::path& p) { fs::create_symlink("/", p); }, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(work());
        fs::create_directory(work());
        c.put(commandFile());
        const auto type = fs::status(commandFile()).type();
        ASSERT_EQ(run({}, nullptr, [] { ::alarm(10); }), 1);
        EXPECT_EQ(signal_, 0);
        EXPECT_EQ(stdout_, beginBanner + openFailed + endBanner);
        EXPECT_EQ(stderr_, "hc27dem: hc27dem.txt: " + std::string(c.reason) + "\n");
        expectViewerNotRun();
        EXPECT_EQ(fs::status(commandFile()).type(), type) << "what was there stays";
    }
}

// A reader waiting on the FIFO would let an open go through: the name is
// looked at before the open, so the reader gets nothing.
TEST_F(DriverTest, AFifoWithAReaderTakesNoDrawing) {
    ASSERT_EQ(::mkfifo(commandFile().c_str(), 0644), 0);
    const int reader = ::open(commandFile().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(run({}, nullptr, [] { ::alarm(10); }), 1);
    EXPECT_EQ(stderr_, "hc27dem: hc27dem.txt: not a regular file\n");
    char byte;
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "the FIFO was written to";
    ::close(reader);
    expectViewerNotRun();
}

// As under `ulimit -f 4`, with SIGXFSZ at its default action (which ends a
// program that does not ignore it): the write fails and is reported, and
// the cut-off file is removed.
TEST_F(DriverTest, AFileSizeLimitSkipsTheViewerAndLeavesNoCutOffFile) {
    ASSERT_EQ(run({}, nullptr,
                  [] {
                      const rlimit limit{4096, 4096};
                      ::setrlimit(RLIMIT_FSIZE, &limit);
                      ::signal(SIGXFSZ, SIG_DFL);
                  }),
              1);
    EXPECT_EQ(signal_, 0);
    EXPECT_EQ(stdout_, beginBanner + writeFailed + endBanner);
    EXPECT_EQ(stderr_, "hc27dem: hc27dem.txt: File too large\n");
    expectViewerNotRun();
    EXPECT_FALSE(fs::exists(commandFile()));
}

// A viewer ended by SIGINT or SIGQUIT ends hc27dem by the same signal,
// without its end banner; any other end of the viewer is not examined.
TEST_F(DriverTest, AnInterruptedViewerEndsHc27demTheSameWay) {
    const struct {
        const char* what;
        std::string viewerEnds;
        int signal;  // what ends hc27dem; 0: it exits 0 with its end banner
    } cases[] = {
        {"SIGINT to the viewer", "kill -INT $$", SIGINT},
        {"SIGQUIT to the viewer", "kill -QUIT $$", SIGQUIT},
        {"SIGINT to the viewer and the shell, as Ctrl-C sends it", "kill -INT $PPID $$", SIGINT},
        {"SIGTERM to the viewer", "kill -TERM $$", 0},
        {"exit status 130 from the viewer", "exit 130", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeViewerEndingWith(c.viewerEnds);
        // No core files from SIGQUIT, neither hc27dem's nor the stand-in's.
        const int code = run({}, nullptr, [] {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        EXPECT_EQ(signal_, c.signal);
        EXPECT_EQ(code, c.signal == 0 ? 0 : -1);
        EXPECT_EQ(stdout_, beginBanner + viewerSays + (c.signal == 0 ? endBanner : ""));
        EXPECT_EQ(readFile(commandFile()), expected_);
    }
}

}  // namespace
