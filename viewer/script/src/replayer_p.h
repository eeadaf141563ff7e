// The replay's state and its steps, shared by the files that carry them out
// (private to script/).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "png/animation.h"
#include "raster/pattern.h"
#include "raster/raster.h"
#include "raster/shapes.h"
#include "script/paint_watch.h"
#include "script/replay.h"
#include "text/text.h"

#include "command_p.h"

#include "image_store_p.h"
#include "reporter_p.h"

namespace scn::replaying {

// The palette's white, the drawing and fill colour of a new canvas.
constexpr Color kWhite = 0xFCFCFC;
constexpr Color kBlack = 0x000000;
constexpr int kDefaultFontHeight = 16;
// At the start of a file, it says the file is UTF-8; a GBK file cannot start so.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The current position stays within +-2^62, so that moving it cannot
// overflow: no file reaches that in fewer than 2^31 moves (of a field's
// 2^31 or a line of text's advance, less than 2^62), and primitives draw
// nothing beyond int32 anyway.
constexpr std::int64_t kFarthestPosition = std::int64_t{1} << 62;

inline std::int64_t movedBy(std::int64_t from, std::int64_t by) {
    return std::clamp(from + by, -kFarthestPosition, kFarthestPosition);
}

class Replayer {
public:
    Replayer(std::string_view name, std::ostream& diag, const ReplayOptions& options)
        : reporter_(name, diag, options.maxMessages), options_(options) {}

    template <bool Watched>
    void replayLine(std::int64_t number, std::string_view line);
    // replayLine<false> for the line at `p`, still in the reader's bytes (up
    // to `end`), when the quick pass takes it there (parseQuicklyInChunk):
    // returns where its LF is, or nullptr, having replayed nothing, for a
    // line left to replayLine.
    const char* replayInChunk(std::int64_t number, const char* p, const char* end);
    void report(std::int64_t number, std::string_view message) {
        drawQueuedText();
        reporter_.error(number, message);
    }
    // What is left to say once the file has ended, then the summary.
    void finish();
    // The same when the file failed to be read to its end, at line `number`.
    void finishAfterReadError(std::int64_t number, std::string_view message);
    bool clean() const { return reporter_.clean(); }
    ReplayCounts counts() const { return reporter_.counts(); }

