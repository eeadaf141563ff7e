// The memo's file on disk: read only when it and its folder are the user's own, written only into such a folder
// (private to fontmemo).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scn {

enum class MemoFileState {
    Missing,    // no file (or no folder) yet: one may be written
    Trusted,    // read: a regular file, it and its folder the user's own and writable by no one else
    Untrusted,  // anything else there: neither read nor to be replaced
};

// Reads the memo at `path` into `text` when it is Trusted (`text` is empty
// when the file holds more than `maxBytes` or cannot be read: a memo to
// rewrite). The file is opened without following a link and without
// blocking, so a link, a FIFO or a device there is refused, never waited on.
MemoFileState readMemoFile(const std::string& path, std::size_t maxBytes, std::string& text);

// Writes `text` as the memo at `path` through a temporary file if its folder
// is the user's own and writable by no one else. A missing folder is made
// (mode 0700) only when the folder above it exists and belongs to the user;
// nothing above it is ever made. A failure (no such folder, a full disk, a
// file-size limit) leaves nothing behind and is not reported: a lost memo
// costs only time.
void writeMemoFile(const std::string& path, std::string_view text);

}  // namespace scn
