// Replaying a command stream: the drawing state, and each command applied to the canvas.
#include "script/replay.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/output_folder.h"
#include "png/pngout.h"
#include "raster/fill.h"
#include "raster/raster.h"
#include "raster/shapes.h"
#include "script/command.h"
#include "script/line_reader.h"
#include "script/reporter_p.h"
#include "text/text.h"

namespace scn {
namespace {

// The palette's white, the drawing and fill colour of a new canvas.
constexpr Color kWhite = 0xFCFCFC;
constexpr Color kBlack = 0x000000;
constexpr int kDefaultFontHeight = 16;
// At the start of a file, it says the file is UTF-8; a GBK file cannot start so.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The current position stays within +-2^62, so that moving it cannot
// overflow: no file reaches that in fewer than 2^31 moves, and primitives
// draw nothing beyond int32 anyway.
constexpr std::int64_t kFarthestPosition = std::int64_t{1} << 62;

std::int64_t movedBy(std::int64_t from, std::int32_t by) {
    return std::clamp(from + by, -kFarthestPosition, kFarthestPosition);
}

// The smallest whole number at least sqrt(v), for v >= 0.
std::int64_t ceilSqrt(std::int64_t v) {
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r < v) ++r;
    while (r > 0 && (r - 1) * (r - 1) >= v) --r;
    return r;
}

// The first word of a line that did not parse, spaces before it skipped.
std::string_view firstWord(std::string_view line) {
    const std::size_t start = std::min(line.find_first_not_of(' '), line.size());
    return line.substr(start, line.find(' ', start) - start);
}

// Text lines are queued, so that the glyphs of many can be rendered at once:
// the commands that only queue a line or set how the next is drawn leave
// the queue be, and every other one draws it first.
bool onlySetsText(Op op) {
    return op == Op::OutTextXY || op == Op::SetFont || op == Op::SetColor || op == Op::SetTextJustify;
}

class Replayer {
public:
    Replayer(std::string_view name, std::ostream& diag, const ReplayOptions& options)
        : reporter_(name, diag), options_(options) {}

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
    void drawQueuedText();
    Status save(std::string_view name);
    void warnAboutSpaces(std::string_view name);
    void warnAboutExtension(std::string_view name);
    std::u32string decodeText(std::string_view bytes, std::string_view what);
    TextRenderer& text();
    Pen pen() const { return Pen{color_, lineWidth_, dash_}; }

    Reporter reporter_;
    const ReplayOptions& options_;
    std::int64_t lineNumber_ = 0;
    bool utf8_ = false;           // the file started with a UTF-8 byte-order mark
    bool toldOfUtf8_ = false;     // a text that looks like UTF-8 was warned about
    bool sawSaveImg_ = false;     // the file has a saveimg line, good or bad