    // Draws the lines of text queued, if any: nearly every line has none to
    // draw, so the test is inline and the drawing is not.
    void drawQueuedText() {
        if (textQueued_) drawQueuedLines();
    }
    // What a program drawing as it records reads back (script/session.h).
    const Canvas* canvas() const { return canvas_ ? &*canvas_ : nullptr; }
    std::int64_t textWidth(std::string_view bytes);
    int textHeight() { return text().lineHeight(); }
    std::int64_t frames() const { return animation_ ? animation_->frameCount() : 0; }

private:
    template <bool Watched>
    void replayParsed(std::int64_t number);
    Status runGuarded(const Command& c);
    Status run(const Command& c);
    // The commands that need more than run() gives them now: those that
    // would draw over queued text, and the lines and fills that the write
    // mode or the fill pattern changes (replay_styles.cpp). One bit an Op,
    // so that a line costs one test for all of them; the bits are set
    // whenever the state that asks for them is.
    bool needsCare(Op op) const { return (attention_ >> static_cast<int>(op)) & 1; }
    void updateAttention();
    void textQueuedIs(bool queued) {
        textQueued_ = queued;
        updateAttention();
    }
    // Draws the queued text if `c` draws over it; then replays `c` in Xor
    // mode or with its pattern, when one of them applies to it, and says
    // whether it did.
    bool replayWithCare(std::int64_t number, const Command& c);
    Status runCarefully(const Command& c);
    // Those of the lines and fills that run() leaves to runCarefully now.
    std::uint64_t carefulOps() const;
    void setFillStyle(int pattern, Color colour);
    void setFillPattern(const Command& c);
    FillStyle fillStyle() const;
    // A colour of 1 to 15 is very likely a palette index: said once a file for each.
    void checkColour(Color c) {
        if (c - 1 < 15) [[unlikely]]
            warnOfPaletteIndex(c);
    }
    void warnOfPaletteIndex(Color c);
    Status getImage(const Command& c);
    Status putImage(const Command& c);
    // Kept out of line: inlined into replay(), where the Replayer is fresh,
    // it draws a false -Wmaybe-uninitialized from g++ 12 on the canvas.
    [[gnu::noinline]] Status initGraph(std::int32_t width, std::int32_t height);
    void moveTo(Canvas& canvas, Point to, bool drawing);
    std::span<const Point> pointsOf(const Command& c);
    void polygon(Canvas& canvas, const Command& c);
    void clearDevice(Canvas& canvas);
    Status setFont(const Command& c);
    Status outText(const Command& c);
    Status outTextHere(const Command& c);
    void setTextAngle(int degrees);
    void queueText(std::int64_t x, std::int64_t y, std::u32string text);
    void noteText(std::int64_t line, const TextNotes& notes);
    void drawQueuedLines();
    Status save(std::string_view name);
    Status delay(int ms);
    Status saveAnimation(std::string_view name);
    void saveAnimationAtEnd();
    void dropAnimation();
    void warnAboutUnsavedFrames();
    const OutputFolder& outputFolder() const;
    // Writes the file `name` through `write` and says what saveimg and
    // saveanim both say of its name; the extensions that need no warning
    // are `extensions`, the format the warning names is `format`.
    Status saveFile(std::string_view name, std::initializer_list<std::string_view> extensions, std::string_view format,
                    const std::function<Status(const std::string& path)>& write);
    void warnAboutSpaces(std::string_view name);
    void warnAboutExtension(std::string_view name, std::initializer_list<std::string_view> extensions,
                            std::string_view format);
    std::u32string decodeText(std::string_view bytes, std::string_view what);
    void warnOfConverter(std::string_view what, int error);
    TextRenderer& text();
    Pen pen() const { return Pen{color_, lineWidth_, dash_}; }
    // What the watcher is told once a line has run (watched replays only).
    void tellWatcher(std::int64_t number, const Command& command, Point from, bool madeCanvas);
    // Where the command that has just run may have changed the canvas; the
    // current position was `from` before it (replay_reach.cpp).
    PaintReach reachOf(const Command& c, Point from);
    void reachOfStroke(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void reachOfBand(double x0, double y0, double x1, double y1, std::int64_t margin);
    void reachOfRing(std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry);
    void reachOfBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
    PaintReach reachOfText(const Command& c, std::int64_t x, std::int64_t y);
    void reachOfTurnedText(std::int64_t x, std::int64_t y, std::int64_t top, std::int64_t h, std::int64_t margin);
    void reachOfBar3d(const Command& c);
    void reachOfImage(const Command& c);

    Reporter reporter_;
    const ReplayOptions& options_;
    std::int64_t lineNumber_ = 0;
    bool utf8_ = false;             // the file started with a UTF-8 byte-order mark
    bool toldOfUtf8_ = false;       // a text that looks like UTF-8 was warned about
    bool toldOfConverter_ = false;  // the GBK converter's failure to open was warned about
    bool sawSaveImg_ = false;       // the file has a saveimg line, good or bad
    bool sawSaveAnim_ = false;      // the same for saveanim

    std::optional<Canvas> canvas_;
    // Every pixel of the canvas is background_: nothing has drawn on it
    // since initgraph or cleardevice. While it holds, setbkcolor paints the
    // canvas rather than replacing colours, and every command that may draw
    // is among the attention bits, so that replayWithCare ends it.
    bool uniform_ = false;
    Color background_ = kBlack;
    Color color_ = kWhite;
    Color fillColor_ = kWhite;
    int lineWidth_ = 1;
    int maxLineWidth_ = 1;
    std::uint16_t dash_ = kSolidDash;
    Point position_;  // the current position: lineto and linerel start here
    TextJustify justify_;
    int textAngle_ = 0;                         // as settextangle gave it; the renderer takes it modulo 360
    std::vector<std::uint64_t> toldOfMissing_;  // a bit for each character said to be in no font
    Command command_;            // the line being replayed: set by the parser, so not made anew each line
    std::vector<Point> points_;  // the last polygon's, kept for the next one
    std::array<Point, kReadPoints> shortList_;  // a polygon's points that the parser read
    std::optional<TextRenderer> ownText_;       // made on first use: fonts cost nothing until then
    TextRenderer* text_ = nullptr;              // ownText_ or the one kept between replays, once used
    bool textQueued_ = false;                   // text_ holds queued lines not drawn yet
    int fillPattern_ = kSolidPattern;           // setfillstyle's 0..12
    PatternRows userPattern_ = kSolidRows;      // setfillpattern's, pattern 12
    WriteMode writeMode_ = WriteMode::Copy;
    std::uint64_t attention_ = 0;      // needsCare's bits
    std::uint16_t warnedColours_ = 0;  // bit c: colour c (1..15) was warned about
    ImageStore images_;
    // The frames delay lines took of this canvas: made at the first, so a
    // file without delay lines costs nothing more.
    std::optional<Animation> animation_;
    bool framesUnsaved_ = false;      // a frame came, or grew longer, since the last saveanim
    std::uint64_t canvasesMade_ = 0;  // by initgraph: a watcher is told of each
    std::vector<PaintBox> reach_;     // the boxes of the last reachOf, kept for the next
};

}  // namespace scn::replaying
