// Replaying saveimg: where the picture goes, and what is said of its name.
#include <algorithm>
#include <string>

#include "core/output_folder.h"
#include "png/pngout.h"

#include "replayer_p.h"

namespace scn::replaying {

// A space that is part of the name is said whether or not the save works:
// it may be why it failed ("No such file or directory" for " out/a.png").
void Replayer::warnAboutSpaces(std::string_view name) {
    const std::string shown = "file name '" + printable(name, 200) + "' ";
    if (name.front() == ' ') {
        reporter_.warning(lineNumber_, shown + "starts with a space, which is part of it: one space follows saveimg");
    } else if (name.back() == ' ') {
        reporter_.warning(lineNumber_, shown + "ends with a space, which is part of it");
    }
}

// A PNG under another extension is said only once it has been written.
void Replayer::warnAboutExtension(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::string_view png = ".png";
    const bool endsInPng = name.size() >= png.size() && std::equal(png.begin(), png.end(), name.end() - 4,
                                                                   [&](char p, char n) { return p == lower(n); });
    if (!endsInPng && name.front() != ' ' && name.back() != ' ') {
        reporter_.warning(lineNumber_, "file name '" + printable(name, 200) +
                                           "' does not end in .png, but the file is written as PNG");
    }
}

Status Replayer::save(std::string_view name) {
    sawSaveImg_ = true;
    warnAboutSpaces(name);
    const std::string path(name);
    static const OutputFolder workingFolder;
    const OutputFolder& folder = options_.output ? *options_.output : workingFolder;
    const Status saved = options_.save ? options_.save(*canvas_, path) : savePng(*canvas_, folder, path);
    if (saved.ok()) {
        warnAboutExtension(name);
        return saved;
    }
    // The path is shown escaped, like every other field echoed in a message,
    // and so is the reason, which may quote a link's target or a folder.
    const std::string& reason = saved.message();
    return Status::failure("cannot save '" + printable(path, 200) + "': " + printable(reason, reason.size()));
}

}  // namespace scn::replaying
