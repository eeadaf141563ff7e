// Tests of the replay: drawing state, each command reaching the canvas, text, line ends, errors and saves.
#include "script/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "script/line_reader.h"
#include "script/replay_support.h"
#include "script/script_support.h"

namespace scn {
namespace {

using namespace test;

// Searches from left to right and resumes after the text just inserted. That step matters when
// `to` contains `from`: turning "\n" into "\r\n" would otherwise find the same "\n" again and
// never end. `from` must not be empty, as an empty string is found at every position. The string
// is taken by value, so the caller's copy stays as it was.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// ------------------------------------------------------------ state rules

TEST(ReplayState, NewCanvasIsBlackWithWhitePenAndFill) {
    // The script has no saveimg line because replayToCanvas appends one, and it also checks that
    // the replay was clean and saved exactly once.
    const Canvas canvas = replayToCanvas("initgraph 7 5");
    EXPECT_EQ(canvas.width(), 7);
    EXPECT_EQ(canvas.height(), 5);
    EXPECT_TRUE(everyPixelIs(canvas, 0));

    // Drawing colour white, line width 1: one row and nothing beside it.
    const Canvas lined = replayToCanvas("initgraph 7 5\nline 0 2 6 2");
    // Rows 1 and 3 are the line's neighbours, so a pen wider than 1 would show there.
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(lined.get(x, 2), kWhite) << x;
        EXPECT_EQ(lined.get(x, 1), 0u) << x;
        EXPECT_EQ(lined.get(x, 3), 0u) << x;
    }
    // Fill colour white.
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 7 5\nfloodfillsurface 3 3 0"), kWhite));
}

TEST(ReplayState, InitgraphAgainStartsAfresh) {
    // Everything set before the second initgraph differs from the defaults, so a leftover would
    // show: a blue background (168), a green pen and fill (43008) and a pen 5 wide, which around
    // row 1 would reach rows 0 to 3 and cover the whole canvas.
    const Canvas canvas = replayToCanvas(
        "initgraph 9 9\nsetbkcolor 168\nsetcolor 43008\nsetfillcolor 43008\nsetlinewidth 5\n"
        "initgraph 6 4\nline 0 1 5 1\nfloodfillsurface 0 3 0");
    EXPECT_EQ(canvas.width(), 6);
    EXPECT_EQ(canvas.height(), 4);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.get(x, 1), kWhite) << x;  // white pen, width 1
    EXPECT_EQ(canvas.get(0, 3), kWhite);                                   // white fill
    // The line held the fill below it: row 0 is still the new canvas's black.
    EXPECT_EQ(canvas.get(0, 0), 0u);
}

