// Stamps of fontconfig's world: its version, the variables it reads, its files' times, sizes and inodes.
#include "font_world_p.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace scn {
namespace {

// The environment variables fontconfig reads for its configuration, its
// default language and its user folders.
constexpr std::array<const char*, 11> kFontconfigVariables{
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG", "HOME",
    "XDG_CONFIG_HOME", "XDG_DATA_HOME",   "XDG_CACHE_HOME"};

// The name fontconfig matches "prgname" rules against: its executable's.
std::string programName() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0) return {};
    const std::string_view exe(buffer, static_cast<std::size_t>(n));
    return std::string(exe.substr(exe.rfind('/') + 1));
}

// Each variable as "NAME=value" or "NAME unset", one a line: an unset
// variable and an empty one differ to fontconfig.
std::string fontconfigEnvironment() {
    std::string environment;
    for (const char* name : kFontconfigVariables) {
        const char* value = std::getenv(name);
        environment += name;
        environment += value == nullptr ? " unset" : "=";
        if (value != nullptr) environment += value;
        environment += '\n';
    }
    return environment + "prgname=" + programName() + '\n';
}

}  // namespace

FontStamp stampOf(const std::string& path) {
    FontStamp s;
    s.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return s;
    s.exists = true;
    s.mtimeNs = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    s.size = info.st_size;
    s.inode = info.st_ino;
    return s;
}

FontWorld currentFontBasics() {
    FontWorld world;
    world.version = FcGetVersion();
    world.environment = fontconfigEnvironment();
    return world;
}

FontWorld fontWorldWith(const std::vector<std::string>& configurationPaths) {
    FontWorld world = currentFontBasics();
    for (const std::string& path : configurationPaths) world.stamps.push_back(stampOf(path));
    for (const std::string& path : optionalFontConfigPaths()) world.stamps.push_back(stampOf(path));
    return world;
}

bool stillCurrent(const FontWorld& world) {
    const FontWorld now = currentFontBasics();
    if (world.version != now.version || world.environment != now.environment) return false;
    return std::all_of(world.stamps.begin(), world.stamps.end(),
                       [](const FontStamp& s) { return stampOf(s.path) == s; });
}

std::vector<std::string> optionalFontConfigPaths() {
    std::vector<std::string> paths;
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (home != nullptr && home[0] == '/') {
        config = std::string(home) + "/.config";
    }
    if (!config.empty()) {
        paths.push_back(config + "/fontconfig");
        paths.push_back(config + "/fontconfig/fonts.conf");
        paths.push_back(config + "/fontconfig/conf.d");
    }
    if (home != nullptr && home[0] == '/') {
        paths.push_back(std::string(home) + "/.fonts.conf");
        paths.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return paths;
}

}  // namespace scn
