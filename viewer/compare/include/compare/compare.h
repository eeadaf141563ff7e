// compare: two pictures compared and the commands behind each difference named; one pixel blamed on its command.
//
// Where each part is done (files in src/):
//   the record      paint_record.cpp: a watched replay's pixels, each with the line that last changed it
//   pictures        picture_file.cpp: a command file replayed to its picture, or a PNG read with libpng
//   differences     differences.cpp: pixels beyond the tolerance, their box, and the pairs of lines behind them
//   the lines       source_lines.cpp: the lines named, read again, with the `# at FILE:LINE` before each
//   what is said    compare_text.cpp and compare_json.cpp (json_text.cpp escapes), diff_picture.cpp
//   blame           blame.cpp
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "script/replay.h"

namespace scn {

class OutputFolder;

struct CompareOptions {
    std::string reference;  // REF: a command file or a PNG
    std::string file;       // FILE: the same
    int tolerance = 0;      // each channel may differ by this much, 0..255
    // Which save of a command file is its picture: the Nth (from 1), or none
    // for the last; a file that saves nothing gives its canvas at its end.
    std::optional<std::int64_t> save;
    std::optional<std::string> diffPicture;  // --diff NAME: saved like saveimg, in `output`
    std::shared_ptr<const OutputFolder> output;
    bool json = false;
    std::string fontMemo;
    // Each replay's own cap on its messages, as ReplayOptions::maxMessages.
    std::int64_t maxMessages = kDefaultMaxMessages;
};

// Replays or reads both, compares them and says so on `out` (text or one
// JSON object, docs/viewer.md "Comparing pictures"); the replays' own
// messages and any error go to `err`. Returns the exit status: 0 the same
// within the tolerance, 1 they differ, 2 an error.
int comparePictures(const CompareOptions& options, std::ostream& out, std::ostream& err);

struct BlameOptions {
    std::string file;  // a command file
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::string fontMemo;
    std::int64_t maxMessages = kDefaultMaxMessages;  // as CompareOptions's
};

// Replays the file, saving nothing, and at each saveimg line (or at the end,
// when there is none) says on `out` which line last changed pixel (x, y).
// Returns the replay's exit status (0, 1 for bad lines, 2 unreadable).
int blamePixel(const BlameOptions& options, std::ostream& out, std::ostream& err);

}  // namespace scn
