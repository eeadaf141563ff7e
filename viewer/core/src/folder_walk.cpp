// The walk of a name's folders, one component at a time: beneath a root or not, through its links (absolute ones that
// lead back beneath the root too), making the folders it lacks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "beneath_p.h"

namespace scn {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// The kernel's own limit on the links one lookup follows.
constexpr int kMaxLinks = 40;
// Less the umask, as mkdir -p makes them.
constexpr mode_t kFolderMode = 0777;

// A component still to be walked: its name, how much of the walked path
// names it (for a link target's components, the link), and whether the path
// names it itself rather than a link's target.
struct Component {
    std::string name;
    std::size_t prefix;
    bool named;
};

// The components of `path` (empty ones, from "//" or a trailing '/', and "."
// left out) pushed onto `pending` so that the first comes off it first. With
// `link`, they are that link's target, each blamed on the link's prefix.
void pushComponents(std::string_view path, std::vector<Component>& pending, const Component* link = nullptr) {
    std::vector<Component> inOrder;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") {
            inOrder.push_back({std::string(part), link ? link->prefix : slash, link == nullptr});
        }
        start = slash + 1;
    }
    pending.insert(pending.end(), std::make_move_iterator(inOrder.rbegin()), std::make_move_iterator(inOrder.rend()));
}

// The target of the symbolic link `name` in `folder`, or false when `name`
// is no link.
bool linkTarget(int folder, const std::string& name, std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
    if (n < 0 || n == static_cast<ssize_t>(sizeof buffer)) return false;
    target.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

bool sameFolder(int fd, const struct stat& other) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_dev == other.st_dev && info.st_ino == other.st_ino;
}

// What follows the first prefix of the absolute link target `target` that
// names the folder `rootInfo` describes, or none when no prefix does. The
// prefixes lie outside that folder, where links are the system's: they are
// resolved as open() resolves them. A step a component, so at most PATH_MAX.
std::optional<std::string> partBeneath(std::string_view target, const struct stat& rootInfo) {
    UniqueFd at(::open("/", kFolderFlags));
    std::size_t start = 0;
    while (at) {
        if (sameFolder(at.get(), rootInfo)) return std::string(target.substr(start));
        while (start < target.size() && target[start] == '/') ++start;
        if (start == target.size()) return std::nullopt;
        std::size_t end = target.find('/', start);
        if (end == std::string_view::npos) end = target.size();
        const std::string part(target.substr(start, end - start));
        at.reset(::openat(at.get(), part.c_str(), kFolderFlags));
        start = end;
    }
    return std::nullopt;
}

class Walk {
public:
    Walk(int root, bool confined, MissingFolders missing, bool probing)
        : root_(root), confined_(confined), missing_(missing), probing_(probing) {}

    FolderWalk run(std::string_view path);
    // Probing: whether the walk passed folders that would have to be made.
    bool wouldMake() const { return wouldMake_; }

private:
    int current() const { return here_ ? here_.get() : start_; }
    bool step(const Component& c);
    bool missingFolder(const Component& c);
    bool followLink(const Component& c, std::string target);
    void enter(int fd, const std::string& name);
    bool fail(int error, FolderFault fault, std::size_t prefix);
    FolderWalk failed(int error, std::size_t prefix) {
        fail(error, FolderFault::Open, prefix);
        return std::move(result_);
    }

    int root_;
    bool confined_;
    MissingFolders missing_;
    bool probing_;
    int start_ = -1;                  // where the path starts: root_, or "/" for an absolute one
    UniqueFd slash_;                  // "/", once needed
    UniqueFd here_;                   // the folder reached; none: start_
    std::vector<std::string> chain_;  // confined: the real folders from root_ to here_
    std::vector<Component> pending_;  // what is left, the next last
    std::size_t foldersToMake_ = 0;   // probing: how deep in folders yet to be made the walk is
    bool wouldMake_ = false;
    int links_ = 0;
    std::optional<struct stat> rootInfo_;  // root_'s, once an absolute link is met
    FolderWalk result_;
};

