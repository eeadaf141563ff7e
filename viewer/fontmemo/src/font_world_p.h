// Stamps of the world fontconfig's answers depend on, and whether it is still as it was (private to fontmemo).
#pragma once

#include <string>
#include <vector>

#include "fontmemo/font_memo.h"

namespace scn {

// The stamp of `path` as it is now.
FontStamp stampOf(const std::string& path);

// The version and environment as they are now, with no stamps yet.
FontWorld currentFontBasics();

// True when the version, the environment and every stamp are as they are now.
bool stillCurrent(const FontWorld& world);

// Files fontconfig reads if they exist, in Debian's configuration, whose
// appearance must also be noticed: the user's own configuration.
std::vector<std::string> optionalFontConfigPaths();

}  // namespace scn
