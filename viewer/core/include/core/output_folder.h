// Where saved files may land: names resolved beneath an output folder, or anywhere when the user allows it.
#pragma once

#include <string>
#include <string_view>

#include "core/status.h"
#include "core/unique_fd.h"

namespace scn {

// Beneath: a name must not be absolute, and neither its `..` nor the symbolic
// links among its folders may lead outside the output folder. Anywhere: names
// are resolved as open() resolves them, relative to the output folder.
enum class Confinement { Beneath, Anywhere };

// How confined names are resolved: by the kernel (openat2 with
// RESOLVE_BENEATH, Linux 5.6 and later) where it can, else by the component
// walk that older kernels get; the walk can be chosen outright, so that it is
// tested on any kernel.
enum class Resolver { Kernel, ComponentWalk };

// What resolving a name does with its folders that do not exist: fails
// ("No such file or directory"), or makes them, as a save does.
enum class MissingFolders { Fail, Make };

// The folder that holds a name's last component, opened, and that component.
struct ResolvedName {
    UniqueFd folder;
    std::string leaf;  // one name: no '/', never "." or ".."
};

// The message of a name that leads outside the output folder. It names the
// option of scnplay's that lifts the rule.
inline constexpr std::string_view kOutsideOutputFolder = "outside the output folder; --allow-any-path permits it";
// The message of a name whose file exists and is not a regular file (nor a
// symbolic link, which a save replaces).
inline constexpr std::string_view kNotARegularFile = "not a regular file";

class OutputFolder {
public:
    // The working folder, as it is at each save.
    explicit OutputFolder(Confinement confinement = Confinement::Beneath, Resolver resolver = Resolver::Kernel)
        : confinement_(confinement), resolver_(resolver) {}

    // The folder at `path`, opened now: saves land in that folder even if it
    // is renamed, or the working folder changes, later. Fails with the reason
    // it cannot be opened as a folder.
    static Result<OutputFolder> open(const std::string& path, Confinement confinement,
                                     Resolver resolver = Resolver::Kernel);

    Confinement confinement() const { return confinement_; }

    // Resolves `name`, relative to the output folder, into the folder that
    // holds its last component. Fails with kOutsideOutputFolder (confined
    // only), with kNotARegularFile for a name that ends in a folder ("a/",
    // "a/.", ".."), for a name holding a NUL byte (where the system would
    // end it), or with the reason a folder on the way cannot be opened ("No
    // such file or directory", "File name too long" for a name of PATH_MAX
    // bytes or more, "Too many levels of symbolic links" past 40).
    //
    // Confined, a link among the folders whose target is absolute is
    // followed when a part of that target names the output folder itself
    // (`pics -> /home/me/out/pictures`, the output folder being
    // /home/me/out), like its relative twin (`pics -> pictures`): the rest of
    // the target is resolved beneath the output folder, never leading out.
    //
    // With MissingFolders::Make, the folders of the name that do not exist
    // are made (mode 0777 less the umask), as confined as the name: never
    // through a link that leads out, never outside without
    // Confinement::Anywhere, never where something else is, and none at all
    // for a name that fails anyway. A folder the name leads through that
    // cannot be made fails naming it: "cannot make folder 'a/b': Permission
    // denied", "cannot make folder 'a': a file is in the way", "cannot make
    // folder 'a': a dangling link is in the way" (the target of a link is not
    // made).
    //
    // Limits, candidly: on kernels without openat2 the walk cannot see a
    // folder being moved out of the output folder while it resolves through
    // it, which the kernel's own resolution refuses (where the kernel has
    // it, what the walk found is opened again by the kernel, beneath the
    // output folder); the last component is not resolved at all, so a
    // symbolic link there is what a save replaces.
    Result<ResolvedName> resolve(std::string_view name, MissingFolders missing = MissingFolders::Fail) const;

private:
    int folderFd() const;
    Result<UniqueFd> openFolder(std::string_view path, MissingFolders missing) const;

    UniqueFd folder_;  // none: the working folder
    Confinement confinement_;
    Resolver resolver_;
};

}  // namespace scn