// A canvas nothing has drawn on since initgraph or cleardevice is painted
// whole by setbkcolor (the replay does not read it): the lines that only set
// state or read the canvas leave it so, and any that draws ends it, the
// queued text of outtextxy included.
TEST(ReplayState, SetBkColorPaintsACanvasOfItsBackgroundAlone) {
    // Each script must end as an entirely blue canvas. In the fourth, cleardevice wipes out the
    // red line, so the canvas counts as background again. In the last, putpixel does draw, but its
    // pixel has the old background's colour and so is repainted with the rest.
    const std::string kept[] = {
        "setbkcolor 43008\nsetbkcolor 168",
        "setcolor 11010048\nsetfillcolor 43008\nsetlinewidth 3\nsetlinestyle 1 0 1\nsettextjustify 1 1\n"
        "setfillstyle 2 43008\nsetfillpattern 1 2 3 4 5 6 7 8 43008\nsetwritemode 1\nmoveto 2 2\nmoverel 1 1\n"
        "setbkcolor 168",
        "getimage 0 0 0 3 3\ncleardevice\nsetbkcolor 168",
        "setbkcolor 43008\nsetcolor 11010048\nline 0 0 4 3\ncleardevice\nsetbkcolor 168",
        "putpixel 1 1 0\nsetbkcolor 168",  // black on black: still all background
    };
    for (const std::string& lines : kept)
        EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 5 4\n" + lines), kBlue)) << lines;
    // A script whose drawing must survive the final setbkcolor 168: (x, y) is a pixel it drew and
    // `colour` what must still be there. If the canvas were wrongly painted whole, that pixel
    // would be blue.
    struct Drawn {
        std::string lines;
        int x, y;
        Color colour;
        Color corner;  // pixel (0, 3)'s
    };
    // In the putimage row, a 2 x 2 green image put at (3, 2) covers columns 3 to 4 and rows 2 to
    // 3, so (4, 3) stays green while the black around it turns blue. In the last row, fill turns
    // the whole green canvas red, which leaves no background pixel to repaint, so the corner is
    // red too.
    const Drawn drawn[] = {
        {"putpixel 1 1 11010048\nsetbkcolor 168", 1, 1, kRed, kBlue},
        {"setcolor 11010048\nline 0 2 4 2\nsetbkcolor 168", 3, 2, kRed, kBlue},
        {"setfillcolor 11010048\nbar 1 1 2 2\nsetbkcolor 43008\nsetbkcolor 168", 2, 2, kRed, kBlue},
        {"setbkcolor 43008\ngetimage 0 0 0 1 1\nsetbkcolor 0\nputimage 3 2 0 0\nsetbkcolor 168", 4, 3, kGreen, kBlue},
        {"setbkcolor 43008\nfill 0 0 43008 11010048\nsetbkcolor 168", 4, 0, kRed, kRed},
    };
    for (const Drawn& d : drawn) {
        const Canvas canvas = replayToCanvas("initgraph 5 4\n" + d.lines);
        EXPECT_EQ(canvas.get(d.x, d.y), d.colour) << d.lines;
        EXPECT_EQ(canvas.get(0, 3), d.corner) << d.lines;
    }
    // Asks only that something other than blue is left, so the test does not depend on the shapes
    // of the glyphs.
    EXPECT_FALSE(everyPixelIs(replayToCanvas("initgraph 40 20\nouttextxy 0 0 Ww\nsetbkcolor 168"), kBlue));
}

TEST(ReplayState, SetBkColorRepaintsOnlyOldBackgroundPixels) {
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 5 4\nsetbkcolor 168"), kBlue));

    // The background is first moved from black to blue, so the second setbkcolor has to compare
    // with the current background and not with the one initgraph gave.
    const Canvas canvas = replayToCanvas(
        "initgraph 5 4\nsetbkcolor 168\n"
        "setcolor 11010048\nline 0 0 4 0\n"  // red, not the background
        "setcolor 168\nline 0 3 4 3\n"       // drawn in the background colour itself
        "setbkcolor 43008");
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(canvas.get(x, 0), kRed) << x;
        // Row 1 was never drawn on: it went from black to blue to green with the background.
        EXPECT_EQ(canvas.get(x, 1), kGreen) << x;
        // Its colour is the old background's, so it changes with it.
        EXPECT_EQ(canvas.get(x, 3), kGreen) << x;
    }
}

