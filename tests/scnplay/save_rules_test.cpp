// End-to-end tests of what a command file may write: names beneath the output folder, what is never replaced, file-size
// limits, signals during a save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "processes.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/nested_folders.h"
#include "support/png_reader.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::readFile;
using hc::test::writeFile;

const std::string kOutside = "outside the output folder; --allow-any-path permits it";
const std::string kNotRegular = "not a regular file";

// ------------------------------------------------------------ names

// work/ is the output folder, root/elsewhere/ lies outside it:
//   work/out-link -> ../elsewhere   a symlinked folder leading out
//   work/pipe, work/folder/          a FIFO and a folder
//   work/null                        a node like /dev/null's (made when root: never the real one)
class SaveNames : public Processes {
protected:
    void SetUp() override {
        Processes::SetUp();
        fs::create_directory(root_ / "elsewhere");
        fs::create_directory_symlink("../elsewhere", work_ / "out-link");
        ASSERT_EQ(::mkfifo((work_ / "pipe").c_str(), 0644), 0);
        fs::create_directory(work_ / "folder");
        writeFile(work_ / "folder" / "inside.txt", "kept");
        if (::geteuid() == 0) {
            ASSERT_EQ(::mknod((work_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        }
    }

    // A command file that saves a 2 x 2 canvas under `name`, and its replay.
    void writeCommands(const std::string& name) {
        writeFile(work_ / "cmds.txt", "initgraph 2 2\nsaveimg " + name + "\n");
    }
    Exit save(bool anyPath) { return scnplay(withAnyPath(anyPath, {"cmds.txt"})); }
};

TEST_F(SaveNames, EachNameSavesOrIsRefusedAsTheRulesSay) {
    const struct {
        const char* what;
        std::string name;
        std::string beneath;   // the reason it is refused, or "" where it saves
        std::string anywhere;  // the same with --allow-any-path
        fs::path landsAt;      // where it saves
        bool needsRoot = false;
    } cases[] = {
        {"absolute", (root_ / "elsewhere/abs.png").string(), kOutside, "", root_ / "elsewhere/abs.png"},
        {"with .. leading out", "../dotdot.png", kOutside, "", root_ / "dotdot.png"},
        {"with .. staying inside", "folder/../inside.png", "", "", work_ / "inside.png"},
        {"through a symlinked folder leading out", "out-link/linked.png", kOutside, "", root_ / "elsewhere/linked.png"},
        {"a FIFO", "pipe", kNotRegular, kNotRegular, {}},
        {"a folder", "folder", kNotRegular, kNotRegular, {}},
        {"a device node", "null", kNotRegular, kNotRegular, {}, true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        for (const bool anyPath : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (anyPath ? ", with --allow-any-path" : ""));
            const std::string& reason = anyPath ? c.anywhere : c.beneath;
            writeCommands(c.name);
            const auto before = snapshot(root_.path());
            const Exit exit = save(anyPath);
            if (!reason.empty()) {
                EXPECT_EQ(exit.code, 1);
                EXPECT_EQ(exit.err, "scnplay: cmds.txt:2: cannot save '" + c.name + "': " + reason +
                                        "\nscnplay: cmds.txt: 1 bad line\n");
                EXPECT_EQ(snapshot(root_.path()), before) << "something was written or replaced";
                continue;
            }
            EXPECT_EQ(exit.code, 0) << exit.err;
            EXPECT_TRUE(hc::test::readPngFile(c.landsAt).ok()) << c.landsAt;
            fs::remove(c.landsAt);
            EXPECT_EQ(snapshot(root_.path()), before) << "something else was written";
        }
    }
    if (::geteuid() == 0) {
        struct stat info {};
        ASSERT_EQ(::lstat((work_ / "null").c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3));
    }
}

// A valid name close to PATH_MAX saves, although a temporary name beside
// it, spelt out from the working folder, would have been too long.
TEST_F(SaveNames, ALongValidNameSaves) {
    const hc::test::NestedFolders deep(work_, 16, 250);
    const std::string folders = deep.relative() + "/";
    const std::string leaf(PATH_MAX - 1 - folders.size(), 'p');
    writeCommands(folders + leaf);
    for (const bool anyPath : {false, true}) {
        const Exit exit = save(anyPath);
        EXPECT_EQ(exit.code, 0) << exit.err;
        EXPECT_TRUE(deep.holdsFile(leaf));
    }
}

TEST_F(SaveNames, NamesAreResolvedInTheOutputFolder) {
    fs::create_directory(work_ / "out");
    writeFile(work_ / "cmds.txt", "initgraph 2 2\nsaveimg pic.png\nsaveimg ../up.png\n");
    Exit exit = scnplay({"--output-dir", "out", "cmds.txt"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.err,
              "scnplay: cmds.txt:3: cannot save '../up.png': " + kOutside + "\nscnplay: cmds.txt: 1 bad line\n");
    EXPECT_TRUE(fs::is_regular_file(work_ / "out" / "pic.png"));
    EXPECT_FALSE(fs::exists(work_ / "up.png"));

    exit = scnplay({"--allow-any-path", "--output-dir=out", "cmds.txt"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_TRUE(fs::is_regular_file(work_ / "up.png")) << "../ of the output folder, not of the working one";
}

// ------------------------------------------------------------ file-size limit

// Under a file-size limit smaller than the picture, with SIGXFSZ at its
// default action (which would end a program that did not ignore it): the
// save fails with its reason, the older picture stays, and neither it nor
// the font memo leaves a temporary file.
TEST_F(Processes, AFileSizeLimitFailsTheSaveAndLeavesNothingBehind) {
    std::string lines = "initgraph 400 300\n";
    for (int i = 0; i < 300; ++i) {
        lines += "setcolor " + std::to_string(i * 55001 % 16777216) + "\nline 0 " + std::to_string(i) + " 399 " +
                 std::to_string(299 - i) + "\n";
    }
    lines += "setfont 20 0 DejaVu Sans\nouttextxy 5 5 hc27dem\nsaveimg pic.png\n";
    writeFile(work_ / "cmds.txt", lines);
    hc::test::ChildOptions options;
    options.env = {"XDG_CACHE_HOME=" + (root_ / "cache").string()};
    fs::create_directory(root_ / "cache");
    ASSERT_EQ(scnplay({"cmds.txt"}, options).code, 0);
    const std::string older = readFile(work_ / "pic.png");
    ASSERT_GT(older.size(), 4096u);
    fs::remove_all(root_ / "cache/scnplay");  // so that the limited run writes a memo too

    writeFile(work_ / "cmds.txt", "setbkcolor 0\n" + lines);
    options.beforeExec = [] {
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_DFL);
    };
    const Exit exit = scnplay({"cmds.txt"}, options);
    EXPECT_EQ(exit.signal, 0);
    EXPECT_EQ(exit.code, 1);
    const std::string saveLine = std::to_string(std::count(lines.begin(), lines.end(), '\n') + 1);
    EXPECT_EQ(exit.err,
              "scnplay: cmds.txt:1: no canvas yet: initgraph must come first\n"
              "scnplay: cmds.txt:" +
                  saveLine +
                  ": cannot save 'pic.png': File too large\n"
                  "scnplay: cmds.txt: 2 bad lines\n");
    EXPECT_EQ(readFile(work_ / "pic.png"), older);
    EXPECT_EQ(listing(), (std::vector<std::string>{"cmds.txt", "pic.png"}));
    for (const auto& e : fs::recursive_directory_iterator(root_ / "cache")) {
        EXPECT_NE(e.path().filename().string().rfind(".font-memo-", 0), 0u) << e.path();
    }
}

// ------------------------------------------------------------ signals

struct SignalCase {
    const char* name;
    int signal;
    bool ignored;  // the signal's action is "ignore" when scnplay starts
};

[[maybe_unused]] void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SaveSignals : public Processes, public testing::WithParamInterface<SignalCase> {};

// True once `pid` holds a file open in `folder`: the save's temporary file,
// unnamed or not. The command file lies outside it.
bool holdsAFileIn(pid_t pid, const fs::path& folder) {
    std::error_code error;
    const std::string prefix = folder.string() + "/";
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.string().rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// A 16384 x 16384 canvas takes long enough to save that the signal comes
// while its temporary file is being written.
TEST_P(SaveSignals, ASignalDuringASaveRemovesTheTemporaryFileAndEndsTheViewer) {
    const SignalCase c = GetParam();
    writeFile(work_ / "old.png", "older picture");
    writeFile(root_ / "cmds.txt", "initgraph 16384 16384\nsetcolor 11010048\ncircle 8000 8000 7000\nsaveimg old.png\n");
    hc::test::ChildOptions options;
    if (c.ignored) options.beforeExec = [signal = c.signal] { ::signal(signal, SIG_IGN); };
    bool caught = false;
    options.whileRunning = [&](pid_t pid) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!holdsAFileIn(pid, work_) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        caught = holdsAFileIn(pid, work_);
        ::kill(pid, caught ? c.signal : SIGKILL);
    };
    const Exit exit = scnplay({"../cmds.txt"}, options);
    ASSERT_TRUE(caught) << "the save was not seen in time";
    EXPECT_EQ(listing(), std::vector<std::string>{"old.png"});
    if (c.ignored) {
        EXPECT_EQ(exit.code, 0) << "an ignored signal stays ignored";
        EXPECT_EQ(readFile(work_ / "old.png").substr(1, 3), "PNG");
    } else {
        EXPECT_EQ(exit.signal, c.signal) << "exit status " << exit.code << ": " << exit.err;
        EXPECT_EQ(readFile(work_ / "old.png"), "older picture");
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SaveSignals,
                         testing::Values(SignalCase{"SIGINT", SIGINT, false}, SignalCase{"SIGTERM", SIGTERM, false},
                                         SignalCase{"SIGHUP", SIGHUP, false},
                                         SignalCase{"ignoredSIGINT", SIGINT, true}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

}  // namespace
