// Output folders: a name split into its folder, opened beneath the output folder or anywhere, and its last component.
#include "core/output_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>

#include "beneath_p.h"

namespace scn {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

Status failureFor(int error) {
    if (error == EXDEV) return Status::failure(std::string(kOutsideOutputFolder));
    return errnoFailure(error);
}

// A last component that is no file name: the name ends in a folder.
bool namesAFolder(std::string_view leaf) { return leaf.empty() || leaf == "." || leaf == ".."; }

}  // namespace

Result<OutputFolder> OutputFolder::open(const std::string& path, Confinement confinement, Resolver resolver) {
    const int fd = ::open(path.c_str(), kFolderFlags);
    if (fd < 0) return errnoFailure(errno);
    OutputFolder out(confinement, resolver);
    out.folder_.reset(fd);
    return out;
}

int OutputFolder::folderFd() const { return folder_ ? folder_.get() : AT_FDCWD; }

Result<UniqueFd> OutputFolder::openFolder(const std::string& path) const {
    int fd = -1;
    if (confinement_ == Confinement::Anywhere) {
        fd = ::openat(folderFd(), path.c_str(), kFolderFlags);
    } else {
        if (resolver_ == Resolver::Kernel) fd = openFolderBeneathByKernel(folderFd(), path);
        if (fd < 0 && (resolver_ == Resolver::ComponentWalk || errno == ENOSYS)) {
            fd = openFolderBeneathByWalk(folderFd(), path);
        }
    }
    if (fd < 0) return failureFor(errno);
    return UniqueFd(fd);
}

// The length limit is checked here, once: the walk alone would take a
// longer name than the kernel does.
Result<ResolvedName> OutputFolder::resolve(std::string_view name) const {
    if (name.empty()) return errnoFailure(ENOENT);
    if (name.size() >= PATH_MAX) return errnoFailure(ENAMETOOLONG);
    if (confinement_ == Confinement::Beneath && name.starts_with('/')) return failureFor(EXDEV);
    const std::size_t slash = name.rfind('/');
    const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (namesAFolder(leaf)) {
        if (Result<UniqueFd> folder = openFolder(std::string(name)); !folder.ok()) return std::move(folder).status();
        return Status::failure(std::string(kNotARegularFile));
    }
    std::string parent = ".";
    if (slash == 0) parent = "/";
    if (slash != 0 && slash != std::string_view::npos) parent = name.substr(0, slash);
    Result<UniqueFd> folder = openFolder(parent);
    if (!folder.ok()) return std::move(folder).status();
    return ResolvedName{std::move(folder).value(), std::string(leaf)};
}

}  // namespace scn
