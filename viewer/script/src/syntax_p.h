// The syntax of each command, shared by the quick pass and the careful pass of the parser.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "png/animation.h"
#include "text/text.h"

#include "command_p.h"

// In an unnamed namespace, so that each file including it has its own copy:
// under the sanitizers, g++ 12 does not take an entry of a table with
// external linkage to be non-null at compile time, and the checks below
// would not compile.
namespace scn::parsing {
namespace {

// What values an integer field allows.
enum class FieldRange : std::uint8_t {
    Any,
    Colour,
    NonNegative,
    Positive,
    FontHeight,
    LineStyle,
    DashPattern,
    Justification,
    FillPattern,
    PatternByte,
    WriteMode,
    ImageId,
    ImageOp,
    FrameDelay,
};

// The values a range allows, all within int32; the quick pass checks a
// field against them without building anything.
struct Bounds {
    std::int64_t least;
    std::int64_t most;
};

constexpr Bounds boundsOf(FieldRange range) {
    switch (range) {
    case FieldRange::Any: break;
    case FieldRange::Colour: return {0, 0xFFFFFF};
    case FieldRange::NonNegative: return {0, INT32_MAX};
    case FieldRange::Positive: return {1, INT32_MAX};
    case FieldRange::FontHeight: return {kMinFontHeight, kMaxFontHeight};
    case FieldRange::LineStyle: return {0, 4};  // dashPatternOf's styles, raster.h
    case FieldRange::DashPattern: return {0, 0xFFFF};
    case FieldRange::Justification: return {0, 2};
    case FieldRange::FillPattern: return {0, 12};  // FillStyle's patterns, raster/pattern.h
    case FieldRange::PatternByte: return {0, 255};
    case FieldRange::WriteMode: return {0, 1};
    case FieldRange::ImageId: return {0, kMaxImages - 1};
    case FieldRange::ImageOp: return {0, 4};                  // ImageOp of raster/image.h
    case FieldRange::FrameDelay: return {0, kMaxFrameDelay};  // png/animation.h
    }
    return {INT32_MIN, INT32_MAX};
}

// Up to eight bytes as one 64-bit word, the first byte lowest, zero-filled:
// how the quick pass sees a line, whatever the machine's byte order.
constexpr std::uint64_t packBytes(std::string_view bytes) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        packed |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return packed;
}

struct Field {
    constexpr Field() = default;
    constexpr Field(std::string_view fieldName, FieldRange fieldRange = FieldRange::Any)
        : name(fieldName), range(fieldRange), bounds(boundsOf(fieldRange)) {}

