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

class Animation;  // png/animation.h
class Canvas;
class LineReader;
class OutputFolder;
class PaintWatcher;
class TextRenderer;

// Saves the canvas under `path`; returns ok or the bare reason it failed
// ("No space left on device"): the replay names the path itself.
using SaveFn = std::function<Status(const Canvas& canvas, const std::string& path)>;
// The same for the frames that delay lines took (saveanim).
using SaveAnimationFn = std::function<Status(const Animation& animation, const std::string& path)>;

// What --max-errors is when not given: as many errors as a compiler shows.
inline constexpr std::int64_t kDefaultMaxMessages = 100;

struct ReplayOptions {
    // Canvas limits for initgraph; none: canvas.h's kMaxSide and kMaxPixels.
    // Values above those are held to them; the fuzzer sets them smaller.
    std::optional<int> maxSide;
    std::optional<std::int64_t> maxPixels;
    SaveFn save;                    // empty: savePng into `output`
    SaveAnimationFn saveAnimation;  // empty: Animation::save into `output`
    // Saved once the file has ended, as a saveanim line with this name would
    // save there (scnplay --animation NAME); empty: none.
    std::string animation;
    // Where saveimg names lead (core/output_folder.h); null: the working
    // folder, names kept beneath it.
    std::shared_ptr<const OutputFolder> output;
    std::string fontMemo;  // where fontconfig's answers are remembered; empty: nowhere
    // Error messages printed for the file, and warnings, each counted on its
    // own; the rest are counted in the summary line. 0: every one.
    std::int64_t maxMessages = kDefaultMaxMessages;
    // The threads that may render glyphs at once, the replay's own included
    // (TextRenderer's `threads`): 0 for as many as there are cores to run on,
    // 1 for none but the replay's.
    std::size_t textThreads = 0;
    // A renderer kept from one replay to the next (keptTextRenderer), so that
    // the fonts, the memo and fontconfig start once for many files on one
    // thread; null: the replay makes its own when it first draws text. One
    // replay at a time may use it.
    std::shared_ptr<TextRenderer> keptText;
    // Told what each line paints (script/paint_watch.h); null for a plain replay.
    PaintWatcher* watcher = nullptr;
    // Where each text line's font files are listed ("NAME:LINE: FILE, FILE"),
    // every line looked up even off the canvas; null: nowhere.
    std::ostream* fontList = nullptr;
};

// A renderer to keep in ReplayOptions::keptText: fontconfig's answers
// remembered in `fontMemo` (empty: nowhere), its glyphs rendered on
// `threads` (TextRenderer's; 1: on the replay's own thread alone).
std::shared_ptr<TextRenderer> keptTextRenderer(std::string fontMemo, std::size_t threads);

// How a replay of a file ended: every line good, some lines bad (each one
// reported), or the file could not be read to its end (reported too).
enum class ReplayStatus { Clean, BadLines, ReadFailed };

// What a replay found, printed or past the cap: the bad lines its summary
// line counts, the errors of the whole file, which belong to no line (an
// --animation that could not be saved), and the warnings.
struct ReplayCounts {
    std::int64_t badLines = 0;
    std::int64_t fileErrors = 0;
    std::int64_t warnings = 0;
};

// Replays every line of `lines`, a reader the caller built over a FILE* or
// over bytes in memory. Each bad line is reported on `diag` as
// "scnplay: NAME:LINE: message" (while fewer than options.maxMessages were),
// skipped, and the replay goes on; a read error is reported the same way and
// ends the replay. A replay with bad lines or warnings ends with one summary
// line, "scnplay: NAME: 3 bad lines, 1 warning". A good line allocates
// nothing but the scratch memory fillpoly, wide dashed lines, XOR shapes
// other than one solid line, floodfill and patterned floodfillsurface take
// while they are drawn, the largest polygon's points, kept for the next,
// and the images getimage keeps (within their budget); an outtextxy or
// outtext line is queued (its text decoded, within the renderer's bounds)
// and drawn, with the lines queued before it, before the next line that
// draws anything else, reads the canvas or has something to say. A
// character that no installed font has is warned about once a file, on the
// first line that draws it.
ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag, const ReplayOptions& options = {});
// The same, leaving in `counts` what it found.
ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag, const ReplayOptions& options,
                    ReplayCounts& counts);

}  // namespace scn
