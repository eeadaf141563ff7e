// What the classic layer's files are called: the program's own name, or $HC27DEM_NAME.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "graph_p.h"

namespace hc27dem::classic {

std::string shown(std::string_view name) {
    std::string text;
    for (const char c : name.substr(0, 80)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return name.size() > 80 ? text + "..." : text;
}

namespace {

// The program's invocation name, without its folders; a name the files
// cannot be called by (".hidden", a control byte) gives way to "graphics".
std::string programName() {
    const std::string_view own = program_invocation_short_name;
    return isPlainFileName(own) ? std::string(own) : "graphics";
}

}  // namespace

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '.') return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

std::string commandFileStem() {
    const std::string own = programName();
    const char* asked = std::getenv("HC27DEM_NAME");
    if (asked == nullptr) return own;
    if (isPlainFileName(asked)) return asked;
    std::fprintf(stderr,
                 "%s: HC27DEM_NAME '%s' is not a plain file name (not empty, no '/', not starting with '.', no "
                 "control characters or spaces at its ends, at most %zu bytes); recording %s.txt instead\n",
                 own.c_str(), shown(asked).c_str(), kMaxNameBytes, own.c_str());
    return own;
}

}  // namespace hc27dem::classic
