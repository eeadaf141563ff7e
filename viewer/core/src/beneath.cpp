// Folders opened beneath another: openat2's RESOLVE_BENEATH, and the walk that does its work on older kernels.
#include "beneath_p.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <vector>

#include "core/unique_fd.h"

namespace scn {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// The kernel's own limit on the links one lookup follows.
constexpr int kMaxLinks = 40;
// openat2 answers EAGAIN when a rename elsewhere raced with a `..`; it is
// asked again, this many times at most.
constexpr int kKernelTries = 8;

// Set once openat2 turns out to be missing, so that each later save walks
// at once. Seccomp filters of older container runtimes answer a call they do
// not know with EPERM rather than ENOSYS: an O_PATH open has no other cause
// for EPERM, so that counts as missing too.
std::atomic<bool> kernelLacksOpenat2{false};

// The components of `path` pushed onto `pending` so that the first comes off
// it first; empty components (from "//" or a trailing '/') and "." are left out.
void pushComponents(std::string_view path, std::vector<std::string>& pending) {
    std::vector<std::string> inOrder;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") inOrder.emplace_back(part);
        start = slash + 1;
    }
    pending.insert(pending.end(), inOrder.rbegin(), inOrder.rend());
}

// The target of the symbolic link `name` in `folder`, or false when `name`
// is no link.
bool linkTarget(int folder, const std::string& name, std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
    if (n < 0 || n == static_cast<ssize_t>(sizeof buffer)) return false;
    target.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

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

// Only the folder reached so far is held open, and its depth below `root`
// counted: each component opened goes one deeper, each `..` (the folder's
// real parent, as openat gives it) one up, and a `..` at depth 0 would leave.
int openFolderBeneathByWalk(int root, std::string_view path) {
    if (path.starts_with('/')) return failWith(EXDEV);
    UniqueFd here;
    const auto current = [&] { return here ? here.get() : root; };
    std::size_t depth = 0;
    int links = 0;
    std::vector<std::string> pending;
    pushComponents(path, pending);
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name == ".." && depth == 0) return failWith(EXDEV);
        const int next = ::openat(current(), name.c_str(), kFolderFlags | O_NOFOLLOW);
        if (next >= 0) {
            here.reset(next);
            depth = name == ".." ? depth - 1 : depth + 1;
            continue;
        }
        const int error = errno;
        std::string target;
        if ((error != ENOTDIR && error != ELOOP) || !linkTarget(current(), name, target)) return failWith(error);
        if (++links > kMaxLinks) return failWith(ELOOP);
        if (target.starts_with('/')) return failWith(EXDEV);
        pushComponents(target, pending);
    }
    return here ? here.release() : ::openat(root, ".", kFolderFlags);
}

}  // namespace scn