    std::string_view name;
    FieldRange range = FieldRange::Any;
    Bounds bounds = boundsOf(FieldRange::Any);
};

// The most integer fields a command has before its text or point list:
// setfillpattern's nine. Command::numbers holds the first kHeldFields of
// them, and `coordinates` the rest.
inline constexpr std::size_t kMaxFields = 9;
inline constexpr std::size_t kHeldFields = std::tuple_size_v<decltype(Command::numbers)>;
static_assert(kMaxFields - kHeldFields <= std::tuple_size_v<decltype(Command::coordinates)>);

// Follows the fields of drawpoly and fillpoly, whose first field is n: n
// points, each two integers, which Command::points holds.
inline constexpr bool kPointList = true;

struct Syntax {
    Op op;
    std::string_view word;
    int count;  // integer fields
    std::array<Field, kMaxFields> fields;
    std::string_view textName;  // what the text field is; empty: no text field
    bool pointList = false;     // n points follow the fields (kPointList)
    // The word's first and last eight bytes, packed, for the quick pass.
    std::uint64_t head = packBytes(word);
    std::uint64_t tail = packBytes(word.substr(word.size() > 8 ? word.size() - 8 : 0));
    // What the quick pass looks the word up by: its head and its length, as
    // floodfill and floodfillsurface share their first eight bytes.
    std::uint64_t key = head + word.size();
};

// In the order of Op, so an Op indexes its own entry.
constexpr std::array<Syntax, kOpCount> kSyntax{{
    {Op::InitGraph, "initgraph", 2, {{{"w"}, {"h"}}}, {}},
    {Op::SetBkColor, "setbkcolor", 1, {{{"c", FieldRange::Colour}}}, {}},
    {Op::SetColor, "setcolor", 1, {{{"c", FieldRange::Colour}}}, {}},
    {Op::Circle, "circle", 3, {{{"x"}, {"y"}, {"r", FieldRange::NonNegative}}}, {}},
    {Op::Line, "line", 4, {{{"x1"}, {"y1"}, {"x2"}, {"y2"}}}, {}},
    {Op::SetFillColor, "setfillcolor", 1, {{{"c", FieldRange::Colour}}}, {}},
    {Op::FloodFillSurface, "floodfillsurface", 3, {{{"x"}, {"y"}, {"cr", FieldRange::Colour}}}, {}},
    {Op::Fill, "fill", 4, {{{"x"}, {"y"}, {"cr", FieldRange::Colour}, {"newcr", FieldRange::Colour}}}, {}},
    {Op::SetLineWidth, "setlinewidth", 1, {{{"w", FieldRange::Positive}}}, {}},
    {Op::SetFont, "setfont", 2, {{{"h", FieldRange::FontHeight}, {"d", FieldRange::NonNegative}}}, "face name"},
    {Op::OutTextXY, "outtextxy", 2, {{{"x"}, {"y"}}}, "text"},
    {Op::SaveImg, "saveimg", 0, {}, "file name"},
    {Op::FillEllipse,
     "fillellipse",
     4,
     {{{"x"}, {"y"}, {"xr", FieldRange::NonNegative}, {"yr", FieldRange::NonNegative}}},
     {}},
    {Op::Arc, "arc", 5, {{{"x"}, {"y"}, {"deg1"}, {"deg2"}, {"r", FieldRange::NonNegative}}}, {}},
    {Op::PutPixel, "putpixel", 3, {{{"x"}, {"y"}, {"cr", FieldRange::Colour}}}, {}},
    {Op::MoveTo, "moveto", 2, {{{"x"}, {"y"}}}, {}},
    {Op::MoveRel, "moverel", 2, {{{"dx"}, {"dy"}}}, {}},
    {Op::LineTo, "lineto", 2, {{{"x"}, {"y"}}}, {}},
    {Op::LineRel, "linerel", 2, {{{"dx"}, {"dy"}}}, {}},
    {Op::Rectangle, "rectangle", 4, {{{"left"}, {"top"}, {"right"}, {"bottom"}}}, {}},
    {Op::Bar, "bar", 4, {{{"left"}, {"top"}, {"right"}, {"bottom"}}}, {}},
    {Op::Ellipse,
     "ellipse",
     6,
     {{{"x"}, {"y"}, {"deg1"}, {"deg2"}, {"xr", FieldRange::NonNegative}, {"yr", FieldRange::NonNegative}}},
     {}},
    {Op::Sector,
     "sector",
     6,
     {{{"x"}, {"y"}, {"deg1"}, {"deg2"}, {"xr", FieldRange::NonNegative}, {"yr", FieldRange::NonNegative}}},
     {}},
    {Op::PieSlice, "pieslice", 5, {{{"x"}, {"y"}, {"deg1"}, {"deg2"}, {"r", FieldRange::NonNegative}}}, {}},
    {Op::DrawPoly, "drawpoly", 1, {{{"n", FieldRange::NonNegative}}}, {}, kPointList},
    {Op::FillPoly, "fillpoly", 1, {{{"n", FieldRange::NonNegative}}}, {}, kPointList},
    {Op::SetLineStyle,
     "setlinestyle",
     3,
     {{{"style", FieldRange::LineStyle}, {"pattern", FieldRange::DashPattern}, {"width", FieldRange::Positive}}},
     {}},
    {Op::SetTextJustify,
     "settextjustify",
     2,
     {{{"h", FieldRange::Justification}, {"v", FieldRange::Justification}}},
     {}},
    {Op::ClearDevice, "cleardevice", 0, {}, {}},
    {Op::SetFillStyle, "setfillstyle", 2, {{{"pattern", FieldRange::FillPattern}, {"colour", FieldRange::Colour}}}, {}},
    {Op::SetFillPattern,
     "setfillpattern",
     9,
     {{{"b0", FieldRange::PatternByte},
       {"b1", FieldRange::PatternByte},
       {"b2", FieldRange::PatternByte},
       {"b3", FieldRange::PatternByte},
       {"b4", FieldRange::PatternByte},
       {"b5", FieldRange::PatternByte},
       {"b6", FieldRange::PatternByte},
       {"b7", FieldRange::PatternByte},
       {"colour", FieldRange::Colour}}},
     {}},
    {Op::FloodFill, "floodfill", 3, {{{"x"}, {"y"}, {"border", FieldRange::Colour}}}, {}},
    {Op::Bar3d,
     "bar3d",
     6,
     {{{"left"}, {"top"}, {"right"}, {"bottom"}, {"depth", FieldRange::NonNegative}, {"topflag"}}},
     {}},
    {Op::SetWriteMode, "setwritemode", 1, {{{"mode", FieldRange::WriteMode}}}, {}},
    {Op::GetImage, "getimage", 5, {{{"id", FieldRange::ImageId}, {"left"}, {"top"}, {"right"}, {"bottom"}}}, {}},
    {Op::PutImage, "putimage", 4, {{{"x"}, {"y"}, {"id", FieldRange::ImageId}, {"op", FieldRange::ImageOp}}}, {}},
    {Op::Delay, "delay", 1, {{{"ms", FieldRange::FrameDelay}}}, {}},
    {Op::SaveAnim, "saveanim", 0, {}, "file name"},
    {Op::OutText, "outtext", 0, {}, "text"},
    {Op::SetTextAngle, "settextangle", 1, {{{"deg"}}}, {}},
}};

constexpr bool syntaxInOpOrder() {
    for (std::size_t i = 0; i < kSyntax.size(); ++i)
        if (static_cast<std::size_t>(kSyntax[i].op) != i) return false;
    return true;
}
static_assert(syntaxInOpOrder());
static_assert(std::all_of(kSyntax.begin(), kSyntax.end(), [](const Syntax& s) { return s.word.size() <= 16; }),
              "the quick pass compares a word as its first and last eight bytes");
static_assert(std::all_of(kSyntax.begin(), kSyntax.end(),
                          [](const Syntax& s) { return !s.pointList || (s.count == 1 && s.textName.empty()); }),
              "a point list follows its one field, n, and nothing follows it");
static_assert(std::all_of(kSyntax.begin(), kSyntax.end(), [](const Syntax& s) {
    return s.count >= 0 && static_cast<std::size_t>(s.count) <= kMaxFields;
}));

constexpr const Syntax& syntaxOf(Op op) { return kSyntax[static_cast<std::size_t>(op)]; }

// The only command a word can be: its length and at most one of its bytes
// tell them apart, so one comparison settles it instead of one per command.
// Not checked against the word itself; nullptr when none can be.
constexpr const Syntax* candidateFor(std::string_view word) {
    switch (word.size()) {
    case 3: return &syntaxOf(word[0] == 'a' ? Op::Arc : Op::Bar);
    case 4: return &syntaxOf(word[0] == 'l' ? Op::Line : Op::Fill);
    case 5: return &syntaxOf(word[0] == 'b' ? Op::Bar3d : Op::Delay);
    case 6:
        switch (word[0]) {
        case 'c': return &syntaxOf(Op::Circle);
        case 'm': return &syntaxOf(Op::MoveTo);
        case 'l': return &syntaxOf(Op::LineTo);
        default: return &syntaxOf(Op::Sector);
        }
    case 7:
        switch (word[1]) {
        case 'e': return &syntaxOf(Op::SetFont);
        case 'a': return &syntaxOf(Op::SaveImg);
        case 'o': return &syntaxOf(Op::MoveRel);
        case 'i': return &syntaxOf(Op::LineRel);
        case 'u': return &syntaxOf(Op::OutText);
        default: return &syntaxOf(Op::Ellipse);
        }
    case 8:
        switch (word[3]) {
        case 'c': return &syntaxOf(Op::SetColor);
        case 'p': return &syntaxOf(Op::PutPixel);
        case 's': return &syntaxOf(Op::PieSlice);
        case 'w': return &syntaxOf(Op::DrawPoly);
        case 'i': return &syntaxOf(word[0] == 'g' ? Op::GetImage : Op::PutImage);
        case 'e': return &syntaxOf(Op::SaveAnim);
        default: return &syntaxOf(Op::FillPoly);
        }
    case 9:
        switch (word[0]) {
        case 'i': return &syntaxOf(Op::InitGraph);
        case 'o': return &syntaxOf(Op::OutTextXY);
        case 'f': return &syntaxOf(Op::FloodFill);
        default: return &syntaxOf(Op::Rectangle);
        }
    case 10: return &syntaxOf(Op::SetBkColor);
    case 11: return &syntaxOf(word[0] == 'f' ? Op::FillEllipse : Op::ClearDevice);
    case 12:
        switch (word[3]) {
        case 'w': return &syntaxOf(Op::SetWriteMode);
        case 't': return &syntaxOf(Op::SetTextAngle);
        case 'f': return &syntaxOf(word[7] == 'c' ? Op::SetFillColor : Op::SetFillStyle);
        default: return &syntaxOf(word[7] == 'w' ? Op::SetLineWidth : Op::SetLineStyle);
        }
    case 14: return &syntaxOf(word[3] == 'f' ? Op::SetFillPattern : Op::SetTextJustify);
    case 16: return &syntaxOf(Op::FloodFillSurface);
    default: return nullptr;
    }
}

constexpr const Syntax* findSyntax(std::string_view word) {
    const Syntax* candidate = candidateFor(word);
    return candidate != nullptr && candidate->word == word ? candidate : nullptr;
}

constexpr bool everyWordFindsItsOwnSyntax() {
    for (const Syntax& s : kSyntax)
        if (findSyntax(s.word) != &s) return false;
    return true;
}
static_assert(everyWordFindsItsOwnSyntax(), "candidateFor must know every command word");

}  // namespace
}  // namespace scn::parsing
