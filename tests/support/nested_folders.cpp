#include "support/nested_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hc::test {
namespace {

int openFolder(int at, const char* name) {
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), name);
    return fd;
}

// Removes the files in the open folder `fd` (the deepest holds no folders).
void emptyFolder(int fd) {
    DIR* dir = ::fdopendir(::dup(fd));
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(dir);
}

}  // namespace

NestedFolders::NestedFolders(const std::filesystem::path& base, int levels, std::size_t length) {
    folders_.push_back(openFolder(AT_FDCWD, base.c_str()));
    for (int i = 0; i < levels; ++i) {
        names_.emplace_back(length, static_cast<char>('a' + i % 26));
        if (::mkdirat(folders_.back(), names_.back().c_str(), 0755) != 0) {
            throw std::system_error(errno, std::generic_category(), "mkdirat");
        }
        folders_.push_back(openFolder(folders_.back(), names_.back().c_str()));
    }
}

NestedFolders::~NestedFolders() {
    emptyFolder(folders_.back());
    for (std::size_t i = names_.size(); i > 0; --i) {
        ::close(folders_[i]);
        ::unlinkat(folders_[i - 1], names_[i - 1].c_str(), AT_REMOVEDIR);
    }
    ::close(folders_[0]);
}

std::string NestedFolders::relative() const {
    std::string path;
    for (const std::string& name : names_) path += (path.empty() ? "" : "/") + name;
    return path;
}

bool NestedFolders::holdsFile(const std::string& name) const {
    struct stat info {};
    return ::fstatat(folders_.back(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

}  // namespace hc::test
