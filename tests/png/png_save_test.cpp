// PNG output: saving, whole or not at all, with the usual mode, from any thread.
#include "png/pngout.h"
#include "png_fixtures.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/failing_allocation.h"
#include "support/files.h"
#include "support/temp_folder.h"

// Every call of umask() in this test program goes through here and is
// counted: saving must make none, since setting the umask to read it would
// change it for a moment under any other thread creating a file.
std::atomic<int> umaskCalls{0};

extern "C" mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

namespace fs = std::filesystem;
using namespace pngtest;
using hc::test::readFile;
using hc::test::readFileBytes;
using hc::test::writeFile;

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Each test saves into a fresh folder of its own and can list what is left in it.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override { savedUmask_ = ::umask(022); }
    void TearDown() override { ::umask(savedUmask_); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_.path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    // Saves under a 4 KiB file-size limit and checks what the failure left.
    void expectFailedWriteKeepsOlderFile(const Canvas& canvas);

    const hc::test::TempFolder folder_{"png_save_test"};
    mode_t savedUmask_ = 022;
};

// A small canvas (written from memory after the trials) and one past
// kPngTrialPixels (streamed into the file).
Canvas smallCanvas() { return fixture(300, 200, 5000); }
Canvas largeCanvas() { return fixture(1025, 1025, 16); }
static_assert(std::int64_t{1025} * 1025 > scn::kPngTrialPixels);

TEST_F(SaveTest, WritesTheWholePictureWithTheUsualModeAndNoLeftovers) {
    for (const Canvas& canvas : {smallCanvas(), largeCanvas()}) {
        SCOPED_TRACE(canvas.width());
        const fs::path path = folder_ / "pic.png";
        ASSERT_EQ(scn::savePng(canvas, path).message(), "");
        EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
        EXPECT_EQ(modeOf(path), 0644u);
        EXPECT_EQ(currentUmask(), 022u);  // read, not changed
        expectSamePixels(canvas, decode(readFileBytes(path)));
    }
}

TEST_F(SaveTest, TheModeFollowsTheUmask) {
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        ::umask(c.umask);
        const fs::path path = folder_ / ("mask" + std::to_string(c.umask) + ".png");
        const int callsBefore = umaskCalls;
        ASSERT_EQ(scn::savePng(Canvas(2, 2, 0), path).message(), "");
        EXPECT_EQ(umaskCalls, callsBefore) << "the save read the umask by setting it";
        EXPECT_EQ(modeOf(path), c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ(currentUmask(), c.umask);
    }
}

// Saves from several threads at once into one folder, each under its own
// temporary name: every picture lands whole, with the usual mode, and
// nothing else is left.
TEST_F(SaveTest, SavesFromSeveralThreadsAtOnce) {
    constexpr int kSavers = 6;
    std::vector<Canvas> canvases;
    for (int i = 0; i < kSavers; ++i) canvases.push_back(fixture(300 + i, 200, 5 + static_cast<std::uint32_t>(i)));
    std::vector<std::string> reasons(kSavers);
    std::vector<std::thread> savers;
    for (int i = 0; i < kSavers; ++i) {
        savers.emplace_back([&, i] {
            for (int round = 0; round < 5 && reasons[i].empty(); ++round) {
                reasons[i] = scn::savePng(canvases[i], folder_ / ("pic" + std::to_string(i) + ".png")).message();
            }
        });
    }
    for (std::thread& t : savers) t.join();
    std::vector<std::string> expected;
    for (int i = 0; i < kSavers; ++i) {
        EXPECT_EQ(reasons[i], "") << i;
        expected.push_back("pic" + std::to_string(i) + ".png");
        const fs::path path = folder_ / expected.back();
        EXPECT_EQ(modeOf(path), 0644u);
        expectSamePixels(canvases[i], decode(readFileBytes(path)));
    }
    EXPECT_EQ(entries(), expected);
}

