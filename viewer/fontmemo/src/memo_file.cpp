// The memo's file: trusted as OpenSSH trusts a user's files (their own, writable by no one else), and replaced whole.
#include "memo_file_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "core/atomic_file.h"
#include "core/files.h"
#include "core/unique_fd.h"

namespace scn {
namespace {

bool ownedAndPrivate(const struct stat& info) {
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string leafOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The memo's own folder, private to the user (the memo says which fonts
// they use), made only inside a folder that is already theirs: never a
// home, a cache folder or anything above, and never in another user's,
// as root with that user's HOME would.
void makeOwnFolder(const std::string& folder) {
    const UniqueFd above(::open(folderOf(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!above || ::fstat(above.get(), &info) != 0 || info.st_uid != ::geteuid()) return;
    ::mkdirat(above.get(), leafOf(folder).c_str(), 0700);
}

// The folder, opened into `out` when it is Trusted. Everything after is
// done through this descriptor, so a folder swapped in later is not used.
MemoFileState openFolder(const std::string& folder, UniqueFd& out) {
    UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return errno == ENOENT ? MemoFileState::Missing : MemoFileState::Untrusted;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !ownedAndPrivate(info)) return MemoFileState::Untrusted;
    out = std::move(fd);
    return MemoFileState::Trusted;
}

}  // namespace

MemoFileState readMemoFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    text.clear();
    UniqueFd folder;
    if (const MemoFileState state = openFolder(folderOf(path), folder); state != MemoFileState::Trusted) return state;
    const UniqueFd fd(::openat(folder.get(), leafOf(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return errno == ENOENT ? MemoFileState::Missing : MemoFileState::Untrusted;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !ownedAndPrivate(info)) {
        return MemoFileState::Untrusted;
    }
    if (!readSmallFile(fd.get(), info, maxBytes, text)) text.clear();
    return MemoFileState::Trusted;
}

void writeMemoFile(const std::string& path, std::string_view text) {
    const std::string folderPath = folderOf(path);
    ResolvedName where;
    MemoFileState folder = openFolder(folderPath, where.folder);
    if (folder == MemoFileState::Missing) {
        makeOwnFolder(folderPath);
        folder = openFolder(folderPath, where.folder);
    }
    if (folder != MemoFileState::Trusted) return;
    where.leaf = leafOf(path);
    AtomicFile file;
    if (!file.create(std::move(where), ".font-memo-", 0600).ok() || !file.write(text).ok()) return;
    [[maybe_unused]] const Status ignored = file.commit(Durability::Unsynced);
}

}  // namespace scn
