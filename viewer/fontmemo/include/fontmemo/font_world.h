// The world fontconfig's answers depend on: its version, the environment it reads, stamps of its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scn {

// The state of one file or folder that fontconfig's answers depend on.
struct FontStamp {
    std::string path;
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const FontStamp&) const = default;
};

FontStamp stampOf(const std::string& path);

// What fontconfig's answers depend on besides the query: its version, the
// environment it reads, and its configuration files and font folders (a new
// or changed font changes its folder's time, as fontconfig's own cache relies on).
struct FontWorld {
    int version = 0;
    std::string environment;
    std::vector<FontStamp> stamps;
    bool operator==(const FontWorld&) const = default;
};

// The version and environment as they are now, with no stamps yet.
FontWorld currentFontBasics();

// The world as it is now for a configuration that read `configurationPaths`
// (its files, its folders and its font folders, as fontconfig lists them):
// the basics, a stamp of each of those paths in their order, then a stamp of
// each of optionalFontConfigPaths().
FontWorld fontWorldWith(const std::vector<std::string>& configurationPaths);

// True when the version, the environment and every stamp are as they are now.
bool stillCurrent(const FontWorld& world);

// Files fontconfig reads if they exist, in Debian's configuration, whose
// appearance must also be noticed: the user's own configuration.
std::vector<std::string> optionalFontConfigPaths();

}  // namespace scn
