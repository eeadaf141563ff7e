// Where scnplay keeps its font memo, as a process: only its own folder, made inside a cache folder of the user's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "processes.h"
#include "support/child_process.h"
#include "support/files.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::writeFile;

// A user ID no account of the test machine is likely to have.
constexpr uid_t kOtherUser = 4321;

struct MemoFolderCase {
    const char* name;
    bool needsRoot;
    const char* home;                    // beneath the test's folder; HOME as given
    const char* cacheHome;               // beneath the test's folder; null: XDG_CACHE_HOME empty
    std::vector<const char*> made;       // folders made before the run, in order
    std::vector<const char*> othersOwn;  // of those, what belongs to another user
    const char* memo;                    // where the memo must be; null: nowhere
};

class MemoFolders : public Processes, public testing::WithParamInterface<MemoFolderCase> {};

[[maybe_unused]] void PrintTo(const MemoFolderCase& c, std::ostream* os) { *os << c.name; }

// Every path beneath `folder`, relative to it, folders and files alike.
std::vector<std::string> everythingIn(const fs::path& folder) {
    std::vector<std::string> paths;
    if (!fs::exists(folder)) return paths;
    for (const auto& e : fs::recursive_directory_iterator(folder)) paths.push_back(fs::relative(e.path(), folder));
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Whatever the case, the run draws and saves as any run does, and says
// nothing about the memo; the only thing it may add outside the working
// folder is the memo and its folder, where the case says.
TEST_P(MemoFolders, TheMemoIsKeptOnlyInItsOwnFolderInAUsersCacheFolder) {
    const MemoFolderCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root, to give a folder to another user";
    const fs::path place = root_ / "place";
    fs::create_directory(place);
    for (const char* folder : c.made) fs::create_directory(place / folder);
    for (const char* folder : c.othersOwn) ASSERT_EQ(::chown((place / folder).c_str(), kOtherUser, kOtherUser), 0);
    const std::vector<std::string> before = everythingIn(place);

    writeFile(work_ / "t.txt", "initgraph 40 20\nsetfont 12 0 DejaVu Sans\nouttextxy 1 1 a\nsaveimg a.png\n");
    hc::test::ChildOptions options;
    options.env = {"HOME=" + (place / c.home).string(),
                   "XDG_CACHE_HOME=" + (c.cacheHome != nullptr ? (place / c.cacheHome).string() : "")};
    const Exit exit = scnplay({"t.txt"}, options);
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.err, "");
    EXPECT_TRUE(fs::is_regular_file(work_ / "a.png"));

    std::vector<std::string> expected = before;
    if (c.memo != nullptr) {
        const fs::path memo = place / c.memo;
        ASSERT_TRUE(fs::is_regular_file(memo)) << memo;
        EXPECT_EQ(fs::status(memo).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::status(memo.parent_path()).permissions(), fs::perms::owner_all);
        expected.push_back(fs::relative(memo.parent_path(), place));
        expected.push_back(c.memo);
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(everythingIn(place), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoFolders,
    testing::Values(
        MemoFolderCase{"HomeThatIsMissing", false, "home", nullptr, {}, {}, nullptr},
        MemoFolderCase{"HomeWithoutACacheFolder", false, "home", nullptr, {"home"}, {}, nullptr},
        MemoFolderCase{"HomeWithACacheFolder",
                       false,
                       "home",
                       nullptr,
                       {"home", "home/.cache"},
                       {},
                       "home/.cache/scnplay/font-memo"},
        MemoFolderCase{"CacheHomeThatIsMissing", false, "home", "cache", {"home", "home/.cache"}, {}, nullptr},
        MemoFolderCase{"CacheHome", false, "home", "cache", {"cache"}, {}, "cache/scnplay/font-memo"},
        MemoFolderCase{
            "AnotherUsersHome", true, "home", nullptr, {"home", "home/.cache"}, {"home/.cache", "home"}, nullptr},
        MemoFolderCase{"AnotherUsersCacheFolderInOwnHome",
                       true,
                       "home",
                       nullptr,
                       {"home", "home/.cache"},
                       {"home/.cache"},
                       nullptr},
        MemoFolderCase{"AnotherUsersCacheHome", true, "home", "cache", {"cache"}, {"cache"}, nullptr}),
    [](const testing::TestParamInfo<MemoFolderCase>& info) { return std::string(info.param.name); });

// Run as root with another user's HOME, scnplay leaves that user's own memo
// alone too: it is neither read nor replaced.
TEST_F(Processes, AnotherUsersMemoIsLeftAsItIs) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a folder to another user";
    const fs::path home = root_ / "home";
    fs::create_directories(home / ".cache/scnplay");
    writeFile(home / ".cache/scnplay/font-memo", "theirs\n");
    for (const fs::path& p : {home / ".cache/scnplay/font-memo", home / ".cache/scnplay", home / ".cache", home}) {
        ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
    }
    writeFile(work_ / "t.txt", "initgraph 40 20\nsetfont 12 0 DejaVu Sans\nouttextxy 1 1 a\nsaveimg a.png\n");
    hc::test::ChildOptions options;
    options.env = {"HOME=" + home.string(), "XDG_CACHE_HOME="};
    const Exit exit = scnplay({"t.txt"}, options);
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(hc::test::readFile(home / ".cache/scnplay/font-memo"), "theirs\n");
    EXPECT_EQ(everythingIn(home / ".cache"), (std::vector<std::string>{"scnplay", "scnplay/font-memo"}));
}

}  // namespace
