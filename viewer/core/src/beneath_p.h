// Opening a folder beneath another: by the kernel's openat2, or by a walk of the path's components (private to core).
#pragma once

#include <string>
#include <string_view>

namespace scn {

// Both open the folder that `path` names, relative to the folder `root` (a
// descriptor, or AT_FDCWD), as an O_PATH descriptor, refusing a path that is
// absolute or whose `..` or symbolic links lead outside `root`; symbolic
// links that stay beneath it are followed, at most 40 in one path. They
// return the descriptor, or -1 with errno set: EXDEV for a path that leads
// outside, ELOOP past the links, and what openat gives otherwise.

// By openat2 with RESOLVE_BENEATH; ENOSYS where the kernel (or a filter in
// front of it) does not offer openat2.
int openFolderBeneathByKernel(int root, const std::string& path);

// The same, one component at a time: openat with O_NOFOLLOW for each folder,
// a link read and its components taken in its place, `..` counted against
// the depth reached.
int openFolderBeneathByWalk(int root, std::string_view path);

}  // namespace scn
