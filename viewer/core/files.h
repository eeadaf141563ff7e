// Files beside a target: the folder of a path, and a fresh temporary file there.
#pragma once

#include <sys/types.h>

#include <string>

namespace scn {

// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// Creates a new, empty file named `folder`/`prefix` and twelve random letters,
// opened for writing with `mode` (less the umask, which the kernel takes off:
// nothing here reads or sets it, so other threads may create files meanwhile),
// and returns its descriptor, or -1 with errno set. A name that is taken is
// tried again with another, 64 times in all. The name is short and fixed in
// length, so it fits the folder's name limit however long the target's is.
int createTemporaryFile(const std::string& folder, const std::string& prefix, mode_t mode,
                        std::string& name);

}  // namespace scn
