// The lines a comparison or a blame names: their text, and the program's source line a `# at` comment gives (private).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/shown_bytes.h"
#include "core/status.h"

namespace scn::comparing {

// A command line as it is shown: its bytes with control bytes as \xNN, cut
// after kShownBytes with "..."; and the source line of the `# at` comment
// before it, if any.
struct ShownLine {
    std::string text;
    std::optional<std::string> source;
};

inline constexpr std::size_t kShownBytes = 80;

// "FILE:LINE" when the line is exactly `# at `, a file name, `:` and a
// decimal line number; otherwise none. Written by a program's recorder in
// its source mode before each command, it names the call that wrote the
// command.
std::optional<std::string> sourceComment(std::string_view line);

// Tracks the `# at` comment that the next command line takes: a comment
// attaches to the first line after it that is neither blank nor a comment.
class SourceTracker {
public:
    // Returns true when `line` is a command line; `source` is then its own.
    bool read(std::string_view line, std::optional<std::string>& source);

private:
    std::optional<std::string> pending_;
};

// Reads `path` again and gives the lines numbered in `wanted`, as shown.
Result<std::map<std::int64_t, ShownLine>> shownLines(const std::string& path, const std::set<std::int64_t>& wanted);

}  // namespace scn::comparing
