// Files: whole writes, small reads, folder names and whether a descriptor is free.
#include "core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace scn {

// Partial and interrupted transfers are carried on here until whole or failed. Writes report
// failure as a Status holding the errno's text, reads as a plain false. Opening by path ends in
// the descriptor overload, which does the checking and reading; descriptors passed in stay open.
Status errnoFailure(int error) { return Status::failure(std::strerror(error)); }

Status writeAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errnoFailure(errno);
        // Zero sets no errno and makes no progress, so without this the loop could spin forever.
        if (n == 0) return errnoFailure(EIO);
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return {};
}

bool readSmallFile(int fd, const struct stat& info, std::size_t maxBytes, std::string& text) {
    // Checked before the resize, so a refused file leaves text untouched; a later read failure
    // does not.
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > maxBytes) return false;
    text.resize(static_cast<std::size_t>(info.st_size));
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero here means the file shrank since its stat.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readSmallFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && readSmallFile(fd, info, maxBytes, text);
    ::close(fd);
    return ok;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/a" gives "/", not an empty string; "a/b/" gives "a/b".
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The cheapest open there is: a path descriptor of the root, at once closed.
int descriptorShortage() {
    const int fd = ::open("/", O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    return errno == EMFILE || errno == ENFILE ? errno : 0;
}

}  // namespace scn