// Each line is skipped: the first is reported, the rest counted into one
// message on its line once the file ends.
TEST(ReplayState, EveryCommandButInitgraphNeedsACanvas) {
    // On a canvas some of these would earn a message of their own: setcolor 1 is warned of as a
    // palette index, and putimage needs an image taken before. The exact messages expected below
    // show that the lack of a canvas is all that gets reported.
    const char* lines[] = {"setbkcolor 1",        "setcolor 1",          "circle 1 1 1",
                           "line 0 0 1 1",        "setfillcolor 1",      "floodfillsurface 0 0 0",
                           "fill 0 0 0 1",        "setlinewidth 2",      "setfont 16 0 Sans",
                           "outtextxy 0 0 hi",    "saveimg a.png",       "fillellipse 1 1 1 1",
                           "arc 1 1 0 90 1",      "putpixel 0 0 1",      "moveto 1 1",
                           "moverel 1 1",         "lineto 1 1",          "linerel 1 1",
                           "rectangle 0 0 1 1",   "bar 0 0 1 1",         "ellipse 1 1 0 90 1 1",
                           "sector 1 1 0 90 1 1", "pieslice 1 1 0 90 1", "drawpoly 0",
                           "fillpoly 1 0 0",      "setlinestyle 1 0 1",  "settextjustify 1 1",
                           "cleardevice",         "setfillstyle 2 1",    "setfillpattern 1 2 3 4 5 6 7 8 9",
                           "floodfill 0 0 1",     "bar3d 0 0 1 1 2 1",   "setwritemode 1",
                           "getimage 0 0 0 1 1",  "putimage 0 0 0 0"};
    const std::string more = std::to_string(std::size(lines));
    // Each command gets a turn as the first line, the one reported in full. The whole list follows
    // it, that command included, so with 35 entries the script has 36 bad lines: 1 reported and 35
    // counted.
    for (const char* first : lines) {
        std::string script = std::string(first) + "\n";
        for (const char* line : lines) script += std::string(line) + "\n";
        const Outcome run = replayScript(script);
        EXPECT_FALSE(run.good);
        EXPECT_EQ(run.diag,
                  "scnplay: t.txt:1: no canvas yet: initgraph must come first\n"
                  "scnplay: t.txt:1: " +
                      more + " more lines before the first initgraph were skipped: each needs a canvas\n" +
                      summary(std::to_string(std::size(lines) + 1) + " bad lines"))
            << first;
        // saveimg is among the skipped lines, so this shows that it did not save without a canvas.
        EXPECT_TRUE(run.saves.empty());
    }
}

// ------------------------------------------------------------ commands reach the canvas

struct Probe {
    int x, y;
    Color color;
};

struct Scene {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    std::string script;  // replayed on a 30 x 20 canvas
    // The points lie both on the shape and just off it, the latter expected black, so swapped
    // fields or a shape one pixel too large fail as surely as a missing one.
    std::vector<Probe> probes;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const Scene& c, std::ostream* os) { *os << c.name; }

// Empty, as the cases need no set-up: it exists so that both suites of scenes below run through
// the one TEST_P body.
class Commands : public testing::TestWithParam<Scene> {};

