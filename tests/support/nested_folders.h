// Test support: folders nested so deep that their path passes what a whole path may be, made and removed through
// descriptors.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hc::test {

// `levels` folders, one inside the other, under `base`, each named by
// `length` copies of one letter. Everything is done relative to open
// folders, so the chain may be longer than PATH_MAX from the root (where
// std::filesystem cannot remove it); the destructor removes it, with what
// was saved in the deepest folder. Throws std::system_error if it cannot be made.
class NestedFolders {
public:
    NestedFolders(const std::filesystem::path& base, int levels, std::size_t length);
    ~NestedFolders();
    NestedFolders(const NestedFolders&) = delete;
    NestedFolders& operator=(const NestedFolders&) = delete;

    // The deepest folder's path relative to `base`, without a trailing '/'.
    std::string relative() const;
    // Whether the deepest folder holds a regular file `name`.
    bool holdsFile(const std::string& name) const;

private:
    std::vector<std::string> names_;
    std::vector<int> folders_;  // base, then each level
};

}  // namespace hc::test
