// Command files replayed onto a canvas: each line read (line_reader.h), parsed (src/command_p.h) and drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/status.h"

namespace scn {

class Canvas;
class LineReader;
class OutputFolder;

// Saves the canvas under `path`; returns ok or the bare reason it failed
// ("No space left on device"): the replay names the path itself.
using SaveFn = std::function<Status(const Canvas& canvas, const std::string& path)>;

struct ReplayOptions {
    // Canvas limits for initgraph; none: canvas.h's kMaxSide and kMaxPixels.
    // Values above those are held to them; the fuzzer sets them smaller.
    std::optional<int> maxSide;
    std::optional<std::int64_t> maxPixels;
    SaveFn save;  // empty: savePng into `output`
    // Where saveimg names lead (core/output_folder.h); null: the working
    // folder, names kept beneath it.
    std::shared_ptr<const OutputFolder> output;
    std::string fontMemo;  // where fontconfig's answers are remembered; empty: nowhere
    // The threads that may render glyphs at once, the replay's own included
    // (TextRenderer's `threads`): 0 for as many as there are cores to run on,
    // 1 for none but the replay's.
    std::size_t textThreads = 0;
    // Where each text line's font files are listed ("NAME:LINE: FILE, FILE"),
    // every line looked up even off the canvas; null: nowhere.
    std::ostream* fontList = nullptr;
};

// How a replay of a file ended: every line good, some lines bad (each one
// reported), or the file could not be read to its end (reported too).
enum class ReplayStatus { Clean, BadLines, ReadFailed };

// Replays every line of `lines`, a reader the caller built over a FILE* or
// over bytes in memory. Each bad line is reported on `diag` as
// "scnplay: NAME:LINE: message", skipped, and the replay goes on; a read
// error is reported the same way and ends the replay. A good line allocates
// nothing but the scratch memory fillpoly and wide dashed lines take while
// they are drawn, and the largest polygon's points, kept for the next; an
// outtextxy or outtext line is queued (its text decoded, within the
// renderer's bounds) and drawn, with the lines queued before it, before the
// next line that draws anything else, reads the canvas or has something to
// say. A character that no installed font has is warned about once a file,
// on the first line that draws it.
ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag, const ReplayOptions& options = {});

}  // namespace scn
