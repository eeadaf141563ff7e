// Files written whole or not at all: what the target holds after each way a write can end, with either kind of
// temporary file.
#include "core/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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
using scn::TemporaryKind;

std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// Every test runs with the unnamed temporary file (O_TMPFILE, as on this
// filesystem) and with the named one that other filesystems get.
class AtomicFileTest : public testing::TestWithParam<TemporaryKind> {
protected:
    scn::Status create(scn::AtomicFile& file, mode_t mode = 0644) {
        return file.create(target_, ".tmp-", mode, GetParam());
    }
    bool named() const { return GetParam() == TemporaryKind::Named; }

    TempFolder folder_{"atomic-file-test"};
    std::string target_ = (folder_ / "target").string();
};

INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFileTest, testing::Values(TemporaryKind::Unnamed, TemporaryKind::Named),
                         [](const auto& info) { return info.param == TemporaryKind::Named ? "Named" : "Unnamed"; });

TEST_P(AtomicFileTest, CommitReplacesTheTargetAndLeavesNothingElse) {
    writeFile(target_, "old");
    scn::AtomicFile file;
    ASSERT_TRUE(create(file).ok());
    ASSERT_TRUE(file.write(std::string_view("new ")).ok());
    EXPECT_EQ(readFile(target_), "old") << "nothing reaches the target before commit";
    ASSERT_TRUE(file.write(std::string_view("bytes")).ok());
    ASSERT_TRUE(file.commit(scn::Durability::Synced).ok());
    EXPECT_EQ(readFile(target_), "new bytes");
    EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
}

TEST_P(AtomicFileTest, AFileNotCommittedIsRemovedAndTheTargetKept) {
    writeFile(target_, "old");
    {
        scn::AtomicFile file;
        ASSERT_TRUE(create(file).ok());
        ASSERT_TRUE(file.write(std::string_view("half")).ok());
        EXPECT_EQ(listing(folder_.path()).size(), named() ? 2u : 1u) << "an unnamed file is seen by no one";
    }
    EXPECT_EQ(readFile(target_), "old");
    EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
}

TEST_P(AtomicFileTest, ANewFileTakesTheModeLessTheUmask) {
    const mode_t old = ::umask(022);
    scn::AtomicFile file;
    ASSERT_TRUE(create(file, 0666).ok());
    ASSERT_TRUE(file.commit(scn::Durability::Unsynced).ok());
    ::umask(old);
    EXPECT_EQ(statOf(target_).st_mode & 0777, 0644u);
}

// The old file's permission bits, owner and group go to the new one; its
// set-user-ID bit does not. Owners other than the process's own need root.
TEST_P(AtomicFileTest, AReplacedFileKeepsItsModeAndOwner) {
    writeFile(target_, "old");
    ASSERT_EQ(::chmod(target_.c_str(), 04640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target_.c_str(), 4321, 4322), 0);
    }
    scn::AtomicFile file;
    ASSERT_TRUE(create(file, 0666).ok());
    ASSERT_TRUE(file.write(std::string_view("new")).ok());
    ASSERT_TRUE(file.commit(scn::Durability::Unsynced).ok());
    const struct stat info = statOf(target_);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, root ? 4321u : ::geteuid());
    if (root) {
        EXPECT_EQ(info.st_gid, 4322u);
    }
    EXPECT_EQ(readFile(target_), "new");
}

TEST_P(AtomicFileTest, ALinkAsTheTargetIsReplacedNotFollowed) {
    const fs::path elsewhere = folder_ / "elsewhere";
    writeFile(elsewhere, "kept");
    fs::create_symlink(elsewhere, target_);
    scn::AtomicFile file;
    ASSERT_TRUE(create(file).ok());
    ASSERT_TRUE(file.write(std::string_view("new")).ok());
    ASSERT_TRUE(file.commit(scn::Durability::Unsynced).ok());
    EXPECT_TRUE(S_ISREG(statOf(target_).st_mode));
    EXPECT_EQ(readFile(target_), "new");
    EXPECT_EQ(readFile(elsewhere), "kept");
}