TEST_P(Commands, DrawWithTheirFieldsInOrder) {
    const Canvas canvas = replayToCanvas("initgraph 30 20\n" + GetParam().script);
    // Two probes worth tracing: the line pattern 32768 has just the top one of its 16 bits set, so
    // the line from (0, 0) lights x = 0 and x = 16 and leaves 1 and 15 black. putpixel at x = 30
    // is one past the last column, and the probe at (29, 4) shows that it is dropped, not moved to
    // the edge.
    for (const Probe& p : GetParam().probes) {
        EXPECT_EQ(canvas.get(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
    }
}

// Colours are chosen with unequal red and blue so a channel swap shows.
INSTANTIATE_TEST_SUITE_P(
    Scenes, Commands,
    testing::Values(
        Scene{"lineEndpoints",
              "setcolor 11010048\nline 1 2 5 3",
              {{1, 2, kRed}, {5, 3, kRed}, {0, 2, 0}, {6, 3, 0}, {1, 3, 0}}},
        Scene{"circleCentreAndRadius",
              "setcolor 168\ncircle 10 8 3",
              {{13, 8, kBlue}, {7, 8, kBlue}, {10, 5, kBlue}, {10, 11, kBlue}, {10, 8, 0}, {14, 8, 0}}},
        Scene{"arcFromThreeOClockCounterClockwise",
              "setcolor 11010048\narc 10 10 0 90 5",
              {{15, 10, kRed}, {10, 5, kRed}, {5, 10, 0}, {10, 15, 0}}},
        Scene{"fillEllipseInsideFillOutlinePen",
              "setfillcolor 43008\nsetcolor 11010048\nfillellipse 15 10 6 3",
              {{15, 10, kGreen}, {21, 10, kRed}, {9, 10, kRed}, {15, 7, kRed}, {15, 13, kRed}, {25, 10, 0}}},
        Scene{"floodfillsurfaceUsesTheFillColour",
              "setfillcolor 168\nfloodfillsurface 0 0 0",
              {{0, 0, kBlue}, {29, 19, kBlue}}},
        Scene{
            "floodfillsurfaceSeedNotOfTheColour", "setfillcolor 168\nfloodfillsurface 0 0 5", {{0, 0, 0}, {29, 19, 0}}},
        Scene{"fillStopsAtAnOutline",
              "setcolor 11010216\nline 0 5 29 5\nfill 0 0 0 168",
              {{0, 0, kBlue}, {29, 4, kBlue}, {0, 5, 0xA800A8}, {0, 6, 0}, {29, 19, 0}}},
        Scene{"fillTakesNewcr", "fill 3 3 0 11010048", {{0, 0, kRed}, {29, 19, kRed}}},
        Scene{"lineWidthIsARoundPen",
              "setlinewidth 5\nline 5 10 25 10",
              {{15, 8, kWhite}, {15, 12, kWhite}, {15, 14, 0}, {15, 6, 0}}}),
    [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

// The drawing vocabulary beyond the heart's: fields in order, and which
// colour each command takes (drawing, fill, or its own).
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, Commands,
    testing::Values(
        Scene{"putpixelTakesItsOwnColour",
              "setcolor 168\nputpixel 3 4 11010048\nputpixel 30 4 168",
              {{3, 4, kRed}, {4, 4, 0}, {3, 3, 0}, {29, 4, 0}}},
        Scene{"rectangleCornersInEitherOrder",
              "setcolor 11010048\nrectangle 20 15 4 3",
              {{4, 3, kRed},
               {20, 3, kRed},
               {4, 15, kRed},
               {20, 15, kRed},
               {12, 3, kRed},
               {4, 9, kRed},
               {12, 9, 0},
               {21, 15, 0},
               {3, 3, 0}}},
        Scene{"barInTheFillColourWithoutOutline",
              "setcolor 168\nsetfillcolor 11010048\nbar 4 3 20 15",
              {{4, 3, kRed}, {20, 15, kRed}, {12, 9, kRed}, {21, 9, 0}, {12, 16, 0}}},
        Scene{"ellipseFromThreeOClockCounterClockwise",
              "setcolor 11010048\nellipse 15 10 0 90 8 5",
              {{23, 10, kRed}, {15, 5, kRed}, {7, 10, 0}, {15, 15, 0}, {15, 10, 0}}},
        Scene{"sectorInsideFillOutlinePen",
              "setcolor 11010048\nsetfillcolor 43008\nsector 10 10 0 90 12 8",
              {{10, 10, kRed}, {22, 10, kRed}, {10, 2, kRed}, {14, 7, kGreen}, {6, 13, 0}}},
        Scene{"pieslicesRadiusBothWays",
              "setcolor 11010048\nsetfillcolor 43008\npieslice 15 10 180 360 6",
              {{9, 10, kRed}, {21, 10, kRed}, {15, 16, kRed}, {15, 13, kGreen}, {15, 7, 0}}},
        Scene{"drawpolyOpenUnlessTheLastIsTheFirst",
              "setcolor 11010048\ndrawpoly 3 2 2 20 2 20 12",
              {{2, 2, kRed}, {11, 2, kRed}, {20, 7, kRed}, {20, 12, kRed}, {11, 7, 0}, {5, 5, 0}}},
        Scene{"drawpolyClosed", "setcolor 11010048\ndrawpoly 4 2 2 20 2 20 12 2 2", {{11, 7, kRed}, {5, 5, 0}}},
        Scene{"fillpolyInsideFillOutlinePen",
              "setcolor 11010048\nsetfillcolor 168\nfillpoly 3 2 2 26 2 2 17",
              {{2, 2, kRed}, {14, 2, kRed}, {2, 10, kRed}, {14, 10, kRed}, {6, 6, kBlue}, {20, 12, 0}}},
        Scene{"lineStyleDotsStraightLinesOnly",
              "setlinestyle 1 0 1\nline 0 0 29 0\ncircle 15 10 5",
              {{0, 0, kWhite},
               {1, 0, kWhite},
               {2, 0, 0},
               {3, 0, 0},
               {4, 0, kWhite},
               {20, 10, kWhite},
               {15, 5, kWhite},
               {10, 10, kWhite},
               {15, 15, kWhite}}},
        Scene{"userPatternReadsItsTopBitFirst",
              "setlinestyle 4 32768 1\nlineto 29 0\nrectangle 2 5 20 15",
              {{0, 0, kWhite}, {1, 0, 0}, {15, 0, 0}, {16, 0, kWhite}, {2, 5, kWhite}, {3, 5, 0}}}),
    [](const testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });

TEST(ReplayText, DrawsInTheDrawingColourNearItsCorner) {
    const Canvas canvas = replayToCanvas("initgraph 60 40\nsetcolor 11010048\nouttextxy 10 8 H");
    // Counts the pixels that are not black, so that the checks inside the loop cannot pass merely
    // because nothing was drawn.
    int ink = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Color c = canvas.get(x, y);
            if (c == 0) continue;
            ++ink;
            EXPECT_GE(x, 10);
            EXPECT_GE(y, 8);
            EXPECT_LT(y, 8 + 16);  // the default font is 16 pixels high
            // The mask keeps green and blue. A partly covered edge pixel may be a darker red, but
            // neither of those two may appear.
            EXPECT_EQ(c & 0x00FFFF, 0u) << "anti-aliased red over black stays pure red";
        }
    }
    // A loose floor that proves a glyph was drawn, without tying the test to one font's shape.
    EXPECT_GT(ink, 10);
}

TEST(ReplayText, InvalidGbkIsAWarningNotAnError) {
    // 0xFF cannot begin a GBK character. The line is still drawn, which is why the run counts as
    // good and the summary speaks of no bad lines.
    const Outcome run = replayScript("initgraph 40 30\nouttextxy 1 1 a\xFF\nsaveimg a.png\n");
    EXPECT_TRUE(run.good);
    EXPECT_EQ(run.diag,
              "scnplay: t.txt:2: warning: text has bytes that are not GBK; "
              "each is drawn as the font's missing-glyph box\n" +
                  summary("no bad lines, 1 warning"));
}

TEST(ReplayText, EmptyTextDrawsNothing) {
    // The space after the second 0 is the separator, so the text that follows it is empty.
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 10 10\nouttextxy 0 0 "), 0));
}

// ------------------------------------------------------------ line ends and errors

TEST(ReplayLines, CrLfFileGivesTheSamePixelsAsItsLfTwin) {
    // Font name, text and file name run to the end of their lines, so a carriage return left on
    // would become part of them. The script also has a blank line, and its last line has no line
    // end.
    const std::string script =
        "initgraph 64 48\nsetbkcolor 16579836\nsetcolor 11010216\ncircle 32 24 15\n"
        "fill 32 24 16579836 11010048\nsetcolor 0\nline 2 24 61 24\n\n"
        "setfont 16 0 \xCB\xCE\xCC\xE5\nouttextxy 2 2 X Y\nsaveimg out.png";
    const Outcome lf = replayScript(script);
    // The added "\r\n" gives the last line an end too; without it the saveimg line would be the
    // same in both scripts and its carriage return would go untested.
    const Outcome crlf = replayScript(replaceAll(script, "\n", "\r\n") + "\r\n");
    ASSERT_TRUE(lf.good) << lf.diag;
    ASSERT_TRUE(crlf.good) << crlf.diag;
    ASSERT_EQ(lf.saves.size(), 1u);
    ASSERT_EQ(crlf.saves.size(), 1u);
    // A carriage return that was kept would show here as part of the path.
    EXPECT_EQ(crlf.saves[0].path, "out.png");
    EXPECT_EQ(crlf.saves[0].canvas.pixels(), lf.saves[0].canvas.pixels());
}

TEST(ReplayLines, BadLinesAreReportedWithTheirNumbersAndSkipped) {
    // Good and bad lines alternate, so that a bad line which changed the state or the canvas would
    // spoil what the good ones draw. 16777216 is 0xFFFFFF + 1, the first value past the colour
    // range. The last line has no line end and must still be replayed.
    const std::string script =
        "initgraph 8 8\r\n"
        "\r\n"              // 2: blank, still counted
        "circle 1 2\r\n"    // 3
        "frobnicate 1\r\n"  // 4
        "setcolor 11010048\r\n"
        "line 0 0 x 0\r\n"       // 6
        "   \r\n"                // 7: blank
        "setcolor 16777216\r\n"  // 8: the red drawing colour stays
        "initgraph 0 8\r\n"      // 9: the canvas stays
        "line 0 7 7 7\r\n"
        "saveimg \r\n"  // 11
        "saveimg out.png";
    const Outcome run = replayScript(script);
    EXPECT_FALSE(run.good);
    EXPECT_EQ(run.diag,
              "scnplay: t.txt:3: 'circle' takes 3 numbers, got 2\n"
              "scnplay: t.txt:4: unknown command 'frobnicate'\n"
              "scnplay: t.txt:6: 'x2' is not an integer: 'x'\n"
              "scnplay: t.txt:8: 'c' must be a colour 0..0xFFFFFF, got 16777216\n"
              "scnplay: t.txt:9: canvas 0 x 8 is out of range: each side must be 1..32768, "
              "at most 268435456 pixels in all\n"
              "scnplay: t.txt:11: 'saveimg' needs a file name, got an empty one\n" +
                  summary("6 bad lines"));
    ASSERT_EQ(run.saves.size(), 1u);
    const Canvas& canvas = run.saves[0].canvas;
    EXPECT_EQ(canvas.width(), 8);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.get(x, 7), kRed) << x;
    EXPECT_EQ(canvas.get(3, 0), 0u);  // the bad line drew nothing
}

