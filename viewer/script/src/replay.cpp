// Replaying a command stream: the drawing state, and each command applied to the canvas.

#include <algorithm>
#include <new>
#include <span>

#include "raster/fill.h"
#include "raster/pattern.h"
#include "script/line_reader.h"
#include "script/paint_watch.h"

#include "passes_p.h"
#include "replayer_p.h"

namespace scn {
namespace {

// The first word of a line that did not parse, spaces before it skipped.
std::string_view firstWord(std::string_view line) {
    const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
    return line.substr(start, line.find(' ', start) - start);
}

// Text lines are queued, so that the glyphs of many can be rendered at once:
// the commands that only queue a line or set how the next is drawn leave
// the queue be, and every other one draws it first.
// One bit an Op, tested with a shift; while lines are queued, every other
// Op's bit is among the replay's attention bits (replayer_p.h), which every
// line tests.
constexpr std::uint64_t kOnlySetText =
    (std::uint64_t{1} << static_cast<int>(Op::OutTextXY)) | (std::uint64_t{1} << static_cast<int>(Op::OutText)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetFont)) | (std::uint64_t{1} << static_cast<int>(Op::SetColor)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetTextJustify)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetTextAngle));
static_assert(kOpCount <= 64);

bool onlySetsText(Op op) { return (kOnlySetText >> static_cast<int>(op)) & 1; }

// The commands that leave a canvas of one colour all over so: those that
// draw nothing or only read it, and the two that paint it whole in its
// background (the replay's uniform_, replayer_p.h). outtextxy is not one of
// them: its line is drawn when a later command asks for it.
constexpr std::uint64_t kKeepUniform =
    (std::uint64_t{1} << static_cast<int>(Op::InitGraph)) | (std::uint64_t{1} << static_cast<int>(Op::SetBkColor)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetColor)) | (std::uint64_t{1} << static_cast<int>(Op::SetFillColor)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetLineWidth)) | (std::uint64_t{1} << static_cast<int>(Op::SetFont)) |
    (std::uint64_t{1} << static_cast<int>(Op::SaveImg)) | (std::uint64_t{1} << static_cast<int>(Op::MoveTo)) |
    (std::uint64_t{1} << static_cast<int>(Op::MoveRel)) | (std::uint64_t{1} << static_cast<int>(Op::SetLineStyle)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetTextJustify)) |
    (std::uint64_t{1} << static_cast<int>(Op::ClearDevice)) | (std::uint64_t{1} << static_cast<int>(Op::SetFillStyle)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetFillPattern)) |
    (std::uint64_t{1} << static_cast<int>(Op::SetWriteMode)) | (std::uint64_t{1} << static_cast<int>(Op::GetImage));

bool keepsUniform(Op op) { return (kKeepUniform >> static_cast<int>(op)) & 1; }

}  // namespace

