// Opening a name's folder beneath another: by the kernel's openat2, or by a walk of its components that also makes
// missing folders (private to core).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/output_folder.h"
#include "core/unique_fd.h"

namespace scn {

// Opens the folder that `path` names, relative to the folder `root` (a
// descriptor, or AT_FDCWD), as an O_PATH descriptor, by openat2 with
// RESOLVE_BENEATH: a path that is absolute, or whose `..` or symbolic links
// lead outside `root`, fails with EXDEV, and so does one through a link with
// an absolute target, even one that leads back beneath `root` (the walk
// below follows those). Returns the descriptor, or -1 with errno set: ENOSYS
// where the kernel (or a filter in front of it) does not offer openat2.
int openFolderBeneathByKernel(int root, const std::string& path);

// What a walk's failure was about, beyond its errno value.
enum class FolderFault {
    Open,      // a folder could not be opened (or, with Fail, is missing)
    Make,      // a missing folder could not be made
    InTheWay,  // something other than a folder is where one must be
    Dangling,  // a link to nothing is where a folder must be
};

// How a walk ended: the folder, or the reason it is not there.
struct FolderWalk {
    UniqueFd folder;        // O_PATH; open when error is 0
    std::string canonical;  // confined: the folder's path from root through real folders, no links, no `..`
    int error = 0;          // an errno value: EXDEV for a path that leads outside root, ELOOP past 40 links
    FolderFault fault = FolderFault::Open;
    std::size_t prefix = 0;  // how much of `path` names the folder at fault (a link's name for what its target lacks)
};

// The folder that `path` names, one component at a time: openat with
// O_NOFOLLOW for each, a link read and its target's components taken in its
// place, at most 40 links. Confined, relative to `root`, a `..` counted
// against the depth reached and refused at depth 0, and a link with an
// absolute target followed only when a part of that target names `root`
// itself (`pics -> /home/me/out/pictures` in /home/me/out), whose rest is
// then walked beneath `root` as a relative target would be. Unconfined, as
// open() resolves it, an absolute path from "/".
//
// With MissingFolders::Make, a folder the name itself names that does not
// exist is made (mode 0777 less the umask), not one a link's target names,
// and nothing is replaced; the whole name is walked first as if the missing
// folders were there, so a name refused anyway (`new/../../x`) makes none.
//
// Limits, candidly: the walk cannot see a folder being moved out of `root`
// while it passes through it; callers open its `canonical` path again with
// the kernel's resolution where there is one.
FolderWalk walkToFolder(int root, std::string_view path, bool confined, MissingFolders missing);

}  // namespace scn
