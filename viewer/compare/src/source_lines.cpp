// The lines a comparison or a blame names, read again from their file, each with the `# at` comment before it.
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "core/files.h"
#include "script/line_reader.h"

#include "source_lines_p.h"

namespace scn::comparing {
namespace {

// Reads a command file from the top to fetch the text of chosen lines, pairing each with the
// source position given by a comment above it. Lines pass in file order through a tracker, which
// holds the latest position until a command line takes it. Wanted numbers that fall on blank
// lines, on comments or past the end are simply missing from the result.
constexpr std::string_view kSourcePrefix = "# at ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// As the replay skips them: empty, only spaces, or '#' first after spaces.
bool blankOrComment(std::string_view line) {
    for (const char c : line)
        if (c != ' ') return c == '#';
    return true;
}

}  // namespace

std::optional<std::string> sourceComment(std::string_view line) {
    if (!line.starts_with(kSourcePrefix)) return std::nullopt;
    const std::string_view where = line.substr(kSourcePrefix.size());
    // The last colon splits, so the file name may hold colons itself: a:b:12 gives the digits 12.
    const std::size_t colon = where.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == where.size()) return std::nullopt;
    const std::string_view digits = where.substr(colon + 1);
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return printable(where, 4096);
}

bool SourceTracker::read(std::string_view line, std::optional<std::string>& source) {
    if (blankOrComment(line)) {
        // Blank lines and other comments leave the pending source alone; a second position
        // replaces the first.
        if (std::optional<std::string> at = sourceComment(line)) pending_ = std::move(at);
        return false;
    }
    source = std::move(pending_);
    // A moved-from optional still holds a value, so without the reset the next command would seem
    // to have a source too.
    pending_.reset();
    return true;
}

Result<std::map<std::int64_t, ShownLine>> shownLines(const std::string& path, const std::set<std::int64_t>& wanted) {
    std::map<std::int64_t, ShownLine> shown;
    if (wanted.empty()) return shown;
    FileHandle in(std::fopen(path.c_str(), "rb"));
    if (!in) return errnoFailure(errno);
    LineReader lines(in.get());
    SourceTracker sources;
    for (;;) {
        std::string_view line;
        const LineReader::Result got = lines.next(line);
        if (got == LineReader::Result::End) return shown;
        if (got == LineReader::Result::ReadError) return errnoFailure(lines.readError());
        if (got == LineReader::Result::TooLong) line = "...";  // a command line all the same, if a bad one
        // Left in place, the mark would make a blank or comment first line pass for a command.
        if (lines.lineNumber() == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        std::optional<std::string> source;
        // The tracker is asked first because an unwanted command must still use up its comment, or
        // a later line would take it.
        if (!sources.read(line, source) || !wanted.contains(lines.lineNumber())) continue;
        shown[lines.lineNumber()] = ShownLine{printable(line, kShownBytes), std::move(source)};
        if (shown.size() == wanted.size()) return shown;
    }
}

}  // namespace scn::comparing
