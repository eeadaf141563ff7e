// One line of a command file parsed into a Command: its operation, integer fields and text (private to script).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/shown_bytes.h"
#include "core/status.h"

namespace scn {

// Skipped by the replay: empty, nothing but spaces, or a comment (its first
// byte other than a space is '#'). Inline, as nearly every line answers at
// its first byte.
inline bool isSkippedLine(std::string_view line) {
    for (const char c : line)
        if (c != ' ') return c == '#';
    return true;
}

enum class Op {
    InitGraph,
    SetBkColor,
    SetColor,
    Circle,
    Line,
    SetFillColor,
    FloodFillSurface,
    Fill,
    SetLineWidth,
    SetFont,
    OutTextXY,
    SaveImg,
    FillEllipse,
    Arc,
    PutPixel,
    MoveTo,
    MoveRel,
    LineTo,
    LineRel,
    Rectangle,
    Bar,
    Ellipse,
    Sector,
    PieSlice,
    DrawPoly,
    FillPoly,
    SetLineStyle,
    SetTextJustify,
    ClearDevice,
    SetFillStyle,
    SetFillPattern,
    FloodFill,
    Bar3d,
    SetWriteMode,
    GetImage,
    PutImage,
    Delay,
    SaveAnim,
    OutText,
    SetTextAngle,
};
inline constexpr std::size_t kOpCount = static_cast<std::size_t>(Op::SetTextAngle) + 1;

// The ids a getimage may keep a picture under: 0 .. kMaxImages - 1.
inline constexpr std::int32_t kMaxImages = 1024;

// The most points of a drawpoly or fillpoly line that the parser hands on
// as numbers too (Command::coordinates): a short list read once, not twice.
inline constexpr std::size_t kReadPoints = 8;

// The fields before `coordinates` fill 64 bytes without a gap, so that
// they are cleared with a few wide stores.
struct Command {
    Op op{};
    // The integer fields, in line order; unused ones 0. The one command with
    // more than six, setfillpattern (nine), has the rest in `coordinates`
    // (below): read any field with fieldOf.
    std::array<std::int32_t, 6> numbers{};
    std::int32_t coordinatesRead = 0;  // how many of `coordinates` (below) hold `points`, or the fields past `numbers`
    std::string_view text;             // the text field, if the command has one
    // drawpoly and fillpoly: the line after n, holding exactly its n points
    // as 2n integers, already checked; read them with PointReader.
    std::string_view points;
    // The list as the 2n integers the parser read (x, y, x, y...), in the
    // first 2n places, when coordinatesRead is 2n; the places past
    // coordinatesRead hold nothing. The quick pass keeps lists of up to
    // kReadPoints points; any other list is read from `points` alone. For a
    // command of more integer fields than `numbers` holds, its fields past
    // those, coordinatesRead of them.
    std::array<std::int32_t, 2 * kReadPoints> coordinates;
};
static_assert(offsetof(Command, coordinates) == 64, "the fields cleared for each line fill 64 bytes");

// Integer field `i` of a parsed command, in `numbers` or past them.
inline std::int32_t fieldOf(const Command& c, std::size_t i) {
    return i < c.numbers.size() ? c.numbers[i] : c.coordinates[i - c.numbers.size()];
}

// The points of a parsed drawpoly or fillpoly, in line order.
// Inline, with the place read kept as a pointer: a polygon's replay reads
// a dozen short numbers, where a call and a view rebuilt for each cost more
// than their digits.
class PointReader {
public:
    explicit PointReader(std::string_view points) : p_(points.data()), end_(points.data() + points.size()) {}
    // The next point into (x, y); false once all have been read.
    bool next(std::int32_t& x, std::int32_t& y) { return nextInteger(x) && nextInteger(y); }

private:
    // The list was checked by the parser: each integer is there, decimal,
    // and within int32, so its digits (leading zeros aside) cannot overflow
    // 64 bits.
    bool nextInteger(std::int32_t& value) {
        while (p_ != end_ && *p_ == ' ') ++p_;
        if (p_ == end_) return false;
        const bool negative = *p_ == '-';
        p_ += negative;
        std::uint64_t magnitude = 0;
        for (unsigned digit; p_ != end_ && (digit = static_cast<unsigned char>(*p_) - unsigned{'0'}) < 10; ++p_)
            magnitude = magnitude * 10 + digit;
        const auto signedMagnitude = static_cast<std::int64_t>(magnitude);
        value = static_cast<std::int32_t>(negative ? -signedMagnitude : signedMagnitude);
        return true;
    }

    const char* p_;
    const char* end_;
};

// The command word of an operation, as written in a command file (careful_pass.cpp).
std::string_view commandWord(Op op);

// Parses one line (without its line end). Returns ok, or what is wrong with
// the line. `out.text` and `out.points` point into `line`. A good line
// allocates nothing.
//
// The command word comes first and is matched exactly. Integer fields are
// decimal int32 with an optional leading minus, separated by one or more
// spaces; spaces before the command word and after the last integer of a
// command without text are allowed. The text field (setfont's face, outtextxy's
// and outtext's text, saveimg's and saveanim's file names) is everything
// after the one space that follows the last integer (or the command word),
// spaces and all, and may be empty (but for the file names of saveimg and
// saveanim).
// drawpoly and fillpoly take n >= 0, then exactly 2n more integers.
// Checked here: the number of fields, that each is an integer, and every range
// that does not depend on the canvas (colours 0..0xFFFFFF, radii >= 0, line
// width >= 1, font height 1..kMaxFontHeight of text.h, average width >= 0,
// line style 0..4, dash pattern 0..65535 for style 4, justification 0..2, fill
// pattern 0..12, pattern bytes 0..255, bar3d's depth >= 0, write mode 0..1,
// image ids 0..kMaxImages - 1, putimage's op 0..4, a delay of
// 0..kMaxFrameDelay ms, a non-empty file name, no NUL byte in a text field).
// Canvas sizes are checked by the replay against its limits.
Status parseCommand(std::string_view line, Command& out);

}  // namespace scn
