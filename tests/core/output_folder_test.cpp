// Output folders: where each name leads, confined or not, by the kernel's resolution and by the walk older kernels get.
#include "core/output_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "support/files.h"
#include "support/nested_folders.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using scn::Confinement;
using scn::OutputFolder;
using scn::Resolver;

// root/out is the output folder:
//   out/sub/deeper/    folders
//   out/inside -> sub  a link that stays inside
//   out/up -> ..       a link that leads out
//   out/abs -> ABSOLUTE PATH OF out/sub      absolute, and beneath: followed as `inside` is
//   out/abs-out -> ABSOLUTE PATH OF out/..   absolute, leading out
//   out/abs-door -> ABSOLUTE PATH OF root/door/sub, where root/door -> out: beneath, through a link outside
//   out/loop -> loop   a link to itself
//   out/dangling -> gone   a link to nothing
//   out/file.txt       a regular file
//   root/elsewhere/    outside
void buildTree(const fs::path& root) {
    const fs::path out = root / "out";
    fs::create_directories(out / "sub" / "deeper");
    fs::create_directory(root / "elsewhere");
    fs::create_directory_symlink("sub", out / "inside");
    fs::create_directory_symlink("..", out / "up");
    fs::create_directory_symlink(out / "sub", out / "abs");
    fs::create_directory_symlink(out.string() + "/..", out / "abs-out");
    fs::create_directory_symlink("out", root / "door");
    fs::create_directory_symlink(root / "door" / "sub", out / "abs-door");
    fs::create_symlink("loop", out / "loop");
    fs::create_symlink("gone", out / "dangling");
    hc::test::writeFile(out / "file.txt", "");
}

// Every entry under `root`, not following links, by its path.
void addTree(const fs::path& root, const fs::path& folder, std::vector<std::string>& entries) {
    for (const auto& e : fs::directory_iterator(folder)) {
        entries.push_back(e.path().lexically_relative(root));
        if (e.symlink_status().type() == fs::file_type::directory) addTree(root, e.path(), entries);
    }
}

std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> entries;
    addTree(root, root, entries);
    std::sort(entries.begin(), entries.end());
    return entries;
}

class OutputFolderTest : public testing::TestWithParam<Resolver> {
protected:
    void SetUp() override { buildTree(root_.path()); }

    OutputFolder folder(Confinement confinement) const {
        scn::Result<OutputFolder> f = OutputFolder::open(out_, confinement, GetParam());
        EXPECT_TRUE(f.ok());
        return f.ok() ? std::move(f).value() : OutputFolder(confinement, GetParam());
    }

    // Where `name` leads: "FOLDER LEAF", FOLDER relative to root (so
    // "out/sub", or "root" for root itself), or the failure's message.
    std::string outcome(Confinement confinement, const std::string& name,
                        scn::MissingFolders missing = scn::MissingFolders::Fail) const {
        const scn::Result<scn::ResolvedName> where = folder(confinement).resolve(name, missing);
        if (!where.ok()) return where.status().message();
        const fs::path reached = fs::read_symlink("/proc/self/fd/" + std::to_string(where->folder.get()));
        const fs::path relative = fs::relative(reached, fs::canonical(root_.path()));
        return (relative == "." ? std::string("root") : relative.string()) + " " + where->leaf;
    }

    hc::test::TempFolder root_{"output-folder-test"};
    fs::path out_ = root_ / "out";
};

INSTANTIATE_TEST_SUITE_P(Resolvers, OutputFolderTest, testing::Values(Resolver::Kernel, Resolver::ComponentWalk),
                         [](const auto& info) { return info.param == Resolver::Kernel ? "Kernel" : "Walk"; });

const std::string kOutside(scn::kOutsideOutputFolder);
const std::string kFolder(scn::kNotARegularFile);
const std::string kNul = "the name holds a NUL byte (byte 4), where the system would end it";

