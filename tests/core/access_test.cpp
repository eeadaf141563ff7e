// Access passed on to a replacing file: the mode an ACL grants no more than, and the ACL itself kept across a save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "support/files.h"
#include "support/temp_folder.h"

#include "access_p.h"

namespace {

namespace fs = std::filesystem;
using hc::test::TempFolder;
using hc::test::writeFile;

// The entries' tags, as the kernel's ACL format numbers them.
enum Tag : std::uint16_t { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };

struct Entry {
    Tag tag;
    std::uint16_t perms;
    std::uint32_t id = 0xFFFFFFFF;  // the kernel's "no ID", for all but User and Group
};

void putLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An access ACL as the kernel stores it, written here from its definition.
std::vector<unsigned char> aclBytes(std::initializer_list<Entry> entries, std::uint32_t version = 2) {
    std::vector<unsigned char> bytes;
    putLittleEndian(bytes, version, 4);
    for (const Entry& e : entries) {
        putLittleEndian(bytes, e.tag, 2);
        putLittleEndian(bytes, e.perms, 2);
        putLittleEndian(bytes, e.id, 4);
    }
    return bytes;
}

// user::rw-, user:nobody:r--, group::---, mask::r--, other::---: shared with
// one user, and the mode's group bits (the mask) say r.
const std::vector<unsigned char> kSharedWithNobody =
    aclBytes({{UserObj, 6}, {User, 4, 65534}, {GroupObj, 0}, {Mask, 4}, {Other, 0}});

TEST(ModeGrantedBy, TakesTheOwningGroupsOwnEntryNotTheMask) {
    const struct {
        const char* what;
        std::vector<unsigned char> acl;
        mode_t mode;
        mode_t granted;
    } cases[] = {
        {"shared with one user", kSharedWithNobody, 0640, 0600},
        {"the group's entry wider than the mask", aclBytes({{UserObj, 7}, {GroupObj, 6}, {Mask, 4}, {Other, 1}}), 0741,
         0741},
        {"no mask (three entries)", aclBytes({{UserObj, 6}, {GroupObj, 4}, {Other, 4}}), 0644, 0644},
        {"entries in any order", aclBytes({{Other, 5}, {Mask, 7}, {GroupObj, 1}, {Group, 7, 100}, {UserObj, 7}}), 0775,
         0715},
        {"empty", {}, 0754, 0704},
        {"another version", aclBytes({{UserObj, 6}, {GroupObj, 4}, {Other, 4}}, 1), 0644, 0604},
        {"cut short", std::vector<unsigned char>(kSharedWithNobody.begin(), kSharedWithNobody.end() - 3), 0640, 0600},
        {"no entry for the owning group", aclBytes({{UserObj, 6}, {Mask, 6}, {Other, 4}}), 0664, 0604},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scn::modeGrantedBy(c.acl, c.mode), c.granted);
    }
}

std::vector<unsigned char> accessAcl(const fs::path& path) {
    std::vector<unsigned char> bytes(4096);
    const ssize_t n = ::getxattr(path.c_str(), scn::kAccessAclName, bytes.data(), bytes.size());
    bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return bytes;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

class AccessAcls : public testing::TestWithParam<scn::TemporaryKind> {
protected:
    void SetUp() override {
        writeFile(target_, "old");
        if (::setxattr(target_.c_str(), scn::kAccessAclName, kSharedWithNobody.data(), kSharedWithNobody.size(), 0) !=
            0) {
            GTEST_SKIP() << "this filesystem keeps no ACLs: " << std::strerror(errno);
        }
        ::removexattr(target_.c_str(), scn::kAccessAclName);
    }

    void save() {
        scn::AtomicFile file;
        ASSERT_TRUE(file.create(target_.string(), ".tmp-", 0666, GetParam()).ok());
        ASSERT_TRUE(file.write(std::string_view("new")).ok());
        ASSERT_EQ(file.commit(scn::Durability::Unsynced).message(), "");
    }

    // A default ACL on the folder that a new file takes: user:nobody:rwx.
    void giveTheFolderADefaultAcl() {
        const std::vector<unsigned char> inherited =
            aclBytes({{UserObj, 7}, {User, 7, 65534}, {GroupObj, 7}, {Mask, 7}, {Other, 7}});
        ASSERT_EQ(::setxattr(folder_.path().c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0),
                  0);
    }

    TempFolder folder_{"access-test"};
    fs::path target_ = folder_ / "target";
};

INSTANTIATE_TEST_SUITE_P(Kinds, AccessAcls, testing::Values(scn::TemporaryKind::Unnamed, scn::TemporaryKind::Named),
                         [](const auto& info) {
                             return info.param == scn::TemporaryKind::Named ? "Named" : "Unnamed";
                         });

TEST_P(AccessAcls, AReplacedFileKeepsItsAccessAcl) {
    ASSERT_EQ(::setxattr(target_.c_str(), scn::kAccessAclName, kSharedWithNobody.data(), kSharedWithNobody.size(), 0),
              0);
    ASSERT_EQ(modeOf(target_), 0640u);
    save();
    EXPECT_EQ(hc::test::readFile(target_), "new");
    EXPECT_EQ(accessAcl(target_), kSharedWithNobody);
    EXPECT_EQ(modeOf(target_), 0640u);
}

// A folder's default ACL would hand its named entries to the new file; the
// file it replaces granted them nothing, so neither does the new one.
TEST_P(AccessAcls, AFileWithoutAnAclGetsNoneFromItsFolder) {
    ASSERT_EQ(::chmod(target_.c_str(), 0600), 0);
    giveTheFolderADefaultAcl();
    save();
    EXPECT_EQ(accessAcl(target_), std::vector<unsigned char>{});
    EXPECT_EQ(modeOf(target_), 0600u);
}

// A new file, replacing nothing, takes the folder's default ACL as any new file does.
TEST_P(AccessAcls, ANewFileTakesItsFoldersDefaultAcl) {
    fs::remove(target_);
    giveTheFolderADefaultAcl();
    save();
    EXPECT_FALSE(accessAcl(target_).empty());
}

}  // namespace
