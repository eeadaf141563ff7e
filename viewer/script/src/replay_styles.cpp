// Replaying fill patterns and the write mode, the lines and fills they change, and colours like palette indices.
#include <string>

#include "raster/fill.h"
#include "raster/pattern.h"

#include "replayer_p.h"

namespace scn::replaying {
namespace {

constexpr std::uint64_t bitOf(Op op) { return std::uint64_t{1} << static_cast<int>(op); }

// What the write mode changes: the straight lines (bar3d draws its own).
constexpr std::uint64_t kXorOps = bitOf(Op::Line) | bitOf(Op::LineTo) | bitOf(Op::LineRel) | bitOf(Op::Rectangle) |
                                  bitOf(Op::DrawPoly) | bitOf(Op::FillPoly);
// What a pattern changes: the fills in the fill colour (bar3d and floodfill
// take the style themselves).
constexpr std::uint64_t kPatternOps = bitOf(Op::Bar) | bitOf(Op::FillPoly) | bitOf(Op::FillEllipse) |
                                      bitOf(Op::Sector) | bitOf(Op::PieSlice) | bitOf(Op::FloodFillSurface);

// The classic palette, in index order: the names and values of recorder.h's
// enum COLORS.
struct PaletteColour {
    const char* name;
    Color value;
};
constexpr PaletteColour kPalette[16] = {
    {"BLACK", 0x000000},    {"BLUE", 0x0000A8},         {"GREEN", 0x00A800},      {"CYAN", 0x00A8A8},
    {"RED", 0xA80000},      {"MAGENTA", 0xA800A8},      {"BROWN", 0xA8A800},      {"LIGHTGRAY", 0xA8A8A8},
    {"DARKGRAY", 0x545454}, {"LIGHTBLUE", 0x5454FC},    {"LIGHTGREEN", 0x54FC54}, {"LIGHTCYAN", 0x54FCFC},
    {"LIGHTRED", 0xFC5454}, {"LIGHTMAGENTA", 0xFC54FC}, {"YELLOW", 0xFCFC54},     {"WHITE", 0xFCFCFC},
};

std::string hex6(Color c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 20; shift >= 0; shift -= 4) text += kHex[(c >> shift) & 0xF];
    return text;
}

}  // namespace

std::uint64_t Replayer::carefulOps() const {
    const PatternRows& rows = fillPattern_ == kUserPattern ? userPattern_ : builtInPattern(fillPattern_);
    return (writeMode_ == WriteMode::Xor ? kXorOps : 0) | (rows != kSolidRows ? kPatternOps : 0);
}

FillStyle Replayer::fillStyle() const {
    return {fillPattern_ == kUserPattern ? userPattern_ : builtInPattern(fillPattern_), fillColor_, background_};
}

void Replayer::setFillStyle(int pattern, Color colour) {
    fillPattern_ = pattern;
    fillColor_ = colour;
    checkColour(colour);
    updateAttention();
}

void Replayer::setFillPattern(const Command& c) {
    for (std::size_t row = 0; row < userPattern_.size(); ++row)
        userPattern_[row] = static_cast<std::uint8_t>(fieldOf(c, row));
    setFillStyle(kUserPattern, static_cast<Color>(fieldOf(c, userPattern_.size())));
}

// The lines and fills of carefulOps(), with the write mode and the pattern.
Status Replayer::runCarefully(const Command& c) {
    Canvas& canvas = *canvas_;
    const bool xorLines = writeMode_ == WriteMode::Xor;
    const auto& n = c.numbers;
    switch (c.op) {
    case Op::Line: xorLine(canvas, n[0], n[1], n[2], n[3], pen()); break;
    case Op::LineTo:
    case Op::LineRel: {
        const bool relative = c.op == Op::LineRel;
        const Point to = relative ? Point{movedBy(position_.x, n[0]), movedBy(position_.y, n[1])} : Point{n[0], n[1]};
        xorLine(canvas, position_.x, position_.y, to.x, to.y, pen());
        position_ = to;
        break;
    }
    case Op::Rectangle: xorRectangle(canvas, n[0], n[1], n[2], n[3], pen()); break;
    case Op::DrawPoly: xorPolyline(canvas, pointsOf(c), false, pen()); break;
    case Op::FillPoly: {
        const std::span<const Point> points = pointsOf(c);
        if (!xorLines) {
            fillPolygon(canvas, points, fillStyle(), pen());
            break;
        }
        fillPolygonInside(canvas, points, fillStyle());
        xorPolyline(canvas, points, true, pen());
        break;
    }
    case Op::Bar: fillBar(canvas, n[0], n[1], n[2], n[3], fillStyle()); break;
    case Op::FillEllipse: fillEllipse(canvas, n[0], n[1], n[2], n[3], fillStyle(), pen()); break;
    case Op::Sector: fillSector(canvas, n[0], n[1], n[2], n[3], n[4], n[5], fillStyle(), pen()); break;
    case Op::PieSlice: fillSector(canvas, n[0], n[1], n[2], n[3], n[4], n[4], fillStyle(), pen()); break;
    case Op::FloodFillSurface: floodFill(canvas, n[0], n[1], static_cast<Color>(n[2]), fillStyle()); break;
    default: break;  // carefulOps() names no other
    }
    return {};
}

// Cold: a file warns of each colour once.
[[gnu::cold]] void Replayer::warnOfPaletteIndex(Color c) {
    const auto bit = static_cast<std::uint16_t>(1u << c);
    if ((warnedColours_ & bit) != 0) return;
    warnedColours_ |= bit;
    drawQueuedText();  // what the lines queued before this one have to say comes first
    const PaletteColour& meant = kPalette[c];
    reporter_.warning(lineNumber_, "colour " + std::to_string(c) + " is RGB " + hex6(c) +
                                       ", nearly black; if the palette's " + meant.name + " was meant, write " +
                                       std::to_string(meant.value));
}

}  // namespace scn::replaying
