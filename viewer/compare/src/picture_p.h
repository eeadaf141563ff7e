// A picture to compare, where it came from, and the record that names the line behind each pixel (private to compare).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "script/paint_watch.h"

namespace scn::comparing {

// The line that last changed a pixel, as a 32-bit number: lines past
// kFarLine - 1 are all kFarLine, and a PNG's pixels are kNoLine.
using LineId = std::uint32_t;
inline constexpr LineId kNoLine = 0;
inline constexpr LineId kFarLine = std::numeric_limits<LineId>::max();

inline LineId lineId(std::int64_t number) {
    return number >= static_cast<std::int64_t>(kFarLine) ? kFarLine : static_cast<LineId>(number);
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // row by row
    std::vector<LineId> lines;  // each pixel's line; empty for a PNG
};

// One side of a comparison: a command file replayed to its picture, or a PNG read.
struct Side {
    std::string name;
    bool png = false;
    Picture picture;
    bool hasPicture = false;    // false: the file drew no canvas, or could not be read
    std::int64_t saves = 0;     // the saveimg lines that ran
    std::int64_t saveLine = 0;  // the save compared; 0: the canvas at the end
    std::string saveName;       // its name
    std::string messages;       // the replay's, as it printed them
    bool badLines = false;
    Status error;  // why there is no picture to compare, if so
};

// The first bytes of a PNG file: a side whose file starts so is read as one.
inline constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

// Replays a command file (or reads a PNG) into its side; `save` and
// `maxMessages` as CompareOptions take them.
Side loadSide(const std::string& name, std::optional<std::int64_t> save, const std::string& fontMemo,
              std::int64_t maxMessages);

// The PNG at `path`, read with libpng as 8-bit RGB, or why it cannot be.
Result<Picture> readPngPicture(const std::string& path);

// Watches a replay and keeps, for each pixel, the line that last changed it
// (changed: a command that paints a pixel the colour it has leaves it to the
// line before). A copy of the canvas as it was after the last line tells
// which pixels a command changed, read only where the replay says it may
// have painted (script/paint_watch.h), so the record costs about what the
// drawing does. Memory: the copy and the lines, 8 bytes a pixel, and the
// picture kept at the save chosen, 8 more.
class PaintRecord final : public PaintWatcher {
public:
    explicit PaintRecord(std::optional<std::int64_t> save) : wanted_(save) {}

    void lineRead(std::int64_t, std::string_view) override {}
    void canvasMade(std::int64_t number, const Canvas& canvas) override;
    void painted(std::int64_t number, const Canvas& canvas, const PaintReach& reach) override;
    void saved(std::int64_t number, const Canvas& canvas, std::string_view name) override;

    // Pixels of `canvas` that differ from the record's copy: none, unless a
    // command painted outside the reach it was said to have (for the tests).
    std::int64_t strayPixels(const Canvas& canvas) const;

    std::int64_t saves() const { return saves_; }
    // The picture of the save chosen (saveLine() > 0), else the canvas as
    // the replay left it, if it made one; moved out.
    std::optional<Picture> takePicture();
    std::int64_t saveLine() const { return saveLine_; }
    const std::string& saveName() const { return saveName_; }

private:
    bool scanRow(const Canvas& canvas, std::int64_t y, std::int64_t x0, std::int64_t x1, LineId line);
    static bool merge(const Color* painted, Color* kept, LineId* lines, std::size_t count, LineId line);

    std::optional<std::int64_t> wanted_;
    Picture now_;  // the copy of the canvas, and its pixels' lines
    std::optional<Picture> chosen_;
    std::int64_t saves_ = 0;
    std::int64_t saveLine_ = 0;
    std::string saveName_;
};

}  // namespace scn::comparing
