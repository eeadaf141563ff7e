// What one face name asks fontconfig for: the key of a remembered answer.
#pragma once

#include <string>

namespace scn {

struct FontQuery {
    std::string family;    // UTF-8, given to fontconfig as a family name, never parsed
    bool chinese = false;  // ask for language zh-cn
    bool operator==(const FontQuery&) const = default;
};

}  // namespace scn