TEST(ReplayLines, OverLongLineIsOneErrorAndTheNextLineReplays) {
    // At twice the limit, a full limit's worth of bytes is left after the point where the line
    // becomes too long. Those must be dropped up to the line end: were they read as a new line,
    // there would be a second error.
    const std::string script =
        "initgraph 4 4\n" + std::string(2 * kMaxLineBytes, 'x') + "\nsetbkcolor 168\nsaveimg out.png\n";
    const Outcome run = replayScript(script);
    EXPECT_FALSE(run.good);
    EXPECT_EQ(run.diag, "scnplay: t.txt:2: line is longer than 1048576 bytes; skipped\n" + summary("1 bad line"));
    ASSERT_EQ(run.saves.size(), 1u);
    EXPECT_TRUE(everyPixelIs(run.saves[0].canvas, kBlue));
}

TEST(ReplayLines, FileAndMemoryReplaysAgree) {
    const std::string script = "initgraph 20 10\nsetcolor 168\nline 0 0 19 9\nbad\nsaveimg a.png\n";
    const test::FilePtr file = test::fileHolding(script);
    ASSERT_NE(file, nullptr);

    // Both replays share these options and so save into this one vector: the file's canvas comes
    // first, the memory's second.
    std::vector<Canvas> saved;
    ReplayOptions options;
    options.save = [&saved](const Canvas& c, const std::string&) {
        // Keeps a copy, since the canvas is lent by reference for the call.
        saved.push_back(c);
        return Status{};
    };
    std::ostringstream fromFile;
    std::ostringstream fromBytes;
    EXPECT_EQ(replayFile(file.get(), "t.txt", fromFile, options), ReplayStatus::BadLines);
    EXPECT_EQ(replayMemory(script, fromBytes, options), ReplayStatus::BadLines);
    // Checks one of the texts word for word, so that the comparison after it cannot pass on two
    // outputs that are wrong in the same way.
    EXPECT_EQ(fromFile.str(), "scnplay: t.txt:4: unknown command 'bad'; did you mean 'bar'?\n" + summary("1 bad line"));
    EXPECT_EQ(fromFile.str(), fromBytes.str());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].pixels(), saved[1].pixels());
}

