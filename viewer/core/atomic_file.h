// A file that appears at its path whole or not at all: written beside it under a temporary name, then renamed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/status.h"

namespace scn {

// How commit() makes the content last: a picture is synced to the disk before
// it replaces the old one; a cache that costs only time when lost is not.
enum class Durability { Synced, Unsynced };

// Writing replaces `target` only at commit(): until then the bytes go to a
// new file in the same folder, named `prefix` and twelve random letters,
// created with O_EXCL and `mode` (less the umask, which the kernel takes off:
// nothing here reads or sets it, so other threads may create files
// meanwhile). A file not committed is removed when the AtomicFile goes, so a
// failed write leaves the old target whole and no temporary file behind.
//
// Limits, candidly: the folder itself is not synced after the rename, so a
// power cut right after it may bring back the old file (never a torn one); a
// symbolic link at `target` is replaced, not followed; a process killed
// outright (SIGKILL) leaves its temporary file.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file; on failure nothing is made.
    Status create(const std::string& target, std::string_view prefix, mode_t mode);

    // Appends to the temporary file.
    Status write(std::span<const unsigned char> bytes);
    Status write(std::string_view bytes);

    // Syncs (when asked), closes and renames onto the target. On failure the
    // temporary file is removed and the target left as it was.
    Status commit(Durability durability);

    // Removes the temporary file, if any is left.
    void discard();

    bool isOpen() const { return fd_ >= 0; }

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace scn
