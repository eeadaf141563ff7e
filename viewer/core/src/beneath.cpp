// Folders opened beneath another by the kernel: openat2's RESOLVE_BENEATH, where the kernel has it.
#include "beneath_p.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

#include <atomic>
#include <cerrno>

namespace scn {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// openat2 answers EAGAIN when a rename elsewhere raced with a `..`; it is
// asked again, this many times at most.
constexpr int kKernelTries = 8;

// Set once openat2 turns out to be missing, so that each later save walks
// at once. Seccomp filters of older container runtimes answer a call they do
// not know with EPERM rather than ENOSYS: an O_PATH open has no other cause
// for EPERM, so that counts as missing too.
std::atomic<bool> kernelLacksOpenat2{false};

int failWith(int error) {
    errno = error;
    return -1;
}

}  // namespace

int openFolderBeneathByKernel(int root, const std::string& path) {
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
    if (!kernelLacksOpenat2.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = kFolderFlags;
        how.resolve = RESOLVE_BENEATH;
        for (int attempt = 0; attempt < kKernelTries; ++attempt) {
            const long fd = ::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how);
            if (fd >= 0) return static_cast<int>(fd);
            if (errno == EAGAIN || errno == EINTR) continue;
            if (errno != ENOSYS && errno != EPERM) return -1;
            kernelLacksOpenat2.store(true, std::memory_order_relaxed);
            break;
        }
        if (!kernelLacksOpenat2.load(std::memory_order_relaxed)) return -1;  // EAGAIN each time
    }
#else
    (void)root;
    (void)path;
#endif
    return failWith(ENOSYS);
}

}  // namespace scn
