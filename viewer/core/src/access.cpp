// A replaced file's access passed on: its access ACL read and copied whole, or a mode that grants no more.
#include "access_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/unique_fd.h"

namespace scn {
namespace {

// The kernel's ACL format (linux/posix_acl_xattr.h), little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;  // tag (16 bits), permissions (16), ID (32)
constexpr std::uint16_t kUserObj = 0x01;
constexpr std::uint16_t kGroupObj = 0x04;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;
// The most a reread is tried when the ACL grows between asking its size and reading it.
constexpr int kReadTries = 4;

std::uint32_t littleEndian(std::span<const unsigned char> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i > 0; --i) value = value << 8 | bytes[i - 1];
    return value;
}

// Filesystems without ACLs answer so.
bool noAcls(int error) { return error == ENODATA || error == ENOTSUP; }

// The access ACL's bytes, or none when the file has none. An O_PATH
// descriptor, which a file of any mode gives, is not one fgetxattr takes:
// the file is read through /proc, or, where /proc is missing, opened for
// reading (which a file the process may not read refuses).
Result<std::optional<std::vector<unsigned char>>> readAccessAcl(int folder, const std::string& leaf) {
    const UniqueFd path(::openat(folder, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!path) return errnoFailure(errno);
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", path.get());
    UniqueFd readable;
    const auto get = [&](void* bytes, std::size_t size) {
        if (!readable) {
            const ssize_t n = ::getxattr(proc, kAccessAclName, bytes, size);
            if (n >= 0 || errno != ENOENT) return n;
            readable.reset(::openat(folder, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            if (!readable) return ssize_t{-1};
        }
        return ::fgetxattr(readable.get(), kAccessAclName, bytes, size);
    };
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0 && noAcls(errno)) return std::optional<std::vector<unsigned char>>();
        if (size < 0) return errnoFailure(errno);
        std::vector<unsigned char> acl(static_cast<std::size_t>(size));
        const ssize_t n = get(acl.data(), acl.size());
        if (n >= 0) {
            acl.resize(static_cast<std::size_t>(n));
            return std::optional(std::move(acl));
        }
        if (errno != ERANGE) return errnoFailure(errno);
    }
    return errnoFailure(ERANGE);
}

}  // namespace

mode_t modeGrantedBy(std::span<const unsigned char> acl, mode_t mode) {
    const mode_t withoutGroup = mode & 0707;
    if (acl.size() < kAclHeader || (acl.size() - kAclHeader) % kAclEntry != 0) return withoutGroup;
    if (littleEndian(acl.first(kAclHeader)) != kAclVersion) return withoutGroup;
    std::optional<mode_t> user, group, other;
    mode_t mask = 07;
    for (std::size_t at = kAclHeader; at < acl.size(); at += kAclEntry) {
        const auto tag = static_cast<std::uint16_t>(littleEndian(acl.subspan(at, 2)));
        const auto perms = static_cast<mode_t>(littleEndian(acl.subspan(at + 2, 2)) & 07);
        if (tag == kUserObj) user = perms;
        if (tag == kGroupObj) group = perms;
        if (tag == kOther) other = perms;
        if (tag == kMask) mask = perms;
    }
    if (!user || !group || !other) return withoutGroup;
    return *user << 6 | (*group & mask) << 3 | *other;
}

// The mode goes on before the ACL, so that a file whose ACL cannot be set
// is left with it; setting the ACL sets the mode it implies.
Status passOnAccess(int to, int folder, const std::string& leaf, mode_t mode) {
    const Result<std::optional<std::vector<unsigned char>>> acl = readAccessAcl(folder, leaf);
    mode_t granted = mode & 0777;
    if (!acl.ok()) granted = modeGrantedBy({}, mode);
    if (acl.ok() && acl->has_value()) granted = modeGrantedBy(**acl, mode);
    if (::fremovexattr(to, kAccessAclName) != 0 && !noAcls(errno)) return errnoFailure(errno);
    if (::fchmod(to, granted) != 0) return errnoFailure(errno);
    if (acl.ok() && acl->has_value()) {
        const std::vector<unsigned char>& bytes = **acl;
        // Left at the narrower mode when refused (a full disk or quota for the attribute).
        [[maybe_unused]] const int set = ::fsetxattr(to, kAccessAclName, bytes.data(), bytes.size(), 0);
    }
    return {};
}

}  // namespace scn