namespace replaying {

// Inline, through runGuarded, in replayLine: there the empty Status that
// nearly every command returns is seen to be empty, and neither made nor
// tested, where a call returned one and replayLine tested it each line.
[[gnu::always_inline]] inline Status Replayer::run(const Command& c) {
    if (c.op == Op::InitGraph) return initGraph(c.numbers[0], c.numbers[1]);
    Canvas& canvas = *canvas_;  // replayLine runs nothing else without one
    const auto colour = [&](std::size_t i) { return static_cast<Color>(c.numbers[i]); };
    switch (c.op) {
    case Op::InitGraph: break;
    case Op::SetBkColor:
        // A canvas of the background alone is painted, not read: a new
        // one's memory is first written here.
        if (uniform_ && colour(0) != background_) canvas.paintAll(colour(0));
        else canvas.replace(background_, colour(0));
        background_ = colour(0);
        checkColour(background_);
        break;
    case Op::SetColor:
        color_ = colour(0);
        checkColour(color_);
        break;
    case Op::SetFillColor:
        fillColor_ = colour(0);
        checkColour(fillColor_);
        break;
    case Op::SetLineWidth: lineWidth_ = std::min(c.numbers[0], maxLineWidth_); break;
    case Op::Circle: drawCircle(canvas, c.numbers[0], c.numbers[1], c.numbers[2], pen()); break;
    case Op::Line: drawLine(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], pen()); break;
    case Op::Arc: drawArc(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], pen()); break;
    case Op::FillEllipse:
        fillEllipse(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], fillColor_, pen());
        break;
    case Op::FloodFillSurface: floodFill(canvas, c.numbers[0], c.numbers[1], colour(2), fillColor_); break;
    case Op::Fill: floodFill(canvas, c.numbers[0], c.numbers[1], colour(2), colour(3)); break;
    case Op::SetFont: return setFont(c);
    case Op::OutTextXY: return outText(c);
    case Op::OutText: return outTextHere(c);
    case Op::SetTextAngle: setTextAngle(c.numbers[0]); break;
    case Op::SaveImg: return save(c.text);
    case Op::PutPixel: putPixel(canvas, c.numbers[0], c.numbers[1], colour(2)); break;
    case Op::MoveTo: moveTo(canvas, {c.numbers[0], c.numbers[1]}, false); break;
    case Op::MoveRel:
        moveTo(canvas, {movedBy(position_.x, c.numbers[0]), movedBy(position_.y, c.numbers[1])}, false);
        break;
    case Op::LineTo: moveTo(canvas, {c.numbers[0], c.numbers[1]}, true); break;
    case Op::LineRel:
        moveTo(canvas, {movedBy(position_.x, c.numbers[0]), movedBy(position_.y, c.numbers[1])}, true);
        break;
    case Op::Rectangle: drawRectangle(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], pen()); break;
    case Op::Bar: fillBar(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], fillColor_); break;
    case Op::Ellipse:
        drawEllipseArc(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], c.numbers[5],
                       pen());
        break;
    case Op::Sector:
        fillSector(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], c.numbers[5],
                   fillColor_, pen());
        break;
    case Op::PieSlice:
        fillSector(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], c.numbers[4],
                   fillColor_, pen());
        break;
    case Op::DrawPoly:
    case Op::FillPoly: polygon(canvas, c); break;
    case Op::SetLineStyle:
        dash_ = dashPatternOf(c.numbers[0], static_cast<std::uint16_t>(c.numbers[1]));
        lineWidth_ = std::min(c.numbers[2], maxLineWidth_);
        break;
    case Op::SetTextJustify:
        justify_ = {static_cast<JustifyAcross>(c.numbers[0]), static_cast<JustifyDown>(c.numbers[1])};
        break;
    case Op::ClearDevice: clearDevice(canvas); break;
    case Op::SetFillStyle: setFillStyle(c.numbers[0], colour(1)); break;
    case Op::SetFillPattern: setFillPattern(c); break;
    case Op::FloodFill: floodFillToBorder(canvas, c.numbers[0], c.numbers[1], colour(2), fillStyle()); break;
    case Op::Bar3d:
        drawBar3d(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], c.numbers[5] != 0,
                  fillStyle(), pen(), writeMode_);
        break;
    case Op::SetWriteMode:
        writeMode_ = c.numbers[0] == 0 ? WriteMode::Copy : WriteMode::Xor;
        updateAttention();
        break;
    case Op::GetImage: return getImage(c);
    case Op::PutImage: return putImage(c);
    case Op::Delay: return delay(c.numbers[0]);
    case Op::SaveAnim: return saveAnimation(c.text);
    }
    return {};
}

// Inline in replayLine, its one caller: a call of its own cost every line
// more than the guard, which costs nothing until something throws.
[[gnu::always_inline]] inline Status Replayer::runGuarded(const Command& c) {
    try {
        return run(c);
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory in '" + std::string(commandWord(c.op)) + "'");
    }
}

// What replayLine and replayInChunk do with a good line, inline in both;
// the watched instantiation tells the watcher too.
template <bool Watched>
[[gnu::always_inline]] inline void Replayer::replayParsed(std::int64_t number) {
    const Command& command = command_;
    [[maybe_unused]] const Point from = position_;
    if (needsCare(command.op) && replayWithCare(number, command)) {
        if constexpr (Watched) tellWatcher(number, command, from, false);
        return;
    }
    if (command.op == Op::InitGraph) {
        reporter_.initGraphComes();
    } else if (!canvas_) {
        sawSaveImg_ = sawSaveImg_ || command.op == Op::SaveImg;
        sawSaveAnim_ = sawSaveAnim_ || command.op == Op::SaveAnim;
        reporter_.lineWithoutCanvas(number);
        return;
    }
    [[maybe_unused]] const std::uint64_t canvasesMade = canvasesMade_;
    if (const Status ran = runGuarded(command); !ran.ok()) report(number, ran.message());
    if (command.op == Op::InitGraph && !canvas_) reporter_.initGraphLeftNoCanvas(number);
    if constexpr (Watched) tellWatcher(number, command, from, canvasesMade != canvasesMade_);
}

// Each message is made where it arises and only tested here: no string is
// moved or assigned on the way of a good line. The watched instantiation
// tells the watcher too; the plain one is the same code without it.
template <bool Watched>
void Replayer::replayLine(std::int64_t number, std::string_view line) {
    if constexpr (Watched) options_.watcher->lineRead(number, line);
    if (number == 1 && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
        utf8_ = true;
    }
    if (isSkippedLine(line)) return;
    lineNumber_ = number;
    Command& command = command_;
    // parseCommand's two passes, the quick one alone for a good line: the
    // Status that parseCommand returns would be made and tested each line.
    if (!parsing::parseQuickly(line, command)) {
        if (const Status parsed = parsing::parseCarefully(line, command); !parsed.ok()) {
            sawSaveImg_ = sawSaveImg_ || firstWord(line) == commandWord(Op::SaveImg);
            sawSaveAnim_ = sawSaveAnim_ || firstWord(line) == commandWord(Op::SaveAnim);
            report(number, parsed.message());
            return;
        }
    }
    replayParsed<Watched>(number);
}

