// The frames' store: memory first, then an unnamed temporary file written and read at offsets.
#include "frame_store_p.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace scn::pngout {
namespace {

// Whether open() refused O_TMPFILE because the filesystem (or the kernel)
// has no such files, rather than for a reason a named file would share.
bool noUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

Result<UniqueFd> openNamedThenUnlink(const std::string& folder) {
    // mkostemp() overwrites the six X's in place, so this string has to be writable, and
    // afterwards holds the path to unlink.
    std::string name = folder + "/.scnplay-frames-XXXXXX";
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));  // 0600, O_EXCL
    if (!fd) return Status::failure(folder + ": " + std::strerror(errno));
    ::unlink(name.c_str());
    return fd;
}

Status failedToKeep(int error) {
    return Status::failure(std::string("cannot keep the frames: ") + std::strerror(error));
}

}  // namespace

std::string temporaryFolder() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
}

Result<UniqueFd> openTemporaryFile() {
    const std::string folder = temporaryFolder();
    // With O_TMPFILE, O_EXCL means the file can't be given a name later through linkat().
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    if (fd) return fd;
    if (noUnnamedFiles(errno)) return openNamedThenUnlink(folder);
    return Status::failure(folder + ": " + std::strerror(errno));
}

Status FrameStore::append(std::span<const unsigned char> bytes) {
    // With a bound of 100 and 90 bytes held, 10 more stay in memory; 11 more first move the 90 to
    // the file, then go in at offset 90. Once there is a file the bound no longer matters, even
    // after truncate(0).
    if (!file_ && size_ + bytes.size() > memoryBound_) {
        if (Status moved = moveToFile(); !moved.ok()) return moved;
    }
    if (!file_) {
        try {
            // All the room at once, touched only as used: no copy as it grows.
            if (memory_.capacity() < memoryBound_) memory_.reserve(memoryBound_);
            // truncate() lowers only size_, so the vector may still hold a forgotten tail; cutting
            // it here makes the new bytes land at offset size_.
            memory_.resize(static_cast<std::size_t>(size_));
            memory_.insert(memory_.end(), bytes.begin(), bytes.end());
        } catch (const std::bad_alloc&) {
            return failedToKeep(ENOMEM);
        }
        size_ += bytes.size();
        return {};
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote =
            ::pwrite(file_.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(size_ + done));
        if (wrote < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would loop forever if retried, so it is reported as
        // a full disk.
        if (wrote <= 0) return failedToKeep(wrote < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(wrote);
    }
    // Counted only once everything is written: after a failure size_ is unchanged, and the next
    // append writes over the partial bytes.
    size_ += bytes.size();
    return {};
}

Status FrameStore::moveToFile() {
    Result<UniqueFd> opened = openTemporaryFile();
    if (!opened.ok()) return Status::failure("cannot keep the frames: " + opened.status().message());
    UniqueFd fd = std::move(opened).value();
    // Bytes keep their offsets, so those callers hold stay valid; anything past size_ is left
    // behind.
    for (std::size_t done = 0; done < size_;) {
        const ssize_t wrote =
            ::pwrite(fd.get(), memory_.data() + done, static_cast<std::size_t>(size_) - done, static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return failedToKeep(wrote < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(wrote);
    }
    // Set only after the whole copy, so a failed move leaves the store in memory with its bytes
    // intact.
    file_ = std::move(fd);
    std::vector<unsigned char>().swap(memory_);  // its memory goes back now
    return {};
}

Status FrameStore::read(std::uint64_t offset, std::span<unsigned char> out) const {
    // An empty vector's data() may be null, which memcpy() must not be given even for 0 bytes.
    if (out.empty()) return {};
    if (!file_) {
        std::memcpy(out.data(), memory_.data() + offset, out.size());
        return {};
    }
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t got =
            ::pread(file_.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        // 0 means the file ended before `out` was full; errno isn't set then, so EIO stands in.
        if (got <= 0)
            return Status::failure(std::string("cannot read the frames back: ") + std::strerror(got < 0 ? errno : EIO));
        done += static_cast<std::size_t>(got);
    }
    return {};
}

}  // namespace scn::pngout