TEST(ReplayLines, ReadErrorIsReportedAndEndsTheReplay) {
    // On Linux a folder can be opened for reading, but reading from it fails, which gives a real
    // read error without a faulty disk. The pointer closes it with fclose.
    const test::FilePtr folder(std::fopen(".", "r"), &std::fclose);
    ASSERT_NE(folder, nullptr);
    std::ostringstream diag;
    EXPECT_EQ(replayFile(folder.get(), "dir", diag), ReplayStatus::ReadFailed);
    // Written out in full because summary() names t.txt and this replay is called "dir". The read
    // error counts as one bad line, and no warning that nothing was saved follows it.
    EXPECT_EQ(diag.str(), "scnplay: dir:1: cannot read: Is a directory\nscnplay: dir: 1 bad line\n");
}

// ------------------------------------------------------------ saving

TEST(ReplaySave, FailedSaveIsAnErrorNamingThePathAndTheReplayGoesOn) {
    ReplayOptions options;
    int calls = 0;
    // Stands in for writing files: two names fail with a reason of their own, any other succeeds,
    // and `calls` counts every attempt.
    options.save = [&calls](const Canvas&, const std::string& path) {
        ++calls;
        if (path == "full.png") return Status::failure("No space left on device");
        // ESC ] 0 ; up to BEL is the sequence that sets a terminal's title, so printing this name
        // raw would act on the terminal instead of showing the name.
        if (path == "\x1B]0;x\x07.png") return Status::failure("Permission denied");
        return Status{};
    };
    std::ostringstream diag;
    // A name with control bytes is shown escaped, never sent raw to the terminal.
    EXPECT_EQ(
        replayMemory("initgraph 2 2\nsaveimg full.png\nsaveimg \x1B]0;x\x07.png\nsaveimg ok.png\n", diag, options),
        ReplayStatus::BadLines);
    // The third call shows that the replay went on to ok.png after two failed saves.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(diag.str(),
              "scnplay: t.txt:2: cannot save 'full.png': No space left on device\n"
              "scnplay: t.txt:3: cannot save '\\x1B]0;x\\x07.png': Permission denied\n" +
                  summary("2 bad lines"));
}

