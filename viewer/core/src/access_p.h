// A replaced file's access passed on to the file that takes its place: its permission bits and its access ACL
// (private to core).
#pragma once

#include <sys/types.h>

#include <span>
#include <string>

#include "core/status.h"

namespace scn {

// The extended attribute that holds a file's access ACL, in the kernel's
// binary form: a version, then entries of a tag, permissions and an ID.
inline constexpr const char* kAccessAclName = "system.posix_acl_access";

// The permission bits that grant no more than the access ACL `acl` (those
// bytes) of a file of mode `mode`: the owner's entry, the owning group's
// entry less what the mask withholds, and others' entry. With an ACL the
// mode's group bits are the mask, which may grant the owning group more than
// its own entry did (`group::---` under `mask::r--`): those bits are not
// used. An ACL it cannot read gives the mode without its group bits.
mode_t modeGrantedBy(std::span<const unsigned char> acl, mode_t mode);

// Gives the new file `to` the access of the regular file `leaf` in `folder`,
// whose mode is `mode`: its access ACL when it has one, else none (an ACL the
// new file took from its folder's default ACL is removed, as the old file
// granted it nothing), and its permission bits. Where the ACL cannot be
// set, or read, the new file keeps no ACL and the mode modeGrantedBy gives,
// which grants no one more than before. Fails only when neither can be had.
Status passOnAccess(int to, int folder, const std::string& leaf, mode_t mode);

}  // namespace scn
