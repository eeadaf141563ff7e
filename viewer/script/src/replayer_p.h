// The replay's state and its steps, shared by the files that carry them out
// (private to script/).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "raster/raster.h"
#include "raster/shapes.h"
#include "script/paint_watch.h"
#include "script/replay.h"
#include "text/text.h"

#include "command_p.h"

#include "reporter_p.h"

namespace scn::replaying {

// The palette's white, the drawing and fill colour of a new canvas.
constexpr Color kWhite = 0xFCFCFC;
constexpr Color kBlack = 0x000000;
constexpr int kDefaultFontHeight = 16;
// At the start of a file, it says the file is UTF-8; a GBK file cannot start so.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Replayer {
public:
    Replayer(std::string_view name, std::ostream& diag, const ReplayOptions& options)
        : reporter_(name, diag), options_(options) {}

    template <bool Watched>
    void replayLine(std::int64_t number, std::string_view line);
    void report(std::int64_t number, std::string_view message) {
        drawQueuedText();
        reporter_.error(number, message);
    }
    // What is left to say once the file has ended, or failed to be read to its end.
    void finish(bool wholeFile);
    bool clean() const { return reporter_.clean(); }

private:
    Status runGuarded(const Command& c);
    Status run(const Command& c);
    // Kept out of line: inlined into replay(), where the Replayer is fresh,
    // it draws a false -Wmaybe-uninitialized from g++ 12 on the canvas.
    [[gnu::noinline]] Status initGraph(std::int32_t width, std::int32_t height);
    void moveTo(Canvas& canvas, Point to, bool drawing);
    void polygon(Canvas& canvas, const Command& c);
    void clearDevice(Canvas& canvas);
    Status setFont(const Command& c);
    Status outText(const Command& c);
    // Draws the lines of text queued, if any: nearly every line has none to
    // draw, so the test is inline and the drawing is not.
    void drawQueuedText() {
        if (textQueued_) drawQueuedLines();
    }
    void drawQueuedLines();
    Status save(std::string_view name);
    void warnAboutSpaces(std::string_view name);
    void warnAboutExtension(std::string_view name);
    std::u32string decodeText(std::string_view bytes, std::string_view what);
    TextRenderer& text();
    Pen pen() const { return Pen{color_, lineWidth_, dash_}; }
    // What the watcher is told once a line has run (watched replays only).
    void tellWatcher(std::int64_t number, const Command& command, Point from, bool madeCanvas);
    // Where the command that has just run may have changed the canvas; the
    // current position was `from` before it (replay_reach.cpp).
    PaintReach reachOf(const Command& c, Point from);
    void reachOfStroke(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void reachOfRing(std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry);
    void reachOfBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    PaintReach reachOfText(const Command& c);

    Reporter reporter_;
    const ReplayOptions& options_;
    std::int64_t lineNumber_ = 0;
    bool utf8_ = false;        // the file started with a UTF-8 byte-order mark
    bool toldOfUtf8_ = false;  // a text that looks like UTF-8 was warned about
    bool sawSaveImg_ = false;  // the file has a saveimg line, good or bad

    std::optional<Canvas> canvas_;
    Color background_ = kBlack;
    Color color_ = kWhite;
    Color fillColor_ = kWhite;
    int lineWidth_ = 1;
    int maxLineWidth_ = 1;
    std::uint16_t dash_ = kSolidDash;
    Point position_;  // the current position: lineto and linerel start here
    TextJustify justify_;
    Command command_;            // the line being replayed: set by the parser, so not made anew each line
    std::vector<Point> points_;  // the last polygon's, kept for the next one
    std::array<Point, kReadPoints> shortList_;  // a polygon's points that the parser read
    std::optional<TextRenderer> ownText_;       // made on first use: fonts cost nothing until then
    TextRenderer* text_ = nullptr;              // ownText_ or the one kept between replays, once used
    bool textQueued_ = false;                   // text_ holds queued lines not drawn yet
    std::uint64_t canvasesMade_ = 0;            // by initgraph: a watcher is told of each
    std::vector<PaintBox> reach_;               // the boxes of the last reachOf, kept for the next
};

}  // namespace scn::replaying