TEST(ReplaySave, SavesTheCanvasAsItIsAtThatLine) {
    // The name "a b.png" has a space in it, as a file name runs to the end of its line and is not
    // split into fields.
    const Outcome run = replayScript("initgraph 3 3\nsaveimg a b.png\nsetbkcolor 168\nsaveimg c.png\n");
    ASSERT_TRUE(run.good) << run.diag;
    ASSERT_EQ(run.saves.size(), 2u);
    EXPECT_EQ(run.saves[0].path, "a b.png");
    // Still black although setbkcolor came later, since each save keeps its own copy of the
    // canvas.
    EXPECT_TRUE(everyPixelIs(run.saves[0].canvas, 0));
    EXPECT_EQ(run.saves[1].path, "c.png");
    EXPECT_TRUE(everyPixelIs(run.saves[1].canvas, kBlue));
}

TEST(ReplaySave, DefaultSaveWritesPngAndReportsItsFailure) {
    std::ostringstream diag;
    // No options are passed, so this goes through the replay's own way of saving. The folder must
    // not exist, or the save could succeed.
    EXPECT_EQ(replayMemory("initgraph 2 2\nsaveimg /nonexistent-folder-of-scnplay/x.png\n", diag),
              ReplayStatus::BadLines);
    // Looks only for the line's prefix and the quoted path, and leaves the wording of the system's
    // reason open.
    EXPECT_NE(diag.str().find("scnplay: t.txt:2: "), std::string::npos) << diag.str();
    EXPECT_NE(diag.str().find("'/nonexistent-folder-of-scnplay/x.png'"), std::string::npos) << diag.str();
}

}  // namespace
}  // namespace scn