    std::optional<Canvas> canvas_;
    Color background_ = kBlack;
    Color color_ = kWhite;
    Color fillColor_ = kWhite;
    int lineWidth_ = 1;
    int maxLineWidth_ = 1;
    std::uint16_t dash_ = kSolidDash;
    Point position_;  // the current position: lineto and linerel start here
    TextJustify justify_;
    std::vector<Point> points_;  // the last polygon's, kept for the next one
    std::optional<TextRenderer> text_;  // made on first use: fonts cost nothing until then
};

// Each message is made where it arises and only tested here: no string is
// moved or assigned on the way of a good line.
void Replayer::replayLine(std::int64_t number, std::string_view line) {
    if (number == 1 && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
        utf8_ = true;
    }
    if (isSkippedLine(line)) return;
    lineNumber_ = number;
    Command command;
    if (const Status parsed = parseCommand(line, command); !parsed.ok()) {
        sawSaveImg_ = sawSaveImg_ || firstWord(line) == commandWord(Op::SaveImg);
        report(number, parsed.message());
        return;
    }
    if (!onlySetsText(command.op)) drawQueuedText();
    if (command.op == Op::InitGraph) {
        reporter_.initGraphComes();
    } else if (!canvas_) {
        sawSaveImg_ = sawSaveImg_ || command.op == Op::SaveImg;
        reporter_.lineWithoutCanvas(number);
        return;
    }
    if (const Status ran = runGuarded(command); !ran.ok()) report(number, ran.message());
    if (command.op == Op::InitGraph && !canvas_) reporter_.initGraphLeftNoCanvas(number);
}

void Replayer::finish(bool wholeFile) {
    drawQueuedText();
    reporter_.finish();
    if (wholeFile && !sawSaveImg_) reporter_.fileWarning("nothing was saved: the file has no saveimg line");
}

Status Replayer::runGuarded(const Command& c) {
    try {
        return run(c);
    } catch (const std::bad_alloc&) {
        return Status::failure("out of memory in '" + std::string(commandWord(c.op)) + "'");
    }
}

Status Replayer::run(const Command& c) {
    if (c.op == Op::InitGraph) return initGraph(c.numbers[0], c.numbers[1]);
    Canvas& canvas = *canvas_;  // replayLine runs nothing else without one
    const auto colour = [&](std::size_t i) { return static_cast<Color>(c.numbers[i]); };
    switch (c.op) {
    case Op::InitGraph:
        break;
    case Op::SetBkColor:
        canvas.replace(background_, colour(0));
        background_ = colour(0);
        break;
    case Op::SetColor:
        color_ = colour(0);
        break;
    case Op::SetFillColor:
        fillColor_ = colour(0);
        break;
    case Op::SetLineWidth:
        lineWidth_ = std::min(c.numbers[0], maxLineWidth_);
        break;
    case Op::Circle:
        drawCircle(canvas, c.numbers[0], c.numbers[1], c.numbers[2], pen());
        break;
    case Op::Line:
        drawLine(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], pen());
        break;
    case Op::Arc:
        drawArc(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], c.numbers[4], pen());
        break;
    case Op::FillEllipse:
        fillEllipse(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], fillColor_, pen());
        break;
    case Op::FloodFillSurface:
        floodFill(canvas, c.numbers[0], c.numbers[1], colour(2), fillColor_);
        break;
    case Op::Fill:
        floodFill(canvas, c.numbers[0], c.numbers[1], colour(2), colour(3));
        break;
    case Op::SetFont:
        return setFont(c);
    case Op::OutTextXY:
        return outText(c);
    case Op::SaveImg:
        return save(c.text);
    case Op::PutPixel:
        putPixel(canvas, c.numbers[0], c.numbers[1], colour(2));
        break;
    case Op::MoveTo:
        moveTo(canvas, {c.numbers[0], c.numbers[1]}, false);
        break;
    case Op::MoveRel:
        moveTo(canvas, {movedBy(position_.x, c.numbers[0]), movedBy(position_.y, c.numbers[1])}, false);
        break;
    case Op::LineTo:
        moveTo(canvas, {c.numbers[0], c.numbers[1]}, true);
        break;
    case Op::LineRel:
        moveTo(canvas, {movedBy(position_.x, c.numbers[0]), movedBy(position_.y, c.numbers[1])}, true);
        break;
    case Op::Rectangle:
        drawRectangle(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], pen());
        break;
    case Op::Bar:
        fillBar(canvas, c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3], fillColor_);
        break;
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
    case Op::FillPoly:
        polygon(canvas, c);
        break;
    case Op::SetLineStyle:
        dash_ = dashPatternOf(c.numbers[0], static_cast<std::uint16_t>(c.numbers[1]));
        lineWidth_ = std::min(c.numbers[2], maxLineWidth_);
        break;
    case Op::SetTextJustify:
        justify_ = {static_cast<JustifyAcross>(c.numbers[0]), static_cast<JustifyDown>(c.numbers[1])};
        break;
    case Op::ClearDevice:
        clearDevice(canvas);
        break;
    }
    return {};
}