// A link is replaced only when it leads to a regular file: a link to
// anything else, one that leads nowhere, and one into /proc (whose file is
// each process's own, as /dev/stdout's is) are kept, refused at create when
// there before, and at commit when made during the write.
TEST_P(AtomicFileTest, ALinkIsReplacedOnlyWhenItLeadsToARegularFile) {
    writeFile(folder_ / "regular", "kept");
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0644), 0);
    fs::create_directory(folder_ / "sub");
    const int open = ::open((folder_ / "regular").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(open, 0);
    const std::string ownFile = "/proc/self/fd/" + std::to_string(open);
    const struct {
        std::string target;
        std::string refusal;  // empty: the link is replaced
    } cases[] = {
        {"regular", ""},
        {(folder_ / "regular").string(), ""},
        {"/dev/null", "'/dev/null' is not a regular file"},
        {"fifo", "'fifo' is not a regular file"},
        {"sub", "'sub' is not a regular file"},
        {ownFile, "'" + ownFile + "' is not a regular file"},
        {"gone", "'gone' does not exist: a link is replaced only when it leads to a regular file"},
        {"regular/x", "'regular/x' does not exist: a link is replaced only when it leads to a regular file"},
        {"target", "cannot follow the link to 'target': Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        for (const bool appearsLater : {false, true}) {
            SCOPED_TRACE(c.target + (appearsLater ? ", made during the write" : ", there before"));
            fs::remove(target_);
            if (!appearsLater) fs::create_symlink(c.target, target_);
            scn::AtomicFile file;
            scn::Status status = create(file);
            if (appearsLater) {
                ASSERT_TRUE(status.ok()) << status.message();
                ASSERT_TRUE(file.write(std::string_view("new")).ok());
                fs::create_symlink(c.target, target_);
            }
            if (status.ok()) status = file.commit(scn::Durability::Unsynced);
            EXPECT_EQ(status.message(), c.refusal);
            EXPECT_EQ(fs::symlink_status(target_).type(),
                      c.refusal.empty() ? fs::file_type::regular : fs::file_type::symlink);
            EXPECT_EQ(readFile(folder_ / "regular"), "kept") << "the link was followed";
        }
    }
    ::close(open);
}

// What is no regular file is never replaced: refused at create when it is
// there already, and at commit when it appeared during the write.
TEST_P(AtomicFileTest, WhatIsNoRegularFileIsNeverReplaced) {
    const struct Obstacle {
        const char* what;
        bool needsRoot;
        bool (*make)(const std::string& path);
    } obstacles[] = {
        {"folder", false, [](const std::string& p) { return ::mkdir(p.c_str(), 0755) == 0; }},
        {"FIFO", false, [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        // A node like /dev/null's, made here: never the real one.
        {"device node", true,
         [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    };
    for (const Obstacle& o : obstacles) {
        if (o.needsRoot && ::geteuid() != 0) continue;
        for (const bool appearsLater : {false, true}) {
            SCOPED_TRACE(std::string(o.what) + (appearsLater ? ", appearing during the write" : ", there before"));
            fs::remove(target_);
            if (!appearsLater) {
                ASSERT_TRUE(o.make(target_));
            }
            scn::AtomicFile file;
            const scn::Status made = create(file);
            if (!appearsLater) {
                EXPECT_EQ(made.message(), scn::kNotARegularFile);
            } else {
                ASSERT_TRUE(made.ok()) << made.message();
                ASSERT_TRUE(file.write(std::string_view("new")).ok());
                ASSERT_TRUE(o.make(target_));
                EXPECT_EQ(file.commit(scn::Durability::Unsynced).message(), scn::kNotARegularFile);
            }
            const struct stat info = statOf(target_);
            EXPECT_FALSE(S_ISREG(info.st_mode)) << "left as it was";
            EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
        }
    }
}

TEST_P(AtomicFileTest, FailuresSayWhyAndMakeNothing) {
    scn::AtomicFile file;
    const scn::Status missing = file.create((folder_ / "no-such-folder" / "x").string(), ".tmp-", 0644, GetParam());
    EXPECT_EQ(missing.message(), "No such file or directory");
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write(std::string_view("x")).ok());
    EXPECT_FALSE(file.commit(scn::Durability::Synced).ok());
    writeFile(target_, "a file");
    EXPECT_EQ(file.create(target_ + "/x", ".tmp-", 0644, GetParam()).message(), "Not a directory");
    EXPECT_EQ(listing(folder_.path()), std::vector<std::string>{"target"});
}

// In a child process: a temporary file being written when the signal comes
// is removed, and the child still ends by that signal.
TEST(AtomicFileSignals, ASignalRemovesTheTemporaryFileThenEndsTheProcess) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempFolder folder("atomic-file-test");
        const std::string target = (folder / "target").string();
        writeFile(target, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            scn::AtomicFile file;
            if (!file.create(target, ".tmp-", 0644, TemporaryKind::Named).ok()) ::_exit(3);
            if (!file.write(std::string_view("half")).ok()) ::_exit(4);
            if (::write(ready[1], "r", 1) != 1) ::_exit(5);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not make its file";
        ::close(ready[0]);
        EXPECT_EQ(listing(folder.path()).size(), 2u) << "the temporary file is there before the signal";
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(listing(folder.path()), std::vector<std::string>{"target"});
        EXPECT_EQ(readFile(target), "old");
    }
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

TEST(ReadSmallFile, RefusesAFolderAMissingFileAndAFifoWithoutWaiting) {
    TempFolder folder("small-file-test");
    std::string text;
    EXPECT_FALSE(scn::readSmallFile(folder.path(), 1000, text));
    EXPECT_FALSE(scn::readSmallFile(folder / "missing", 1000, text));
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(scn::readSmallFile(folder / "fifo", 1000, text)) << "and it returned: no writer was waited for";
}

}  // namespace
