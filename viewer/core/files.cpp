// Files beside a target: folder names and temporary files with unguessable names.
#include "core/files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace scn {
namespace {

constexpr int kTemporaryNameTries = 64;

// Twelve letters from 60 bits that no other save is likely to pick. The
// bits come from the kernel's random source; without it (it may refuse
// before it is seeded), from the clock, the process and a count of names
// made, which still differ from one try to the next.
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

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int createTemporaryFile(const std::string& folder, const std::string& prefix, mode_t mode,
                        std::string& name) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        name = folder + "/" + prefix + randomName();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is EEXIST
}

}  // namespace scn