// lineto and linerel draw from the current position; moveto and moverel only move it.
void Replayer::moveTo(Canvas& canvas, Point to, bool drawing) {
    if (drawing) drawLine(canvas, position_.x, position_.y, to.x, to.y, pen());
    position_ = to;
}

// The parser checked that the list holds n points; the buffer grows to the
// largest polygon the file has and is reused.
void Replayer::polygon(Canvas& canvas, const Command& c) {
    points_.clear();
    points_.reserve(static_cast<std::size_t>(c.numbers[0]));
    PointReader list(c.points);
    for (std::int32_t x, y; list.next(x, y);) points_.push_back({x, y});
    if (c.op == Op::DrawPoly) drawPolyline(canvas, points_, pen());
    else fillPolygon(canvas, points_, fillColor_, pen());
}

void Replayer::clearDevice(Canvas& canvas) {
    for (int y = 0; y < canvas.height(); ++y) canvas.span(0, canvas.width() - 1, y, background_);
    position_ = {};
}

Status Replayer::initGraph(std::int32_t width, std::int32_t height) {
    // Checked before anything is allocated; a rejected size changes nothing.
    const int maxSide = std::min(options_.maxSide.value_or(kMaxSide), kMaxSide);
    const std::int64_t maxPixels = std::min(options_.maxPixels.value_or(kMaxPixels), kMaxPixels);
    if (width < 1 || height < 1 || width > maxSide || height > maxSide ||
        std::int64_t{width} * height > maxPixels) {
        return Status::failure("canvas " + std::to_string(width) + " x " + std::to_string(height) +
                               " is out of range: each side must be 1.." + std::to_string(maxSide) +
                               ", at most " + std::to_string(maxPixels) + " pixels in all");
    }
    canvas_.reset();  // the old canvas goes first, so two never coexist
    canvas_.emplace(width, height, kBlack);
    background_ = kBlack;
    color_ = kWhite;
    fillColor_ = kWhite;
    lineWidth_ = 1;
    dash_ = kSolidDash;
    position_ = {};
    justify_ = {};
    // Pens are capped at the diagonal to bound their cost. Candidly, that is
    // not free: a wider pen on a curve lying far off the canvas could reach
    // pixels that the capped one does not.
    maxLineWidth_ = static_cast<int>(ceilSqrt(std::int64_t{width} * width + std::int64_t{height} * height));
    if (text_) text_->setFont(kDefaultFontHeight, 0, {});
    return {};
}

TextRenderer& Replayer::text() {
    if (!text_) {
        text_.emplace(options_.fontMemo, options_.textThreads);
        text_->setFont(kDefaultFontHeight, 0, {});
    }
    return *text_;
}

// Texts are GBK, or UTF-8 in a file that starts with a byte-order mark. A
// GBK text that was very likely meant as UTF-8 is drawn as GBK all the
// same, but said so, once a file, with what to do.
std::u32string Replayer::decodeText(std::string_view bytes, std::string_view what) {
    DecodedText decoded = utf8_ ? decodeUtf8(bytes) : decodeGbk(bytes);
    const bool looksUtf8 = !utf8_ && looksMeantAsUtf8(bytes);
    // What the lines queued before this one have to say comes first.
    if (looksUtf8 ? !toldOfUtf8_ : decoded.hadInvalidBytes) drawQueuedText();
    if (looksUtf8) {
        if (!toldOfUtf8_) {
            reporter_.warning(lineNumber_, std::string(what) +
                                               " looks like UTF-8 but is read as GBK: save the file as GBK, or "
                                               "start it with a UTF-8 byte-order mark (said once a file)");
        }
        toldOfUtf8_ = true;
    } else if (decoded.hadInvalidBytes) {
        reporter_.warning(lineNumber_, std::string(what) + " has bytes that are not " + (utf8_ ? "UTF-8" : "GBK") +
                                           "; each is drawn as the font's missing-glyph box");
    }
    return std::move(decoded.text);
}