// Memory for the save's threads that cannot be had: their own (they start,
// but can neither have their encoders nor make the others), or the room for
// as many segments' output as they would keep in hand (over a MiB for eight
// threads). The save goes on with fewer threads, at worst the caller alone,
// and the file is the one a single thread writes. A picture that streams,
// in several segments.
TEST_F(SaveTest, ThreadsWithoutMemoryLeaveTheSameFile) {
    const Canvas canvas = largeCanvas();
    const std::vector<unsigned char> oneThread = encode(canvas, 1);
    const fs::path path = folder_ / "pic.png";
    {
        const hc::test::FailingAllocationsElsewhere onlyHere;
        ASSERT_EQ(scn::savePng(canvas, path).message(), "") << "threads without memory";
    }
    EXPECT_TRUE(readFileBytes(path) == oneThread) << "threads without memory";
    {
        const hc::test::FailingAllocations noMiB(std::size_t{1} << 20);
        ASSERT_EQ(scn::savePng(canvas, path).message(), "") << "room for fewer threads";
    }
    EXPECT_TRUE(readFileBytes(path) == oneThread) << "room for fewer threads";
    EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
}

// A picture kept private stays private when it is saved again.
TEST_F(SaveTest, ReplacesAnOlderFileKeepingItsMode) {
    const fs::path path = folder_ / "pic.png";
    writeFile(path, "older content");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const Canvas canvas = fixture(9, 7, 5);
    ASSERT_EQ(scn::savePng(canvas, path).message(), "");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
    expectSamePixels(canvas, decode(readFileBytes(path)));
}

TEST_F(SaveTest, ARelativeNameLandsInTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(folder_.path());
    const std::string reason = scn::savePng(Canvas(4, 4, 0xA80000), "here.png").message();
    fs::current_path(before);
    ASSERT_EQ(reason, "");
    EXPECT_EQ(entries(), std::vector<std::string>{"here.png"});
}

struct FailureCase {
    const char* what;
    std::string (*target)(const fs::path& dir);  // makes the obstacle, returns the path
    std::string reason;                          // "DIR" in it stands for the test's folder
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class SaveFailureTest : public SaveTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed save gives the cause (the caller names the path), leaves the
// older file and everything else in the folder as it was, and leaves no
// temporary file.
TEST_P(SaveFailureTest, FailsCleanly) {
    const FailureCase c = GetParam();
    writeFile(folder_ / "older.png", "older content");
    const std::string path = c.target(folder_.path());
    const std::vector<std::string> before = entries();

    const scn::Status result = scn::savePng(fixture(20, 20, 3), path);

    std::string reason = c.reason;
    if (const std::size_t dir = reason.find("DIR"); dir != std::string::npos) reason.replace(dir, 3, folder_.path());
    EXPECT_EQ(result.message(), reason) << c.what;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readFile(folder_ / "older.png"), "older content");
}

std::string fileAsFolder(const fs::path& dir) { return dir / "older.png" / "pic.png"; }

std::string existingFolder(const fs::path& dir) {
    fs::create_directory(dir / "sub");
    writeFile(dir / "sub" / "inside.txt", "kept");
    return dir / "sub";
}

std::string nameTooLong(const fs::path& dir) { return dir / (std::string(300, 'n') + ".png"); }

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFailureTest,
    ::testing::Values(FailureCase{"a file where a folder must be", fileAsFolder,
                                  "cannot make folder 'DIR/older.png': a file is in the way"},
                      FailureCase{"path is a folder", existingFolder, std::string(scn::kNotARegularFile)},
                      FailureCase{"name too long for the folder", nameTooLong, std::strerror(ENAMETOOLONG)}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(SaveTest, TheDirectoryTargetKeepsItsContents) {
    const fs::path sub = existingFolder(folder_.path());
    EXPECT_FALSE(scn::savePng(Canvas(3, 3, 0), sub).ok());
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(readFile(sub / "inside.txt"), "kept");
}

// A file-size limit makes the writes themselves fail part-way, after the
// temporary file exists: the older picture must survive whole.
TEST_F(SaveTest, AWriteFailingMidwayKeepsTheOlderFile) {
    for (const Canvas& canvas : {smallCanvas(), largeCanvas()}) {  // both encode past 4 KiB
        SCOPED_TRACE(canvas.width());
        expectFailedWriteKeepsOlderFile(canvas);
    }
}

void SaveTest::expectFailedWriteKeepsOlderFile(const Canvas& canvas) {
    const fs::path path = folder_ / "pic.png";
    writeFile(path, "older content");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const scn::Status result = scn::savePng(canvas, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result.message(), std::strerror(EFBIG));
    EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
    EXPECT_EQ(readFile(path), "older content");
}

}  // namespace
