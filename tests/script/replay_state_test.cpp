// Tests of the replay's drawing state beyond colours: the current position, line style, justification, clearing.
#include "script/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "script/replay_support.h"
#include "support/canvas_picture.h"

namespace scn {
namespace {

using namespace test;

// The pictures below spell a canvas as rows of these letters. Black is the dot, so a pixel still
// showing a new canvas's background reads as empty.
const Legend kLegend{{'.', 0}, {'#', kWhite}, {'r', kRed}, {'b', kBlue}};

// ------------------------------------------------------------ the current position

struct PositionCase {
    // Becomes the end of the test's name, so GoogleTest needs it unique here and made of letters,
    // digits and underscores.
    const char* name;
    std::string script;  // replayed on a 6 x 4 canvas
    // Four rows of six letters, the top row first.
    std::vector<std::string> expected;
};

[[maybe_unused]] void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class CurrentPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(CurrentPosition, MovesAsEachCommandSays) {
    // replayToCanvas adds the saveimg line and expects a clean replay, so a mistyped command in a
    // case fails the test even where the picture happens to match.
    const Canvas canvas = replayToCanvas("initgraph 6 4\n" + GetParam().script);
    EXPECT_EQ(picture(canvas, kLegend), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CurrentPosition,
    testing::Values(
        PositionCase{"startsAtTheOrigin", "lineto 3 0", {"####..", "......", "......", "......"}},
        PositionCase{"linetoMovesToItsEnd", "lineto 3 0\nlineto 3 2", {"####..", "...#..", "...#..", "......"}},
        PositionCase{
            "lineLeavesItAlone", "moveto 5 3\nline 0 0 0 3\nlineto 5 1", {"#.....", "#....#", "#....#", "#....#"}},
        PositionCase{
            "movetoDrawsNothing", "moveto 2 2\nmoveto 4 1\nlinerel 1 0", {"......", "....##", "......", "......"}},
        PositionCase{"moverelAndLinerelAreRelative",
                     "moverel 1 1\nmoverel 1 1\nlinerel 2 0\nlinerel 0 -2",
                     {"....#.", "....#.", "..###.", "......"}},
        PositionCase{
            "linerelOfNothingIsItsOnePixel", "moveto 5 3\nlinerel 0 0", {"......", "......", "......", ".....#"}},
        PositionCase{
            "offTheCanvasAndBack", "moveto -10 3\nlinerel 12 0\nlineto 2 -5", {"..#...", "..#...", "..#...", "###..."}},
        PositionCase{"cleardeviceGoesBackToTheOrigin",
                     "setbkcolor 168\nmoveto 4 3\ncleardevice\nlineto 0 2",
                     {"#bbbbb", "#bbbbb", "#bbbbb", "bbbbbb"}},
        PositionCase{"initgraphGoesBackToTheOrigin",
                     "moveto 4 3\ninitgraph 6 4\nlinerel 0 1",
                     {"#.....", "#.....", "......", "......"}}),
    [](const testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.name); });

// The position is kept in 64 bits: three moves of int32's largest step go
// far beyond what a command file can write, where a line draws nothing, and
// three back return to the very pixel they started from.
TEST(CurrentPositionRange, FarMovesComeBackExactly) {
    const std::string out = "moverel 2147483647 -2147483648\n";
    const std::string back = "moverel -2147483647 2147483647\n";
    const Canvas canvas =
        replayToCanvas("initgraph 6 4\nmoveto 1 1\n" + out + out + out + "linerel -2147483647 2147483647\n" + back +
                       back + "moverel 0 3\n" + "linerel 2 0");
    EXPECT_EQ(picture(canvas, kLegend), (std::vector<std::string>{"......", ".###..", "......", "......"}));
}

// A line needs both ends within 32 bits, as a command can write them: to or
// from a position beyond, lineto and linerel draw nothing, even where the
// segment would cross the canvas, and the position still moves.
TEST(CurrentPositionRange, LinesToOrFromBeyond32BitsDrawNothing) {
    const Canvas canvas = replayToCanvas(
        "initgraph 6 4\nmoveto 2 1\nlinerel 2147483647 0\nlinerel -2147483647 1\nlinerel 2 0\n"
        "moveto 1 3\nmoverel -2147483648 0\nmoverel -2147483648 0\nlineto 5 3");
    EXPECT_EQ(picture(canvas, kLegend), (std::vector<std::string>{"......", "......", "..###.", "......"}));
}

// ------------------------------------------------------------ clearing

TEST(ClearDevice, PaintsEverythingInTheBackgroundKeepingTheDrawingState) {
    // After the clearing, the red line on row 1 shows the pen was kept. The flood fill from (0, 0)
    // looks for blue and paints red, so row 0 shows that both background and fill colour were
    // kept; rows 2 and 3 lie beyond the line and stay blue.
    const Canvas canvas = replayToCanvas(
        "initgraph 6 4\nsetbkcolor 168\nsetcolor 11010048\nsetfillcolor 11010048\nline 0 0 5 3\n"
        "fill 0 3 168 16579836\ncleardevice\nline 0 1 5 1\nfloodfillsurface 0 0 168");
    EXPECT_EQ(picture(canvas, kLegend), (std::vector<std::string>{"rrrrrr", "rrrrrr", "bbbbbb", "bbbbbb"}));
}

// ------------------------------------------------------------ line style

// Its width is setlinewidth's: the same pixels, the same cap at the diagonal.
TEST(LineStyle, WidthIsTheLineWidth) {
    // The last width is int32's largest, far beyond the canvas's diagonal of about 36 pixels.
    for (const char* width : {"1", "3", "5", "2147483647"}) {
        SCOPED_TRACE(width);
        const std::string shapes = "\nline 5 10 25 12\ncircle 15 10 6\narc 10 10 0 135 8\n";
        const Canvas styled = replayToCanvas("initgraph 30 20\nsetlinestyle 0 0 " + std::string(width) + shapes);
        const Canvas wide = replayToCanvas("initgraph 30 20\nsetlinewidth " + std::string(width) + shapes);
        EXPECT_EQ(styled.pixels(), wide.pixels());
    }
}

// Curves, and the outlines of filled curves, are drawn solid in any style.
TEST(LineStyle, CurvesStaySolid) {
    for (const char* curve : {"circle 15 10 8", "arc 15 10 30 300 9", "ellipse 15 10 -40 200 12 6",
                              "fillellipse 15 10 12 7", "sector 15 10 10 250 12 8", "pieslice 15 10 100 20 9"}) {
        for (const char* width : {"1", "3"}) {
            SCOPED_TRACE(testing::Message() << curve << ", width " << width);
            const Canvas solid = replayToCanvas("initgraph 30 20\nsetlinewidth " + std::string(width) + "\n" + curve);
            // Only the style number can make a difference here, as WidthIsTheLineWidth already
            // holds the two ways of setting the width to the same pixels.
            const Canvas dashed =
                replayToCanvas("initgraph 30 20\nsetlinestyle 3 0 " + std::string(width) + "\n" + curve);
            EXPECT_EQ(dashed.pixels(), solid.pixels());
        }
    }
}

TEST(LineStyle, SetlinewidthKeepsTheDashPattern) {
    // 43690 is 0xAAAA, every other bit set. If setlinewidth went back to a solid line, or left the
    // width at 3, the row would differ from the one drawn at width 1 from the start.
    const Canvas canvas = replayToCanvas("initgraph 16 1\nsetlinestyle 4 43690 3\nsetlinewidth 1\nline 0 0 15 0");
    const Canvas same = replayToCanvas("initgraph 16 1\nsetlinestyle 4 43690 1\nline 0 0 15 0");
    EXPECT_EQ(canvas.pixels(), same.pixels());
}

// ------------------------------------------------------------ text justification

// Ink box of what differs from black.
struct InkBox {
    // The starting values lie outside any canvas used here, so the first inked pixel sets all four
    // sides.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkBox inkOf(const Canvas& canvas) {
    InkBox box;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // Faint anti-aliased edges count as ink too; the box is right only on a black
            // background.
            if (canvas.get(x, y) == 0) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

TEST(TextJustify, PlacesTheTextAroundItsPoint) {
    // The default font is 16 pixels high.
    const InkBox topLeft = inkOf(replayToCanvas("initgraph 200 60\nouttextxy 100 30 HH"));
    const InkBox bottomRight = inkOf(replayToCanvas("initgraph 200 60\nsettextjustify 2 0\nouttextxy 100 30 HH"));
    const InkBox centred = inkOf(replayToCanvas("initgraph 200 60\nsettextjustify 1 1\nouttextxy 100 30 HH"));
    ASSERT_GE(topLeft.left, 100);
    ASSERT_GE(topLeft.top, 30);
    const int width = topLeft.right - topLeft.left;
    EXPECT_LT(bottomRight.right, 100);
    // The gap of up to three pixels leaves room for the blank margin at the glyph's right side.
    EXPECT_GT(bottomRight.right, 100 - 4);
    // The shift is the font's height, not the ink's: 16 rows up for bottom, 8 for centre.
    EXPECT_EQ(bottomRight.top, topLeft.top - 16);
    EXPECT_EQ(bottomRight.right - bottomRight.left, width);
    EXPECT_EQ(centred.top, topLeft.top - 8);
    EXPECT_NEAR((centred.left + centred.right) / 2.0, 100, 3);
}

TEST(TextJustify, InitgraphGoesBackToTopLeft) {
    const Canvas fresh = replayToCanvas("initgraph 100 40\nouttextxy 50 20 Hi");
    const Canvas again = replayToCanvas("initgraph 100 40\nsettextjustify 2 0\ninitgraph 100 40\nouttextxy 50 20 Hi");
    EXPECT_EQ(fresh.pixels(), again.pixels());
}

}  // namespace
}  // namespace scn
