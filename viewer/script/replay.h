// Replaying a command stream onto a canvas.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/canvas.h"

namespace scn {

// Saves the canvas under `path`; returns an empty string or the bare reason it
// failed ("No space left on device"): the replay names the path itself.
using SaveFn = std::function<std::string(const Canvas& canvas, const std::string& path)>;

// Canvas limits for initgraph. Values above canvas.h's kMaxSide and
// kMaxPixels are held to those; the fuzzer sets them smaller.
struct ReplayOptions {
    int maxSide = kMaxSide;
    std::int64_t maxPixels = kMaxPixels;
    SaveFn save;  // empty: savePng
    std::string fontMemo;  // where fontconfig's answers are remembered; empty: nowhere
};

// How a replay of a file ended: every line good, some lines bad (each one
// reported), or the file could not be read to its end (reported too).
enum class ReplayStatus { Clean, BadLines, ReadFailed };

// Replays every line of `in`, read in fixed chunks; the caller keeps it open.
// Each bad line is reported on `diag` as "scnplay: NAME:LINE: message",
// skipped, and the replay goes on; a read error is reported the same way and
// ends the replay.
ReplayStatus replayStream(std::FILE* in, std::string_view name, std::ostream& diag,
                          const ReplayOptions& options = {});

// Replays every line of `in`. Each bad line is reported on `diag` as
// "scnplay: NAME:LINE: message", skipped, and the replay goes on.
// Returns true when every line was good: replayStream(...) == Clean.
bool replay(std::FILE* in, std::string_view name, std::ostream& diag,
            const ReplayOptions& options = {});

// The same, for a command file held in memory.
bool replayBytes(std::string_view bytes, std::string_view name, std::ostream& diag,
                 const ReplayOptions& options = {});

}  // namespace scn
