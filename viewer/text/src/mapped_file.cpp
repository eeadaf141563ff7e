// Font files mapped into memory: regular files only, opened without blocking.
#include "mapped_file_p.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>

namespace scn {

MappedFile::~MappedFile() {
    if (bytes_ != nullptr) ::munmap(bytes_, size_);
}

// The mapping is what FreeType's own file access does on Linux; done here,
// the file FreeType reads is the one whose type was checked.
bool MappedFile::map(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    void* bytes = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        static_cast<std::uint64_t>(info.st_size) <= std::numeric_limits<std::size_t>::max()) {
        bytes = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (bytes == MAP_FAILED) return false;
    if (bytes_ != nullptr) ::munmap(bytes_, size_);
    bytes_ = bytes;
    size_ = static_cast<std::size_t>(info.st_size);
    return true;
}

}  // namespace scn
