// End-to-end tests of what a save does at and on the way to its name: links followed, kept or replaced, folders made,
// an ACL kept, a name with a NUL byte refused.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "processes.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/png_reader.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::readFile;
using hc::test::writeFile;

const std::string kOutside = "outside the output folder; --allow-any-path permits it";

bool isPng(const fs::path& path) { return hc::test::readPngFile(path).ok(); }

// A command file `cmds.txt` in the work folder that saves a 2 x 2 canvas
// under each of `names`, and its replay.
class SaveTargets : public Processes {
protected:
    Exit save(const std::vector<std::string>& names, bool anyPath = false, hc::test::ChildOptions options = {}) {
        std::string lines = "initgraph 2 2\n";
        for (const std::string& name : names) lines += "saveimg " + name + "\n";
        writeFile(work_ / "cmds.txt", lines);
        return scnplay(withAnyPath(anyPath, {"cmds.txt"}), std::move(options));
    }
};

// ------------------------------------------------------------ links

// A link with an absolute target that leads beneath the output folder is
// followed like its relative twin; one that leads out is refused as ever.
TEST_F(SaveTargets, AnAbsoluteLinkToAFolderInsideIsFollowedLikeARelativeOne) {
    fs::create_directory(work_ / "pictures");
    fs::create_directory(root_ / "elsewhere");
    fs::create_directory_symlink(work_ / "pictures", work_ / "pics");
    fs::create_directory_symlink("pictures", work_ / "twin");
    fs::create_directory_symlink(root_ / "elsewhere", work_ / "away");
    for (const bool anyPath : {false, true}) {
        SCOPED_TRACE(anyPath ? "with --allow-any-path" : "confined");
        const Exit exit = save({"pics/a.png", "twin/b.png", "pics/../c.png", "away/d.png"}, anyPath);
        EXPECT_EQ(exit.err, anyPath ? ""
                                    : "scnplay: cmds.txt:5: cannot save 'away/d.png': " + kOutside +
                                          "\nscnplay: cmds.txt: 1 bad line\n");
        EXPECT_EQ(exit.code, anyPath ? 0 : 1);
        EXPECT_TRUE(isPng(work_ / "pictures" / "a.png"));
        EXPECT_TRUE(isPng(work_ / "pictures" / "b.png"));
        EXPECT_TRUE(isPng(work_ / "c.png")) << "`..` of where the link led";
        EXPECT_EQ(fs::exists(root_ / "elsewhere" / "d.png"), anyPath);
        fs::remove(root_ / "elsewhere" / "d.png");
    }
}

// A link as the name is replaced only when it leads to a regular file, with
// or without --allow-any-path: what /dev/stdout did to a run as root
// (`saveimg /dev/stdout` made it a regular file) is done here to links of
// the test's own, never to the system's.
TEST_F(SaveTargets, ALinkIsReplacedOnlyWhenItLeadsToARegularFile) {
    writeFile(work_ / "regular", "kept");
    ASSERT_EQ(::mkfifo((work_ / "fifo").c_str(), 0644), 0);
    fs::create_symlink("regular", work_ / "to-regular");
    fs::create_symlink("/dev/null", work_ / "to-null");
    fs::create_symlink("fifo", work_ / "to-fifo");
    fs::create_symlink("gone.png", work_ / "dangling");
    // Descriptor 7 of the viewer is a regular file: what this link names
    // differs from one process to the next, so it is no file to replace.
    fs::create_symlink("/proc/self/fd/7", work_ / "to-own-file");
    hc::test::ChildOptions options;
    const std::string open = (work_ / "regular").string();
    options.beforeExec = [open] {
        const int fd = ::open(open.c_str(), O_RDONLY);
        if (fd >= 0) ::dup2(fd, 7);
    };
    for (const bool anyPath : {false, true}) {
        SCOPED_TRACE(anyPath ? "with --allow-any-path" : "confined");
        const Exit exit = save({"to-null", "to-fifo", "dangling", "to-own-file", "to-regular"}, anyPath, options);
        EXPECT_EQ(exit.code, 1);
        EXPECT_EQ(exit.err,
                  "scnplay: cmds.txt:2: cannot save 'to-null': '/dev/null' is not a regular file\n"
                  "scnplay: cmds.txt:3: cannot save 'to-fifo': 'fifo' is not a regular file\n"
                  "scnplay: cmds.txt:4: cannot save 'dangling': 'gone.png' does not exist: a link is replaced only "
                  "when it leads to a regular file\n"
                  "scnplay: cmds.txt:5: cannot save 'to-own-file': '/proc/self/fd/7' is not a regular file\n"
                  "scnplay: cmds.txt:6: warning: file name 'to-regular' does not end in .png, but the file is written "
                  "as PNG\n"
                  "scnplay: cmds.txt: 4 bad lines, 1 warning\n");
        for (const char* kept : {"to-null", "to-fifo", "dangling", "to-own-file"}) {
            EXPECT_TRUE(fs::is_symlink(work_ / kept)) << kept;
        }
        EXPECT_FALSE(fs::exists(work_ / "gone.png"));
        EXPECT_TRUE(isPng(work_ / "to-regular")) << "the link itself is replaced";
        EXPECT_EQ(readFile(work_ / "regular"), "kept") << "and never followed";
        fs::remove(work_ / "to-regular");
        fs::create_symlink("regular", work_ / "to-regular");
    }
}

// ------------------------------------------------------------ names

