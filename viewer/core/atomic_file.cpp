// A file written beside its target under an unguessable temporary name, then renamed onto it.
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "core/files.h"

namespace scn {
namespace {

constexpr int kTemporaryNameTries = 64;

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
    std::string name(12, ' ');
    for (char& c : name) {
        c = kLetters[bits & 31];
        bits >>= 5;
    }
    return name;
}

}  // namespace

// A name that is taken is tried again with another, kTemporaryNameTries times in all.
Status AtomicFile::create(const std::string& target, std::string_view prefix, mode_t mode) {
    discard();
    const std::string folder = folderOf(target);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        std::string name = folder + "/" + std::string(prefix) + randomName();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            target_ = target;
            temporary_ = std::move(name);
            return {};
        }
        if (errno != EEXIST) return errnoFailure(errno);
    }
    return errnoFailure(EEXIST);
}

Status AtomicFile::write(std::span<const unsigned char> bytes) {
    if (fd_ < 0) return errnoFailure(EBADF);
    return writeAll(fd_, bytes);
}

Status AtomicFile::write(std::string_view bytes) {
    return write(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

Status AtomicFile::commit(Durability durability) {
    if (fd_ < 0) return errnoFailure(EBADF);
    Status status;
    if (durability == Durability::Synced && ::fsync(fd_) != 0) status = errnoFailure(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (status.ok() && closed != 0) status = errnoFailure(errno);
    if (status.ok() && std::rename(temporary_.c_str(), target_.c_str()) != 0) status = errnoFailure(errno);
    if (status.ok()) temporary_.clear();
    discard();
    return status;
}

void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace scn
