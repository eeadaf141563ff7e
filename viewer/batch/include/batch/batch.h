// batch: many command files replayed in one run, on several threads, their messages in argument order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/output_folder.h"
#include "script/replay.h"

namespace scn {

struct BatchOptions {
    std::vector<std::string> files;  // command files, in argument order; none of them "-"
    // Each file's saves are relative to its own folder, and kept beneath it
    // as `confinement` says; otherwise all are relative to `output`.
    bool beside = false;
    std::shared_ptr<const OutputFolder> output;  // null: the working folder
    Confinement confinement = Confinement::Beneath;
    std::size_t jobs = 0;  // files replayed at once; 0: the cores the process may use
    std::string fontMemo;
    // Each file's own cap on its messages, as ReplayOptions::maxMessages.
    std::int64_t maxMessages = kDefaultMaxMessages;
    // Each file's frames saved under this name at its end (--animation), as
    // ReplayOptions::animation; empty: none.
    std::string animation;
    // Each file's text lines listed with their font files (--fonts), as
    // ReplayOptions::fontList, on `out` before its result line.
    bool listFonts = false;
};

// Replays every file, `jobs` at a time, each thread keeping its fonts from
// one file to the next; the pictures are the same bytes as one run a file.
// Each file's messages go to `err` together, in argument order, capped and
// ended by its summary line as a run of that file alone would have them,
// each followed by its font list (listFonts) and its result line on `out`,
// and a total line ends the run
// (docs/viewer.md "Many files"). Two files that would save the same file
// (the same folder, by device and inode, and the same name: a picture or an
// animation) are an error for the later one's save, whatever the threads'
// timing. Returns the worst exit status of the files.
int replayFiles(const BatchOptions& options, std::ostream& out, std::ostream& err);

}  // namespace scn
