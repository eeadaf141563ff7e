// A file written beside its target, unnamed or under an unguessable temporary name, then moved onto it.
#include "core/atomic_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/files.h"

#include "access_p.h"
#include "signal_cleanup_p.h"

namespace scn {
namespace {

constexpr int kTemporaryNameTries = 64;
constexpr std::size_t kRandomLetters = 12;
// The guard against signals keeps names of fewer than 64 bytes.
constexpr std::size_t kMaxPrefix = 40;

// Twelve letters from 60 bits that no other save is likely to pick. The
// bits come from the kernel's random source; without it (it may refuse
// before it is seeded), from the clock, the process and a count of names
// made, which still differ from one try to the next. The name is short and
// fixed in length, so it fits the folder's name limit however long the
// target's is.
std::string randomName() {
    static std::atomic<std::uint64_t> made{0};
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        bits = static_cast<std::uint64_t>(now) ^ static_cast<std::uint64_t>(::getpid()) << 40;
    }
    bits ^= made.fetch_add(1) * 0x9E3779B97F4A7C15u;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz234567";  // 32: five bits each
    std::string name(kRandomLetters, ' ');
    for (char& c : name) {
        c = kLetters[bits & 31];
        bits >>= 5;
    }
    return name;
}

// An unnamed file is given a name through /proc/self/fd, which any process
// may do with a file it opened; without /proc only a privileged one could
// (AT_EMPTY_PATH), so the named temporary file is used instead.
bool canLinkUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

int linkByDescriptor(int fd, int folder, const std::string& name) {
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, path, folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Errors of an O_TMPFILE open that mean the filesystem (or, EISDIR, the
// kernel) has no unnamed files.
bool lacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// A link's target as a message quotes it, in part when it is long.
std::string quotedTarget(std::string_view target) {
    constexpr std::size_t kShown = 200;
    std::string quoted = "'";
    quoted += target.substr(0, kShown);
    if (target.size() > kShown) quoted += "...";
    return quoted + "'";
}

// Whether `target`, the link's own target, is a file of /proc, such as the
// /proc/self/fd/1 that /dev/stdout leads to: what it names differs from one
// process to the next, so it is no one file that a picture could take the
// place of, whatever it is for this process.
bool isProcessFile(int folder, const std::string& target) {
    const int fd = ::openat(folder, target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct statfs filesystem {};
    const bool onProc = ::fstatfs(fd, &filesystem) == 0 && filesystem.f_type == PROC_SUPER_MAGIC;
    ::close(fd);
    return onProc;
}

// A symbolic link at the name is replaced by the picture, never followed,
// but only when it leads to a regular file: a link to a device, a FIFO or a
// folder (/dev/stdout, with --allow-any-path) is left alone, and so is one
// that leads nowhere or cannot be followed, whose target is not known to be
// a regular file (a link to a disk not mounted now).
Status checkLinkTarget(int folder, const std::string& leaf) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, leaf.c_str(), buffer, sizeof buffer);
    if (n < 0) return errnoFailure(errno);
    const std::string target(buffer, static_cast<std::size_t>(n));
    struct stat followed {};
    if (::fstatat(folder, leaf.c_str(), &followed, 0) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return Status::failure(quotedTarget(target) +
                                   " does not exist: a link is replaced only when it leads to a regular file");
        }
        return Status::failure("cannot follow the link to " + quotedTarget(target) + ": " + std::strerror(errno));
    }
    if (!S_ISREG(followed.st_mode) || isProcessFile(folder, target)) {
        return Status::failure(quotedTarget(target) + " is not a regular file");
    }
    return {};
}

// What is at `leaf` now: nothing (no stat), or something a save may replace,
// a regular file or a symbolic link to one, as its stat describes it. Fails
// with kNotARegularFile for anything else, and checkLinkTarget's reasons.
Result<std::optional<struct stat>> inspectTarget(int folder, const std::string& leaf) {
    struct stat info {};
    if (::fstatat(folder, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::optional<struct stat>();
        return errnoFailure(errno);
    }
    if (S_ISLNK(info.st_mode)) {
        if (Status link = checkLinkTarget(folder, leaf); !link.ok()) return link;
    } else if (!S_ISREG(info.st_mode)) {
        return Status::failure(std::string(kNotARegularFile));
    }
    return std::optional<struct stat>(info);
}

}  // namespace

Status AtomicFile::create(ResolvedName where, std::string_view prefix, mode_t mode, TemporaryKind kind) {
    discard();
    if (prefix.size() > kMaxPrefix) return errnoFailure(ENAMETOOLONG);
    if (auto target = inspectTarget(where.folder.get(), where.leaf); !target.ok()) return std::move(target).status();
    folder_ = std::move(where.folder);
    leaf_ = std::move(where.leaf);
    prefix_ = prefix;
    if (kind == TemporaryKind::Unnamed && canLinkUnnamedFiles()) {
        const int fd = ::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_.reset(fd);
            return {};
        }
        if (!lacksUnnamedFiles(errno)) {
            const Status failed = errnoFailure(errno);
            discard();
            return failed;
        }
    }
    Status made = makeNamed(mode);
    if (!made.ok()) discard();
    return made;
}

