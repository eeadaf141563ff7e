// Output folders: a name split into its folder, opened beneath the output folder or anywhere, and its last component.
#include "core/output_folder.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>

#include "beneath_p.h"

namespace scn {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// The most of a name a message quotes.
constexpr std::size_t kQuoted = 200;

Status failureFor(int error) {
    if (error == EXDEV) return Status::failure(std::string(kOutsideOutputFolder));
    return errnoFailure(error);
}

// The process ran out of what every open needs: no folder is at fault.
bool outOfResources(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

// What a walk that failed says: with MissingFolders::Make, which folder of
// the name it could not have, and why; else the bare reason, as ever.
Status failureOf(const FolderWalk& walk, std::string_view path, MissingFolders missing) {
    if (missing == MissingFolders::Fail || walk.error == EXDEV || walk.error == ELOOP || walk.error == ENAMETOOLONG ||
        outOfResources(walk.error)) {
        return failureFor(walk.error);
    }
    const std::string_view folder = path.substr(0, walk.prefix);
    std::string message = "cannot make folder '" + std::string(folder.substr(0, kQuoted));
    message += folder.size() > kQuoted ? "...': " : "': ";
    switch (walk.fault) {
    case FolderFault::InTheWay: return Status::failure(message + "a file is in the way");
    case FolderFault::Dangling: return Status::failure(message + "a dangling link is in the way");
    case FolderFault::Open:
    case FolderFault::Make: break;
    }
    return Status::failure(message + errnoFailure(walk.error).message());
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

// One open does for nearly every name: its folder is there, and no link on
// the way has an absolute target. Only when that fails does the walk run,
// which follows such links, makes what is missing and names what is at
// fault; where the kernel confines, the folder the walk found is opened
// again by the kernel, so that it is beneath the output folder even if a
// folder on the way was moved out meanwhile.
Result<UniqueFd> OutputFolder::openFolder(std::string_view path, MissingFolders missing) const {
    const bool confined = confinement_ == Confinement::Beneath;
    const std::string whole(path);
    bool kernelConfines = confined && resolver_ == Resolver::Kernel;
    int fd = -1;
    if (!confined) fd = ::openat(folderFd(), whole.c_str(), kFolderFlags);
    if (kernelConfines) {
        fd = openFolderBeneathByKernel(folderFd(), whole);
        kernelConfines = fd >= 0 || errno != ENOSYS;
    }
    if (fd >= 0) return UniqueFd(fd);
    FolderWalk walk = walkToFolder(folderFd(), path, confined, missing);
    if (walk.error != 0) return failureOf(walk, path, missing);
    if (!kernelConfines) return std::move(walk.folder);
    fd = openFolderBeneathByKernel(folderFd(), walk.canonical.empty() ? "." : walk.canonical);
    if (fd < 0) return failureFor(errno);
    return UniqueFd(fd);
}

// The length limit is checked here, once: the walk alone would take a
// longer name than the kernel does.
Result<ResolvedName> OutputFolder::resolve(std::string_view name, MissingFolders missing) const {
    if (name.empty()) return errnoFailure(ENOENT);
    if (name.size() >= PATH_MAX) return errnoFailure(ENAMETOOLONG);
    if (const std::size_t nul = name.find('\0'); nul != std::string_view::npos) {
        return Status::failure("the name holds a NUL byte (byte " + std::to_string(nul + 1) +
                               "), where the system would end it");
    }
    if (confinement_ == Confinement::Beneath && name.starts_with('/')) return failureFor(EXDEV);
    const std::size_t slash = name.rfind('/');
    const std::string_view leaf = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (namesAFolder(leaf)) {
        if (Result<UniqueFd> folder = openFolder(name, MissingFolders::Fail); !folder.ok()) {
            return std::move(folder).status();
        }
        return Status::failure(std::string(kNotARegularFile));
    }
    std::string_view parent = ".";
    if (slash == 0) parent = "/";
    if (slash != 0 && slash != std::string_view::npos) parent = name.substr(0, slash);
    Result<UniqueFd> folder = openFolder(parent, missing);
    if (!folder.ok()) return std::move(folder).status();
    return ResolvedName{std::move(folder).value(), std::string(leaf)};
}

}  // namespace scn
