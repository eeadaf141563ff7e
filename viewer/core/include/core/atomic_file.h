// A file that appears at its path whole or not at all: written beside it as a temporary file, then renamed onto it.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

#include "core/output_folder.h"
#include "core/status.h"
#include "core/unique_fd.h"

namespace scn {

// How commit() makes the content last: a picture is synced to the disk before
// it replaces the old one; a cache that costs only time when lost is not.
enum class Durability { Synced, Unsynced };

// Unnamed: an O_TMPFILE file where the folder's filesystem has them (and
// /proc/self/fd is there to link one by), else a named one. Named: always
// the named temporary file (tests choose it to see that path).
enum class TemporaryKind { Unnamed, Named };

// Writing replaces the target only at commit(): until then the bytes go to a
// new file in the target's folder, made with `mode` less the umask (which the
// kernel takes off: nothing here reads or sets it, so other threads may
// create files meanwhile). Everything is done relative to the folder's
// descriptor, so the temporary name is short whatever the target's path is.
//
// The temporary file: where it can, an unnamed file (O_TMPFILE) that no one
// sees until commit links it in, straight onto the target's name when there
// is no target yet, else under a temporary name renamed onto the target a
// moment later; elsewhere, a file named `prefix` and twelve random letters,
// created with O_EXCL, from create() on. A file not committed is removed when
// the AtomicFile goes; SIGINT, SIGTERM and SIGHUP remove a named one too
// (core/signal_cleanup_p.h) before the process ends by that signal.
//
// The target: it is replaced only when it is missing, a regular file or a
// symbolic link to a regular file (the link itself is replaced, never
// followed); a device node, FIFO, socket or folder there is left alone and
// the commit fails with kNotARegularFile, and a link to any of those, one
// that leads nowhere, or one into /proc (/dev/stdout's, whose file is each
// process's own) fails naming the link's target ("'/dev/null' is not a
// regular file"). A regular file's permission bits and access ACL go to the
// new file (where the ACL cannot be set, a mode that grants no one more than
// it did: src/access_p.h), and its owner and group where the process may
// give them (as root; otherwise the new file is the process's own); its
// default ACL (a file has none) and other extended attributes do not.
//
// Limits, candidly: the folder itself is not synced after the rename, so a
// power cut right after it may bring back the old file (never a torn one).
// SIGKILL, which no process can catch, leaves a named temporary file (up to
// the whole picture); an unnamed one it leaves only in the microseconds
// between its link and its rename, when it is already whole. At most
// kMaxGuardedNames names are guarded at once, across all threads.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { discard(); }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the temporary file for `where` (output_folder.h), whose folder
    // descriptor the AtomicFile keeps; on failure nothing is made. Fails
    // early with kNotARegularFile when the target is already no regular file.
    Status create(ResolvedName where, std::string_view prefix, mode_t mode,
                  TemporaryKind kind = TemporaryKind::Unnamed);
    // The same for `name` resolved in `folder` with the folders it lacks
    // made (OutputFolder::resolve with MissingFolders::Make): how a saved
    // file is begun, one way for every kind of picture.
    Status create(const OutputFolder& folder, std::string_view name, std::string_view prefix, mode_t mode,
                  TemporaryKind kind = TemporaryKind::Unnamed);
    // The same for `target` resolved as open() resolves it, from the working
    // folder: for paths the caller trusts.
    Status create(const std::string& target, std::string_view prefix, mode_t mode,
                  TemporaryKind kind = TemporaryKind::Unnamed);

    // Appends to the temporary file.
    Status write(std::span<const unsigned char> bytes);
    Status write(std::string_view bytes);

    // Syncs (when asked), closes and moves the file onto the target. On
    // failure the temporary file is removed and the target left as it was.
    Status commit(Durability durability);

    // Removes the temporary file, if any is left.
    void discard();

    bool isOpen() const { return static_cast<bool>(fd_); }

private:
    Status makeNamed(mode_t mode);
    Status linkUnnamed(bool ontoTarget);
    Result<bool> takeOverTarget();  // whether there is a target
    Status replaceTarget();
    void forgetName();

    UniqueFd folder_;
    std::string leaf_;
    std::string prefix_;
    UniqueFd fd_;
    std::string temporary_;  // the temporary file's name in the folder, while it has one
    int ticket_ = -1;        // its guard against signals
};

}  // namespace scn