Status AtomicFile::create(const OutputFolder& folder, std::string_view name, std::string_view prefix, mode_t mode,
                          TemporaryKind kind) {
    discard();
    Result<ResolvedName> where = folder.resolve(name, MissingFolders::Make);
    if (!where.ok()) return std::move(where).status();
    return create(std::move(where).value(), prefix, mode, kind);
}

Status AtomicFile::create(const std::string& target, std::string_view prefix, mode_t mode, TemporaryKind kind) {
    discard();
    Result<ResolvedName> where = OutputFolder(Confinement::Anywhere).resolve(target);
    if (!where.ok()) return std::move(where).status();
    return create(std::move(where).value(), prefix, mode, kind);
}

// A name that is taken is tried again with another, kTemporaryNameTries times in all.
Status AtomicFile::makeNamed(mode_t mode) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        std::string name = prefix_ + randomName();
        const int fd = ::openat(folder_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_.reset(fd);
            temporary_ = std::move(name);
            ticket_ = guardTemporaryName(folder_.get(), temporary_);
            return {};
        }
        if (errno != EEXIST) return errnoFailure(errno);
    }
    return errnoFailure(EEXIST);
}

Status AtomicFile::write(std::span<const unsigned char> bytes) {
    if (!fd_) return errnoFailure(EBADF);
    return writeAll(fd_.get(), bytes);
}

Status AtomicFile::write(std::string_view bytes) {
    return write(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

// The new file takes the old one's access (its mode bits, without
// set-user-ID and the like, which the kernel drops from a file that is
// written anyway, and its access ACL: access_p.h) and, where the process may
// give them, its owner and group.
Result<bool> AtomicFile::takeOverTarget() {
    Result<std::optional<struct stat>> target = inspectTarget(folder_.get(), leaf_);
    if (!target.ok()) return std::move(target).status();
    const std::optional<struct stat>& info = *target;
    if (!info || !S_ISREG(info->st_mode)) return info.has_value();
    if (::fchown(fd_.get(), info->st_uid, info->st_gid) != 0 && errno != EPERM) return errnoFailure(errno);
    if (Status access = passOnAccess(fd_.get(), folder_.get(), leaf_, info->st_mode); !access.ok()) return access;
    return true;
}

// Straight onto the target's name when asked (there was no target: nothing
// then is ever left under a temporary name), else under a temporary name,
// guarded against signals until replaceTarget renames it.
Status AtomicFile::linkUnnamed(bool ontoTarget) {
    if (ontoTarget) {
        if (linkByDescriptor(fd_.get(), folder_.get(), leaf_) == 0) return {};
        if (errno != EEXIST) return errnoFailure(errno);  // else a target appeared meanwhile
    }
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        std::string name = prefix_ + randomName();
        if (linkByDescriptor(fd_.get(), folder_.get(), name) == 0) {
            temporary_ = std::move(name);
            ticket_ = guardTemporaryName(folder_.get(), temporary_);
            return {};
        }
        if (errno != EEXIST) return errnoFailure(errno);
    }
    return errnoFailure(EEXIST);
}

// The target is looked at once more right before the rename, so that a node
// put there during the write is still not replaced.
Status AtomicFile::replaceTarget() {
    if (auto target = inspectTarget(folder_.get(), leaf_); !target.ok()) return std::move(target).status();
    if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), leaf_.c_str()) != 0) return errnoFailure(errno);
    forgetName();
    return {};
}

// An unnamed file linked onto the target's name is in place once linked;
// its close can then fail only where a close reports late write errors
// (NFS), and a synced file has had those reported already.
Status AtomicFile::commit(Durability durability) {
    if (!fd_) return errnoFailure(EBADF);
    const bool unnamed = temporary_.empty();
    Result<bool> targetExists = takeOverTarget();
    Status status = targetExists.status();
    if (status.ok() && durability == Durability::Synced && ::fsync(fd_.get()) != 0) status = errnoFailure(errno);
    if (status.ok() && unnamed) status = linkUnnamed(!*targetExists);
    const int closed = ::close(fd_.release());
    if (status.ok() && closed != 0) status = errnoFailure(errno);
    if (status.ok() && !temporary_.empty()) status = replaceTarget();
    discard();
    return status;
}

void AtomicFile::forgetName() {
    releaseTemporaryName(ticket_);
    ticket_ = -1;
    temporary_.clear();
}

// The name goes before its guard, so that a signal in between still finds it.
void AtomicFile::discard() {
    fd_.reset();
    if (!temporary_.empty()) ::unlinkat(folder_.get(), temporary_.c_str(), 0);
    forgetName();
    folder_.reset();
    leaf_.clear();
}

}  // namespace scn