Status Replayer::setFont(const Command& c) {
    std::u32string face = decodeText(c.text, "face name");
    text().setFont(c.numbers[0], std::min(c.numbers[1], kMaxFontAverageWidth), std::move(face));
    return {};
}

Status Replayer::outText(const Command& c) {
    if (c.text.empty()) return {};
    std::u32string decoded = decodeText(c.text, "text");
    text().queue(c.numbers[0], c.numbers[1], std::move(decoded), color_, justify_, lineNumber_);
    if (text().queueFull()) drawQueuedText();
    return {};
}

// A queued line that fails is reported on its own line's number, in order.
void Replayer::drawQueuedText() {
    if (!text_ || text_->queueEmpty()) return;
    try {
        text_->drawQueued(*canvas_, [&](std::int64_t line, const Status& why) { reporter_.error(line, why.message()); });
    } catch (const std::bad_alloc&) {
        reporter_.error(lineNumber_, "out of memory in 'outtextxy'");
    }
}

// A space that is part of the name is said whether or not the save works:
// it may be why it failed ("No such file or directory" for " out/a.png").
void Replayer::warnAboutSpaces(std::string_view name) {
    const std::string shown = "file name '" + printable(name, 200) + "' ";
    if (name.front() == ' ') {
        reporter_.warning(lineNumber_, shown + "starts with a space, which is part of it: one space follows saveimg");
    } else if (name.back() == ' ') {
        reporter_.warning(lineNumber_, shown + "ends with a space, which is part of it");
    }
}

// A PNG under another extension is said only once it has been written.
void Replayer::warnAboutExtension(std::string_view name) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::string_view png = ".png";
    const bool endsInPng = name.size() >= png.size() &&
                           std::equal(png.begin(), png.end(), name.end() - 4,
                                      [&](char p, char n) { return p == lower(n); });
    if (!endsInPng && name.front() != ' ' && name.back() != ' ') {
        reporter_.warning(lineNumber_, "file name '" + printable(name, 200) +
                                           "' does not end in .png, but the file is written as PNG");
    }
}

Status Replayer::save(std::string_view name) {
    sawSaveImg_ = true;
    warnAboutSpaces(name);
    const std::string path(name);
    static const OutputFolder workingFolder;
    const OutputFolder& folder = options_.output ? *options_.output : workingFolder;
    const Status saved = options_.save ? options_.save(*canvas_, path) : savePng(*canvas_, folder, path);
    if (saved.ok()) {
        warnAboutExtension(name);
        return saved;
    }
    // The path is shown escaped, like every other field echoed in a message.
    return Status::failure("cannot save '" + printable(path, 200) + "': " + saved.message());
}

ReplayStatus replayLines(LineReader& reader, Replayer& replayer) {
    for (;;) {
        std::string_view line;
        switch (reader.next(line)) {
        case LineReader::Result::Line:
            replayer.replayLine(reader.lineNumber(), line);
            break;
        case LineReader::Result::TooLong:
            replayer.report(reader.lineNumber(), "line is longer than " + std::to_string(kMaxLineBytes) +
                                                     " bytes; skipped");
            break;
        case LineReader::Result::ReadError:
            replayer.finish(false);
            replayer.report(reader.lineNumber(),
                            "cannot read: " + std::generic_category().message(reader.readError()));
            return ReplayStatus::ReadFailed;
        case LineReader::Result::End:
            replayer.finish(true);
            return replayer.clean() ? ReplayStatus::Clean : ReplayStatus::BadLines;
        }
    }
}

}  // namespace

ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag,
                    const ReplayOptions& options) {
    Replayer replayer(name, diag, options);
    return replayLines(lines, replayer);
}

}  // namespace scn