template void Replayer::replayLine<false>(std::int64_t number, std::string_view line);
template void Replayer::replayLine<true>(std::int64_t number, std::string_view line);

// A line parsed into command_ may take the quick way there straight from
// the reader's bytes, in a plain replay (a watched one is told each line
// as read). Line 1 may start with the byte-order mark, which replayLine
// takes off.
const char* Replayer::replayInChunk(std::int64_t number, const char* p, const char* end) {
    if (number == 1 || end - p < static_cast<std::ptrdiff_t>(parsing::kQuickMinLine)) return nullptr;
    const char* const lineFeed = parsing::parseQuicklyInChunk(p, end, command_);
    if (lineFeed == nullptr) return nullptr;
    lineNumber_ = number;
    replayParsed<false>(number);
    return lineFeed;
}

// Text is drawn as soon as it is queued, so that its pixels are its line's.
void Replayer::tellWatcher(std::int64_t number, const Command& command, Point from, bool madeCanvas) {
    if (!canvas_) return;
    PaintWatcher& watcher = *options_.watcher;
    if (command.op == Op::OutTextXY || command.op == Op::OutText) drawQueuedText();
    if (madeCanvas) watcher.canvasMade(number, *canvas_);
    else if (command.op == Op::SaveImg) watcher.saved(number, *canvas_, command.text);
    else if (command.op != Op::InitGraph) watcher.painted(number, *canvas_, reachOf(command, from));
}

// Out of line: only a line that draws over queued text, or that the write
// mode or a pattern changes, comes here.
[[gnu::noinline]] bool Replayer::replayWithCare(std::int64_t number, const Command& c) {
    if (uniform_ && !keepsUniform(c.op)) {
        uniform_ = false;
        updateAttention();
    }
    if (!onlySetsText(c.op)) drawQueuedText();
    if (((carefulOps() >> static_cast<int>(c.op)) & 1) == 0 || !canvas_) return false;
    lineNumber_ = number;
    try {
        if (const Status ran = runCarefully(c); !ran.ok()) report(number, ran.message());
    } catch (const std::bad_alloc&) {
        report(number, "out of memory in '" + std::string(commandWord(c.op)) + "'");
    }
    return true;
}

void Replayer::updateAttention() {
    constexpr std::uint64_t kEveryOp = (std::uint64_t{1} << kOpCount) - 1;
    attention_ =
        carefulOps() | (textQueued_ ? kEveryOp & ~kOnlySetText : 0) | (uniform_ ? kEveryOp & ~kKeepUniform : 0);
}

void Replayer::finish() {
    drawQueuedText();
    reporter_.finish();
    if (!options_.animation.empty()) {
        saveAnimationAtEnd();
    } else if (!sawSaveImg_ && !sawSaveAnim_ && (!animation_ || animation_->empty())) {
        reporter_.fileWarning("nothing was saved: the file has no saveimg line");
    } else {
        warnAboutUnsavedFrames();
    }
    reporter_.summarize();
}

void Replayer::finishAfterReadError(std::int64_t number, std::string_view message) {
    drawQueuedText();
    reporter_.finish();
    reporter_.readError(number, message);
    reporter_.summarize();
}

// lineto and linerel draw from the current position; moveto and moverel only move it.
void Replayer::moveTo(Canvas& canvas, Point to, bool drawing) {
    if (drawing) drawLine(canvas, position_.x, position_.y, to.x, to.y, pen());
    position_ = to;
}

// The parser checked that the list holds n points, and read a short one
// already: those go to a few points kept for them. A longer one is read into
// a buffer that grows to the largest polygon the file has and is reused.
std::span<const Point> Replayer::pointsOf(const Command& c) {
    const auto n = static_cast<std::size_t>(c.numbers[0]);
    if (c.coordinatesRead == 2 * c.numbers[0]) {
        for (std::size_t i = 0; i < n; ++i) shortList_[i] = {c.coordinates[2 * i], c.coordinates[2 * i + 1]};
        return {shortList_.data(), n};
    }
    points_.clear();
    points_.reserve(n);
    PointReader list(c.points);
    for (std::int32_t x, y; list.next(x, y);) points_.push_back({x, y});
    return points_;
}

void Replayer::polygon(Canvas& canvas, const Command& c) {
    const std::span<const Point> points = pointsOf(c);
    if (c.op == Op::DrawPoly) drawPolyline(canvas, points, pen());
    else fillPolygon(canvas, points, fillColor_, pen());
}

}  // namespace replaying

}  // namespace scn
