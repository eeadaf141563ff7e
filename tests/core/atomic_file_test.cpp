// Files written whole or not at all: what the target holds after each way a write can end.
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;
using hc::test::TempFolder;
using hc::test::writeFile;

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public testing::Test {
protected:
    TempFolder folder_{"atomic-file-test"};
    std::string target_ = (folder_ / "target").string();
};

TEST_F(AtomicFileTest, CommitReplacesTheTargetAndLeavesNothingElse) {
    writeFile(target_, "old");
    scn::AtomicFile file;
    ASSERT_TRUE(file.create(target_, ".tmp-", 0644).ok());
    ASSERT_TRUE(file.write(std::string_view("new ")).ok());
    EXPECT_EQ(readFile(target_), "old") << "nothing reaches the target before commit";
    ASSERT_TRUE(file.write(std::string_view("bytes")).ok());
    ASSERT_TRUE(file.commit(scn::Durability::Synced).ok());
    EXPECT_EQ(readFile(target_), "new bytes");
    EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, AFileNotCommittedIsRemovedAndTheTargetKept) {
    writeFile(target_, "old");
    {
        scn::AtomicFile file;
        ASSERT_TRUE(file.create(target_, ".tmp-", 0644).ok());
        ASSERT_TRUE(file.write(std::string_view("half")).ok());
        EXPECT_EQ(listing(folder_.path()).size(), 2u);
    }
    EXPECT_EQ(readFile(target_), "old");
    EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
}

TEST_F(AtomicFileTest, TheTemporaryFileTakesTheModeLessTheUmask) {
    const mode_t old = ::umask(022);
    scn::AtomicFile file;
    ASSERT_TRUE(file.create(target_, ".tmp-", 0666).ok());
    ASSERT_TRUE(file.commit(scn::Durability::Unsynced).ok());
    ::umask(old);
    struct stat info {};
    ASSERT_EQ(::stat(target_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, FailuresSayWhyAndMakeNothing) {
    scn::AtomicFile file;
    const scn::Status missing = file.create((folder_ / "no-such-folder" / "x").string(), ".tmp-", 0644);
    EXPECT_EQ(missing.message(), "No such file or directory");
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write(std::string_view("x")).ok());
    EXPECT_FALSE(file.commit(scn::Durability::Synced).ok());

    // A folder in the target's place: the rename fails, the folder stays.
    fs::create_directory(target_);
    ASSERT_TRUE(file.create(target_, ".tmp-", 0644).ok());
    EXPECT_EQ(file.commit(scn::Durability::Unsynced).message(), "Is a directory");
    EXPECT_TRUE(fs::is_directory(target_));
    EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
}

TEST(WriteAll, ReportsAFullDevice) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const unsigned char bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(scn::writeAll(fd, bytes).message(), "No space left on device");
    ::close(fd);
}

struct SmallFileCase {
    const char* name;
    std::string content;
    std::size_t limit;
    bool read;
};

class ReadSmallFile : public testing::TestWithParam<SmallFileCase> {};

TEST_P(ReadSmallFile, ReadsOnlyRegularFilesWithinTheLimit) {
    TempFolder folder("small-file-test");
    const fs::path path = folder / "f";
    writeFile(path, GetParam().content);
    std::string text = "untouched";
    EXPECT_EQ(scn::readSmallFile(path, GetParam().limit, text), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(text, GetParam().content);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadSmallFile,
                         testing::Values(SmallFileCase{"Empty", "", 10, true},
                                         SmallFileCase{"AtTheLimit", "0123456789", 10, true},
                                         SmallFileCase{"OverTheLimit", "0123456789x", 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadSmallFile, RefusesAFolderAndAMissingFile) {
    TempFolder folder("small-file-test");
    std::string text;
    EXPECT_FALSE(scn::readSmallFile(folder.path(), 1000, text));
    EXPECT_FALSE(scn::readSmallFile(folder / "missing", 1000, text));
}

}  // namespace
