// Test support for the replay tests: a script replayed from memory, its saves kept, and colours to probe.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "png/animation.h"
#include "script/line_reader.h"
#include "script/replay.h"

namespace scn::test {

inline constexpr Color kWhite = 0xFCFCFC;
inline constexpr Color kRed = 0xA80000;
inline constexpr Color kBlue = 0x0000A8;
inline constexpr Color kGreen = 0x00A800;

// The replay of bytes in memory, and of an open file, under the name t.txt.
inline ReplayStatus replayMemory(std::string_view bytes, std::ostream& diag, const ReplayOptions& options = {}) {
    LineReader lines(bytes);
    return replay(lines, "t.txt", diag, options);
}

inline ReplayStatus replayFile(std::FILE* in, std::string_view name, std::ostream& diag,
                               const ReplayOptions& options = {}) {
    LineReader lines(in);
    return replay(lines, name, diag, options);
}

// The warning that ends the messages of a file without any saveimg line.
inline const std::string kNothingSaved = "scnplay: t.txt: warning: nothing was saved: the file has no saveimg line\n";

// The line that ends the messages of a file with anything to say: summary("2 bad lines, 1 warning").
inline std::string summary(std::string_view counts) { return "scnplay: t.txt: " + std::string(counts) + "\n"; }

// A save that keeps nothing.
inline Status saveNothing(const Canvas&, const std::string&) { return {}; }

struct Saved {
    std::string path;
    Canvas canvas;
};

// An animation saved: its name and its file's bytes.
struct SavedAnimation {
    std::string path;
    std::vector<unsigned char> file;
};

struct Outcome {
    bool good = false;
    std::string diag;
    std::vector<Saved> saves;
    std::vector<SavedAnimation> animations;
};

// Replays the script from memory; unless `options` says how to save, each
// save is kept in the outcome, an animation as the file it encodes to.
inline Outcome replayScript(const std::string& script, ReplayOptions options = {}) {
    Outcome run;
    if (!options.save) {
        options.save = [&run](const Canvas& canvas, const std::string& path) {
            run.saves.push_back({path, canvas});
            return Status{};
        };
    }
    if (!options.saveAnimation) {
        options.saveAnimation = [&run](const Animation& animation, const std::string& path) {
            Result<std::vector<unsigned char>> file = animation.encode();
            if (!file.ok()) return file.status();
            run.animations.push_back({path, std::move(file).value()});
            return Status{};
        };
    }
    std::ostringstream diag;
    run.good = replayMemory(script, diag, options) == ReplayStatus::Clean;
    run.diag = diag.str();
    return run;
}

// Replays the script and hands back its one saved canvas.
inline Canvas replayToCanvas(const std::string& script) {
    Outcome run = replayScript(script + "\nsaveimg out.png\n");
    EXPECT_TRUE(run.good) << run.diag;
    EXPECT_EQ(run.saves.size(), 1u);
    if (run.saves.empty()) return Canvas(1, 1, 0);
    return run.saves.back().canvas;
}

inline bool everyPixelIs(const Canvas& canvas, Color c) {
    const CanvasPixels pixels = canvas.pixels();
    return std::all_of(pixels.begin(), pixels.end(), [c](Color p) { return p == c; });
}

}  // namespace scn::test