TEST_P(OutputFolderTest, EachNameLeadsWhereTheRulesSay) {
    const struct {
        std::string name;
        std::string beneath;   // the outcome when confined
        std::string anywhere;  // the outcome with --allow-any-path
    } cases[] = {
        {"pic.png", "out pic.png", "out pic.png"},
        {"sub/pic.png", "out/sub pic.png", "out/sub pic.png"},
        {"sub//deeper/./pic.png", "out/sub/deeper pic.png", "out/sub/deeper pic.png"},
        {"sub/../pic.png", "out pic.png", "out pic.png"},
        {"inside/pic.png", "out/sub pic.png", "out/sub pic.png"},
        {"inside/../pic.png", "out pic.png", "out pic.png"},  // `..` of where the link led
        {"inside/deeper/../../sub/pic.png", "out/sub pic.png", "out/sub pic.png"},
        {"../pic.png", kOutside, "root pic.png"},
        {"sub/../../elsewhere/pic.png", kOutside, "elsewhere pic.png"},
        {"up/pic.png", kOutside, "root pic.png"},
        {"abs/pic.png", "out/sub pic.png", "out/sub pic.png"},
        {"abs/../pic.png", "out pic.png", "out pic.png"},
        {"abs/../../pic.png", kOutside, "root pic.png"},
        {"abs-out/pic.png", kOutside, "root pic.png"},
        {"abs-door/deeper/pic.png", "out/sub/deeper pic.png", "out/sub/deeper pic.png"},
        {"dangling/pic.png", "No such file or directory", "No such file or directory"},
        {(root_ / "elsewhere/pic.png").string(), kOutside, "elsewhere pic.png"},
        {"/", kOutside, kFolder},
        {"loop/pic.png", "Too many levels of symbolic links", "Too many levels of symbolic links"},
        {"missing/pic.png", "No such file or directory", "No such file or directory"},
        {"file.txt/pic.png", "Not a directory", "Not a directory"},
        {"file.txt", "out file.txt", "out file.txt"},
        {"inside", "out inside", "out inside"},  // a link as the last name: replaced, so not resolved
        {"sub/", kFolder, kFolder},
        {".", kFolder, kFolder},
        {"sub/deeper/..", kFolder, kFolder},
        {"..", kOutside, kFolder},
        {"", "No such file or directory", "No such file or directory"},
        {std::string(PATH_MAX, 'a'), "File name too long", "File name too long"},
        {std::string("pic\0.png", 8), kNul, kNul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.name.substr(0, 60) + "'");
        EXPECT_EQ(outcome(Confinement::Beneath, c.name), c.beneath);
        EXPECT_EQ(outcome(Confinement::Anywhere, c.name), c.anywhere);
    }
}

// Missing folders are made where the name leads, beneath the output folder
// unless anywhere is allowed, and only there: for a name refused, or one a
// thing in the way stops, none at all.
TEST_P(OutputFolderTest, MissingFoldersAreMadeWhereTheNameLeadsAndNowhereElse) {
    const std::string inTheWay = "cannot make folder 'file.txt': a file is in the way";
    const struct {
        std::string name;
        std::string beneath;            // the outcome when confined
        std::string anywhere;           // the outcome with --allow-any-path
        std::vector<std::string> made;  // what the outcome that saves has made, relative to root
    } cases[] = {
        {"new/pic.png", "out/new pic.png", "out/new pic.png", {"out/new"}},
        {"a/b//c/pic.png", "out/a/b/c pic.png", "out/a/b/c pic.png", {"out/a", "out/a/b", "out/a/b/c"}},
        {"new/x/../y/pic.png", "out/new/y pic.png", "out/new/y pic.png", {"out/new", "out/new/x", "out/new/y"}},
        {"inside/new/pic.png", "out/sub/new pic.png", "out/sub/new pic.png", {"out/sub/new"}},
        {"abs/new/pic.png", "out/sub/new pic.png", "out/sub/new pic.png", {"out/sub/new"}},
        {"up/new/pic.png", kOutside, "new pic.png", {"new"}},
        {"new/../../pic.png", kOutside, "root pic.png", {"out/new"}},
        {"new/../up/x/pic.png", kOutside, "x pic.png", {"out/new", "x"}},
        {"file.txt/new/pic.png", inTheWay, inTheWay, {}},
        {"new/../file.txt/x/pic.png",
         inTheWay.substr(0, 20) + "new/../file.txt': a file is in the way",
         inTheWay.substr(0, 20) + "new/../file.txt': a file is in the way",
         {}},
        {"dangling/new/pic.png",
         "cannot make folder 'dangling': a dangling link is in the way",
         "cannot make folder 'dangling': a dangling link is in the way",
         {}},
        {"loop/new/pic.png", "Too many levels of symbolic links", "Too many levels of symbolic links", {}},
        {"sub/pic.png", "out/sub pic.png", "out/sub pic.png", {}},
        {"new/", "No such file or directory", "No such file or directory", {}},
    };
    const mode_t umask = ::umask(022);
    for (const auto& c : cases) {
        for (const Confinement confinement : {Confinement::Beneath, Confinement::Anywhere}) {
            const bool anywhere = confinement == Confinement::Anywhere;
            SCOPED_TRACE("'" + c.name + "'" + (anywhere ? ", anywhere" : ""));
            fs::remove_all(root_.path());
            fs::create_directory(root_.path());
            buildTree(root_.path());
            const std::vector<std::string> before = tree(root_.path());
            const std::string& expected = anywhere ? c.anywhere : c.beneath;
            EXPECT_EQ(outcome(confinement, c.name, scn::MissingFolders::Make), expected);
            const std::vector<std::string> after = tree(root_.path());
            std::vector<std::string> made;
            std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
            const bool saves = expected.find(" pic.png") != std::string::npos;
            EXPECT_EQ(made, saves ? c.made : std::vector<std::string>{});
            for (const std::string& folder : made) {
                struct stat info {};
                ASSERT_EQ(::lstat((root_ / folder).c_str(), &info), 0);
                EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
                EXPECT_EQ(info.st_mode & 07777, 0755u) << folder;
            }
        }
    }
    ::umask(umask);
}

