// The names a command file's saveimg and saveanim lines give, read with the replay's own parser, without replaying.
#include "script/save_names.h"

#include <string>
#include <system_error>

#include "script/line_reader.h"

#include "passes_p.h"

namespace scn {
namespace {

// The start of both words that save: saveimg and saveanim.
constexpr std::string_view kSaveWords = "save";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only a line whose first word is saveimg or saveanim can save; every other
// line is passed over without being parsed.
bool mayBeSave(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    return start != std::string_view::npos && line.substr(start).starts_with(kSaveWords);
}

}  // namespace

Status forEachSaveName(LineReader& lines, const std::function<void(std::string_view name)>& named) {
    for (;;) {
        std::string_view line;
        switch (lines.next(line)) {
        case LineReader::Result::Line: {
            if (lines.lineNumber() == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
            if (!mayBeSave(line)) break;
            Command command;
            if (!parsing::parseQuickly(line, command) && !parsing::parseCarefully(line, command).ok()) break;
            if (command.op == Op::SaveImg || command.op == Op::SaveAnim) named(command.text);
            break;
        }
        case LineReader::Result::TooLong: break;
        case LineReader::Result::ReadError: return Status::failure(std::generic_category().message(lines.readError()));
        case LineReader::Result::End: return {};
        }
    }
}

}  // namespace scn