FolderWalk Walk::run(std::string_view path) {
    start_ = root_;
    if (path.starts_with('/')) {
        if (confined_) return failed(EXDEV, 0);
        slash_.reset(::open("/", kFolderFlags));
        if (!slash_) return failed(errno, 0);
        start_ = slash_.get();
    }
    pushComponents(path, pending_);
    while (!pending_.empty()) {
        const Component c = std::move(pending_.back());
        pending_.pop_back();
        if (!step(c)) return std::move(result_);
    }
    if (foldersToMake_ > 0) return std::move(result_);
    result_.folder.reset(here_ ? here_.release() : ::openat(start_, ".", kFolderFlags));
    if (!result_.folder) return failed(errno, path.size());
    for (const std::string& name : chain_) result_.canonical += (result_.canonical.empty() ? "" : "/") + name;
    return std::move(result_);
}

// In folders yet to be made (probing) there is nothing, so no link: each
// name goes one deeper and each `..` one up, back to where they start.
bool Walk::step(const Component& c) {
    const bool up = c.name == "..";
    if (foldersToMake_ > 0) {
        foldersToMake_ = up ? foldersToMake_ - 1 : foldersToMake_ + 1;
        return true;
    }
    if (up && confined_ && chain_.empty()) return fail(EXDEV, FolderFault::Open, c.prefix);
    const int next = ::openat(current(), c.name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (next >= 0) {
        enter(next, c.name);
        return true;
    }
    const int error = errno;
    if (error == ENOENT) return missingFolder(c);
    std::string target;
    if ((error == ENOTDIR || error == ELOOP) && linkTarget(current(), c.name, target)) {
        return followLink(c, std::move(target));
    }
    return fail(error, error == ENOTDIR ? FolderFault::InTheWay : FolderFault::Open, c.prefix);
}

// Only a folder the name itself names is made: what a link's target lacks
// is the link's fault, as mkdir -p has it.
bool Walk::missingFolder(const Component& c) {
    if (missing_ == MissingFolders::Fail) return fail(ENOENT, FolderFault::Open, c.prefix);
    if (!c.named) return fail(ENOENT, FolderFault::Dangling, c.prefix);
    if (probing_) {
        foldersToMake_ = 1;
        wouldMake_ = true;
        return true;
    }
    if (::mkdirat(current(), c.name.c_str(), kFolderMode) != 0) return fail(errno, FolderFault::Make, c.prefix);
    const int made = ::openat(current(), c.name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (made < 0) return fail(errno, FolderFault::Make, c.prefix);
    enter(made, c.name);
    return true;
}

// A relative target goes on from the link's folder; an absolute one from
// "/", or, confined, from root_ once a part of it names root_.
bool Walk::followLink(const Component& c, std::string target) {
    if (++links_ > kMaxLinks) return fail(ELOOP, FolderFault::Open, c.prefix);
    if (target.starts_with('/')) {
        if (!confined_) {
            here_.reset(::open("/", kFolderFlags));
            if (!here_) return fail(errno, FolderFault::Open, c.prefix);
        } else {
            if (!rootInfo_) {
                struct stat info {};
                if (::fstatat(root_, ".", &info, 0) != 0) return fail(errno, FolderFault::Open, c.prefix);
                rootInfo_ = info;
            }
            std::optional<std::string> beneath = partBeneath(target, *rootInfo_);
            if (!beneath) return fail(EXDEV, FolderFault::Open, c.prefix);
            here_.reset();
            chain_.clear();
            target = std::move(*beneath);
        }
    }
    pushComponents(target, pending_, &c);
    return true;
}

void Walk::enter(int fd, const std::string& name) {
    here_.reset(fd);
    if (!confined_) return;
    if (name == "..") {
        chain_.pop_back();
    } else {
        chain_.push_back(name);
    }
}

bool Walk::fail(int error, FolderFault fault, std::size_t prefix) {
    result_.error = error;
    result_.fault = fault;
    result_.prefix = prefix;
    return false;
}

}  // namespace

// Making folders, the walk is made twice: once as if the missing folders
// were there, which makes nothing, then, if that found no fault, for real.
FolderWalk walkToFolder(int root, std::string_view path, bool confined, MissingFolders missing) {
    if (missing == MissingFolders::Fail) return Walk(root, confined, missing, false).run(path);
    Walk probe(root, confined, missing, true);
    FolderWalk probed = probe.run(path);
    if (probed.error != 0 || !probe.wouldMake()) return probed;
    return Walk(root, confined, missing, false).run(path);
}

}  // namespace scn