// A name of PATH_MAX - 1 bytes is the longest valid one: it saves, although
// a temporary name beside the target would have been longer than that.
TEST_P(OutputFolderTest, TheLongestValidNameSaves) {
    const hc::test::NestedFolders deep(out_, 16, 250);
    const std::string folders = deep.relative() + "/";
    ASSERT_LT(folders.size(), PATH_MAX - 2u);
    const std::string leaf(PATH_MAX - 1 - folders.size(), 'p');
    ASSERT_LE(leaf.size(), static_cast<std::size_t>(NAME_MAX));
    for (const Confinement confinement : {Confinement::Beneath, Confinement::Anywhere}) {
        scn::Result<scn::ResolvedName> where = folder(confinement).resolve(folders + leaf);
        ASSERT_EQ(where.status().message(), "");
        scn::AtomicFile file;
        ASSERT_EQ(file.create(std::move(where).value(), ".tmp-", 0644, scn::TemporaryKind::Named).message(), "");
        ASSERT_TRUE(file.write(std::string_view("picture")).ok());
        EXPECT_EQ(file.commit(scn::Durability::Unsynced).message(), "");
        EXPECT_TRUE(deep.holdsFile(leaf));
        EXPECT_EQ(folder(confinement).resolve(folders + leaf + "p").status().message(), "File name too long");
    }
}

// A process out of file descriptors is what fails, not a folder: the bare
// reason, not "cannot make folder '.'" for a folder that is there.
TEST_P(OutputFolderTest, OutOfDescriptorsNoFolderIsBlamed) {
    const OutputFolder confined = folder(Confinement::Beneath);
    const OutputFolder anywhere = folder(Confinement::Anywhere);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit few = old;
    few.rlim_cur = std::min<rlim_t>(old.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("/", O_PATH | O_CLOEXEC)) >= 0;) held.push_back(fd);
    std::vector<std::string> said;
    for (const char* name : {".", "pic.png", "sub/pic.png", "new/pic.png", "sub/new/pic.png"}) {
        for (const OutputFolder* out : {&confined, &anywhere}) {
            said.push_back(name + std::string(": ") + out->resolve(name, scn::MissingFolders::Make).status().message());
        }
    }
    for (const int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &old);
    for (const std::string& message : said) {
        EXPECT_NE(message.find(": Too many open files"), std::string::npos) << message;
        EXPECT_EQ(message.find("cannot make folder"), std::string::npos) << message;
    }
}

TEST(OutputFolderOpen, NamesWhatIsWrongWithTheFolder) {
    hc::test::TempFolder root("output-folder-test");
    hc::test::writeFile(root / "file", "");
    EXPECT_EQ(OutputFolder::open((root / "missing").string(), Confinement::Beneath).status().message(),
              "No such file or directory");
    EXPECT_EQ(OutputFolder::open((root / "file").string(), Confinement::Beneath).status().message(), "Not a directory");
}

}  // namespace