TEST_F(SaveTargets, ANameWithANulByteIsRefusedNotCutShort) {
    writeFile(work_ / "notes.txt", "notes");
    const Exit exit = save({std::string("notes.txt\0.png", 14), std::string("a\0.png", 6)});
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.err,
              "scnplay: cmds.txt:2: a NUL byte at column 18, in the file name: no text field may hold one\n"
              "scnplay: cmds.txt:3: a NUL byte at column 10, in the file name: no text field may hold one\n"
              "scnplay: cmds.txt: 2 bad lines\n");
    EXPECT_EQ(readFile(work_ / "notes.txt"), "notes");
    EXPECT_EQ(listing(), (std::vector<std::string>{"cmds.txt", "notes.txt"}));
}

// ------------------------------------------------------------ folders

// The folders a name lacks are made, mode 0777 less the umask, beneath the
// output folder; outside it only with --allow-any-path; and none for a name
// that is refused.
TEST_F(SaveTargets, MissingFoldersAreMadeBeneathTheOutputFolder) {
    fs::create_directory(root_ / "elsewhere");
    fs::create_directory_symlink("../elsewhere", work_ / "out-link");
    hc::test::ChildOptions options;
    options.beforeExec = [] { ::umask(027); };
    for (const bool anyPath : {false, true}) {
        SCOPED_TRACE(anyPath ? "with --allow-any-path" : "confined");
        const Exit exit = save({"frames/f0.png", "frames/f1.png", "a/b/c.png", "out-link/new/x.png", "../up/y.png"},
                               anyPath, options);
        EXPECT_EQ(exit.err, anyPath ? ""
                                    : "scnplay: cmds.txt:5: cannot save 'out-link/new/x.png': " + kOutside +
                                          "\nscnplay: cmds.txt:6: cannot save '../up/y.png': " + kOutside +
                                          "\nscnplay: cmds.txt: 2 bad lines\n");
        for (const char* picture : {"frames/f0.png", "frames/f1.png", "a/b/c.png"}) {
            EXPECT_TRUE(isPng(work_ / picture)) << picture;
        }
        for (const char* folder : {"frames", "a", "a/b"}) {
            EXPECT_EQ(fs::status(work_ / folder).permissions(), fs::perms(0750)) << folder;
        }
        EXPECT_EQ(fs::exists(root_ / "elsewhere" / "new" / "x.png"), anyPath);
        EXPECT_EQ(fs::exists(root_ / "up" / "y.png"), anyPath);
        if (!anyPath) {
            EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
            EXPECT_FALSE(fs::exists(root_ / "up"));
        }
    }
}

// A folder that cannot be made is named, with why; nothing is replaced.
TEST_F(SaveTargets, AFolderThatCannotBeMadeIsNamed) {
    writeFile(work_ / "taken", "a file");
    fs::create_directory_symlink("nowhere", work_ / "gone");
    fs::create_directory(work_ / "a");
    hc::test::ChildOptions options;
    // Root may write anywhere: the viewer runs as nobody then, in folders it may enter.
    if (::geteuid() == 0) {
        fs::permissions(root_.path(), fs::perms(0755));
        fs::permissions(work_, fs::perms(0755));
        options.beforeExec = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        };
    } else {
        fs::permissions(work_ / "a", fs::perms(0555));
    }
    const auto before = snapshot(work_);
    const Exit exit = save({"a/b/c.png", "taken/x.png", "gone/x.png"}, false, options);
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.err,
              "scnplay: cmds.txt:2: cannot save 'a/b/c.png': cannot make folder 'a/b': Permission denied\n"
              "scnplay: cmds.txt:3: cannot save 'taken/x.png': cannot make folder 'taken': a file is in the way\n"
              "scnplay: cmds.txt:4: cannot save 'gone/x.png': cannot make folder 'gone': a dangling link is in the "
              "way\n"
              "scnplay: cmds.txt: 3 bad lines\n");
    fs::remove(work_ / "cmds.txt");
    EXPECT_EQ(snapshot(work_), before);
    EXPECT_EQ(readFile(work_ / "taken"), "a file");
}

// ------------------------------------------------------------ ACLs

// setfacl and getfacl, as the owner of a picture would use them.
Exit aclTool(const std::string& tool, const std::vector<std::string>& args) {
    return hc::test::runProgram("/usr/bin/" + tool, args);
}

// A picture shared with one user by an ACL, its owning group allowed
// nothing, is shared with that user alone once saved again: the ACL is
// kept, rather than the mode, whose group bits are the ACL's mask.
TEST_F(SaveTargets, APictureSavedAgainKeepsItsAcl) {
    ASSERT_EQ(save({"pic.png"}).code, 0);
    const fs::path pic = work_ / "pic.png";
    fs::permissions(pic, fs::perms(0640));
    const Exit set = aclTool("setfacl", {"-m", "u:nobody:r,g::---", pic.string()});
    if (set.code == 127) GTEST_SKIP() << "setfacl is missing: scripts/setup test installs Debian's acl";
    if (set.err.find("Operation not supported") != std::string::npos) {
        GTEST_SKIP() << "this filesystem keeps no ACLs: " << set.err;
    }
    ASSERT_EQ(set.code, 0) << set.err;
    const Exit acl = aclTool("getfacl", {"-c", pic.string()});
    ASSERT_EQ(acl.code, 0) << acl.err;
    ASSERT_NE(acl.out.find("user:nobody:r--"), std::string::npos) << acl.out;
    ASSERT_NE(acl.out.find("group::---"), std::string::npos) << acl.out;

    const Exit exit = save({"pic.png"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(aclTool("getfacl", {"-c", pic.string()}).out, acl.out);
    EXPECT_EQ(fs::status(pic).permissions(), fs::perms(0640));
    EXPECT_EQ(listing(), (std::vector<std::string>{"cmds.txt", "pic.png"}));
}

}  // namespace
