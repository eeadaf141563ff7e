// Output folders: where each name leads, confined or not, by the kernel's resolution and by the walk older kernels get.
#include "core/output_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <string>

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
//   out/abs -> ABSOLUTE PATH OF out/sub   absolute, so refused even though it points inside
//   out/loop -> loop   a link to itself
//   out/file.txt       a regular file
//   root/elsewhere/    outside
class OutputFolderTest : public testing::TestWithParam<Resolver> {
protected:
    void SetUp() override {
        fs::create_directories(out_ / "sub" / "deeper");
        fs::create_directory(root_ / "elsewhere");
        fs::create_directory_symlink("sub", out_ / "inside");
        fs::create_directory_symlink("..", out_ / "up");
        fs::create_directory_symlink(out_ / "sub", out_ / "abs");
        fs::create_symlink("loop", out_ / "loop");
        hc::test::writeFile(out_ / "file.txt", "");
    }

    OutputFolder folder(Confinement confinement) const {
        scn::Result<OutputFolder> f = OutputFolder::open(out_, confinement, GetParam());
        EXPECT_TRUE(f.ok());
        return f.ok() ? std::move(f).value() : OutputFolder(confinement, GetParam());
    }

    // Where `name` leads: "FOLDER LEAF", FOLDER relative to root (so "out/sub"),
    // or the failure's message.
    std::string outcome(Confinement confinement, const std::string& name) const {
        const scn::Result<scn::ResolvedName> where = folder(confinement).resolve(name);
        if (!where.ok()) return where.status().message();
        struct stat got {};
        EXPECT_EQ(::fstat(where->folder.get(), &got), 0);
        for (const char* candidate : {"", "out", "out/sub", "out/sub/deeper", "elsewhere"}) {
            struct stat info {};
            const fs::path path = root_ / candidate;
            if (::stat(path.c_str(), &info) == 0 && info.st_ino == got.st_ino && info.st_dev == got.st_dev) {
                return std::string(*candidate ? candidate : "root") + " " + where->leaf;
            }
        }
        return "an unexpected folder";
    }

    hc::test::TempFolder root_{"output-folder-test"};
    fs::path out_ = root_ / "out";
};

INSTANTIATE_TEST_SUITE_P(Resolvers, OutputFolderTest, testing::Values(Resolver::Kernel, Resolver::ComponentWalk),
                         [](const auto& info) { return info.param == Resolver::Kernel ? "Kernel" : "Walk"; });

const std::string kOutside(scn::kOutsideOutputFolder);
const std::string kFolder(scn::kNotARegularFile);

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
        {"abs/pic.png", kOutside, "out/sub pic.png"},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.name.substr(0, 60) + "'");
        EXPECT_EQ(outcome(Confinement::Beneath, c.name), c.beneath);
        EXPECT_EQ(outcome(Confinement::Anywhere, c.name), c.anywhere);
    }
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

TEST(OutputFolderOpen, NamesWhatIsWrongWithTheFolder) {
    hc::test::TempFolder root("output-folder-test");
    hc::test::writeFile(root / "file", "");
    EXPECT_EQ(OutputFolder::open((root / "missing").string(), Confinement::Beneath).status().message(),
              "No such file or directory");
    EXPECT_EQ(OutputFolder::open((root / "file").string(), Confinement::Beneath).status().message(), "Not a directory");
}

}  // namespace
