// Replaying saveimg and saveanim: where the file goes, and what is said of its name.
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
        const std::string word(commandWord(command_.op));
        reporter_.warning(lineNumber_, shown + "starts with a space, which is part of it: one space follows " + word);
    } else if (name.back() == ' ') {
        reporter_.warning(lineNumber_, shown + "ends with a space, which is part of it");
    }
}

// A name under another extension is said only once the file has been written.
void Replayer::warnAboutExtension(std::string_view name, std::initializer_list<std::string_view> extensions,
                                  std::string_view format) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const auto endsIn = [&](std::string_view extension) {
        return name.size() >= extension.size() && std::equal(extension.begin(), extension.end(),
                                                             name.end() - static_cast<std::ptrdiff_t>(extension.size()),
                                                             [&](char e, char n) { return e == lower(n); });
    };
    if (std::none_of(extensions.begin(), extensions.end(), endsIn) && name.front() != ' ' && name.back() != ' ') {
        std::string ends;
        for (const std::string_view extension : extensions)
            ends += (ends.empty() ? "" : " or ") + std::string(extension);
        reporter_.warning(lineNumber_, "file name '" + printable(name, 200) + "' does not end in " + ends +
                                           ", but the file is written as " + std::string(format));
    }
}

const OutputFolder& Replayer::outputFolder() const {
    static const OutputFolder workingFolder;
    return options_.output ? *options_.output : workingFolder;
}

Status Replayer::saveFile(std::string_view name, std::initializer_list<std::string_view> extensions,
                          std::string_view format, const std::function<Status(const std::string& path)>& write) {
    warnAboutSpaces(name);
    const std::string path(name);
    const Status saved = write(path);
    if (saved.ok()) {
        warnAboutExtension(name, extensions, format);
        return saved;
    }
    // The path is shown escaped, like every other field echoed in a message,
    // and so is the reason, which may quote a link's target or a folder.
    const std::string& reason = saved.message();
    return Status::failure("cannot save '" + printable(path, 200) + "': " + printable(reason, reason.size()));
}

Status Replayer::save(std::string_view name) {
    sawSaveImg_ = true;
    return saveFile(name, {".png"}, "PNG", [this](const std::string& path) {
        return options_.save ? options_.save(*canvas_, path) : savePng(*canvas_, outputFolder(), path);
    });
}

}  // namespace scn::replaying
