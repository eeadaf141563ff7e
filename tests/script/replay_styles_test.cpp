// Replaying fill patterns, the border fill, bar3d, the write mode, images and the palette-index warning.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/shapes.h"
#include "script/replay_support.h"
#include "support/reference_styles.h"
#include "support/without_fonts.h"

namespace scn {
namespace {

using namespace test;

constexpr Color kMarker = 0x545454;  // a solid twin's fill, which nothing else in these scripts draws

// Every command that fills in the fill colour, each on a white canvas with
// black outlines, on 40 x 30.
const std::vector<std::string> kFills = {
    "bar 3 4 35 26",
    "fillpoly 4 2 2 37 5 20 28 4 20",
    "fillellipse 20 15 16 11",
    "sector 20 15 30 300 17 12",
    "pieslice 20 15 200 100 13",
    "rectangle 4 4 30 25\nfloodfillsurface 10 10 16579836",
    "circle 20 15 12\nfloodfill 20 15 0",
    "bar3d 3 10 25 27 8 1",
};

std::string onWhite(const std::string& lines) { return "initgraph 40 30\nsetbkcolor 16579836\nsetcolor 0\n" + lines; }

ReferencePattern patternOf(std::vector<std::uint8_t> rows, Color fill, Color background) {
    ReferencePattern p;
    std::copy(rows.begin(), rows.end(), p.rows.begin());
    p.fill = fill;
    p.background = background;
    return p;
}

// setfillstyle's pattern reaches every fill: its pixels are the solid
// fill's, each in the pattern's colour there, with the background colour
// as it is when the fill is drawn.
TEST(ReplayPatterns, EveryFillTakesThePattern) {
    const ReferencePattern lightSlashes = patternOf({0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, kRed, kWhite);
    const ReferencePattern user = patternOf({0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x81, 0x18}, kBlue, 0x00A8A8);
    for (const std::string& fill : kFills) {
        const Canvas solid = replayToCanvas(onWhite("setfillstyle 1 " + std::to_string(kMarker) + "\n" + fill));
        EXPECT_EQ(replayToCanvas(onWhite("setfillstyle 3 11010048\n" + fill)).pixels(),
                  patternedFromSolid(solid, kMarker, lightSlashes).pixels())
            << fill;
        // The user's pattern, and a background colour set after it.
        EXPECT_EQ(replayToCanvas(onWhite("setfillpattern 240 15 170 85 255 0 129 24 168\n" + fill +
                                         "\nsetbkcolor 43176\ncleardevice\nsetcolor 0\n" + fill))
                      .pixels(),
                  patternedFromSolid(replayToCanvas("initgraph 40 30\nsetbkcolor 43176\nsetcolor 0\nsetfillcolor " +
                                                    std::to_string(kMarker) + "\n" + fill),
                                     kMarker, user)
                      .pixels())
            << fill;
    }
}

// What sets which part of the fill style, and what leaves it.
TEST(ReplayPatterns, StateRules) {
    const auto same = [](const std::string& a, const std::string& b) {
        EXPECT_EQ(replayToCanvas(onWhite(a)).pixels(), replayToCanvas(onWhite(b)).pixels()) << a << " | " << b;
    };
    const std::string bar = "\nbar 0 0 39 29";
    // setfillcolor changes the colour alone, and the pattern stays.
    same("setfillstyle 4 168\nsetfillcolor 11010048" + bar, "setfillstyle 4 11010048" + bar);
    // Pattern 1 is today's solid fill, and setfillcolor's too.
    same("setfillstyle 1 11010048" + bar, "setfillcolor 11010048" + bar);
    // The user pattern starts all ones, and setfillpattern makes it current.
    same("setfillstyle 12 11010048" + bar, "setfillcolor 11010048" + bar);
    same("setfillpattern 1 2 3 4 5 6 7 8 168\nsetfillstyle 2 0\nsetfillstyle 12 168" + bar,
         "setfillpattern 1 2 3 4 5 6 7 8 168" + bar);
    // Pattern 0 is the background alone.
    same("setfillstyle 0 11010048" + bar, "setfillcolor 16579836" + bar);
    // fill names its colour and stays solid.
    same("setfillstyle 8 168\nfill 5 5 16579836 11010048", "fill 5 5 16579836 11010048");
    // initgraph resets the style to solid white, and the user pattern to all ones.
    same(
        "setfillpattern 1 2 3 4 5 6 7 8 168\ninitgraph 40 30\nsetbkcolor 16579836\nsetcolor 0\nsetfillstyle 12 "
        "16579836" +
            bar,
        "setfillstyle 1 16579836" + bar);
    same("setfillstyle 5 168\ninitgraph 40 30\nsetbkcolor 16579836\nsetcolor 0" + bar, "setfillcolor 16579836" + bar);
}

// floodfill's region is everything not of the border colour, fill colours
// and the seed's own included; off the canvas or on the border, nothing.
TEST(ReplayPatterns, FloodfillFillsToTheBorder) {
    const std::string walls = "setcolor 168\nrectangle 5 5 30 20\nsetcolor 11010048\nline 10 6 10 19\n";
    const Canvas filled = replayToCanvas(onWhite(walls + "setfillcolor 43008\nfloodfill 7 7 168"));
    EXPECT_EQ(filled.get(7, 7), kGreen);
    EXPECT_EQ(filled.get(10, 10), kGreen) << "the red line is inside the blue border";
    EXPECT_EQ(filled.get(20, 10), kGreen);
    EXPECT_EQ(filled.get(5, 5), kBlue);
    EXPECT_EQ(filled.get(2, 2), kWhite);
    const Canvas before = replayToCanvas(onWhite(walls));
    for (const char* refused : {"floodfill 5 5 168", "floodfill -1 7 168", "floodfill 7 30 168"})
        EXPECT_EQ(replayToCanvas(onWhite(walls + refused)).pixels(), before.pixels()) << refused;
    // The fill colour is the border's: it fills all the same, and ends.
    const Canvas blue = replayToCanvas(onWhite(walls + "setfillcolor 168\nfloodfill 7 7 168"));
    EXPECT_EQ(blue.get(20, 10), kBlue);
    EXPECT_EQ(blue.get(2, 2), kWhite);
}

// ------------------------------------------------------------ the write mode

// Every line the mode applies to, drawn twice in Xor mode over a picture,
// leaves it as it was; the curves, fills, text and pixels ignore the mode.
TEST(ReplayWriteMode, XorTwiceLeavesThePicture) {
    const std::string picture = onWhite("setfillcolor 168\nbar 5 5 30 20\nsetcolor 11010048\ncircle 20 15 9\n");
    const Canvas before = replayToCanvas(picture);
    const char* lines[] = {"line 0 0 39 29",
                           "moveto 3 3\nlineto 35 28",
                           "moveto 3 3\nlinerel 20 -2",
                           "rectangle 2 2 30 25",
                           "drawpoly 4 1 1 38 3 20 28 1 1",
                           "setlinewidth 5\nrectangle 2 2 30 25",
                           "setlinestyle 2 0 3\ndrawpoly 3 1 20 38 3 20 28"};
    for (const char* line : lines) {
        const std::string twice = picture + "setcolor 16777215\nsetwritemode 1\n" + line + "\n" + line;
        EXPECT_EQ(replayToCanvas(twice).pixels(), before.pixels()) << line;
        EXPECT_NE(replayToCanvas(picture + "setcolor 16777215\nsetwritemode 1\n" + line).pixels(), before.pixels())
            << line;
    }
    const std::string unmoded = "circle 20 15 5\narc 20 15 0 90 7\nputpixel 1 1 255\nbar 1 1 3 3\nfillellipse 30 5 3 2";
    EXPECT_EQ(replayToCanvas(picture + "setwritemode 1\n" + unmoded).pixels(),
              replayToCanvas(picture + unmoded).pixels());
}

// One line in Xor mode flips the pixels it paints by the drawing colour;
// mode 0 and initgraph go back to Copy.
TEST(ReplayWriteMode, XorFlipsByTheDrawingColour) {
    const Canvas flipped = replayToCanvas(onWhite("setcolor 16777215\nsetwritemode 1\nline 0 3 39 3"));
    EXPECT_EQ(flipped.get(5, 3), kWhite ^ 0xFFFFFFu);
    EXPECT_EQ(flipped.get(5, 4), kWhite);
    const std::string copy = "setcolor 168\nline 0 3 39 3";
    const Canvas copied = replayToCanvas(onWhite(copy));
    EXPECT_EQ(replayToCanvas(onWhite("setwritemode 1\nsetwritemode 0\n" + copy)).pixels(), copied.pixels());
    EXPECT_EQ(replayToCanvas("initgraph 4 4\nsetwritemode 1\n" + onWhite(copy)).pixels(), copied.pixels());
    // fillpoly: the inside filled as ever, the outline flipped over it.
    const Canvas poly =
        replayToCanvas(onWhite("setfillcolor 168\nsetcolor 16777215\nsetwritemode 1\nfillpoly 3 2 2 30 2 2 25"));
    EXPECT_EQ(poly.get(6, 6), kBlue);
    EXPECT_EQ(poly.get(10, 2), kBlue ^ 0xFFFFFFu) << "the top edge is inside, filled, then flipped";
    EXPECT_EQ(poly.get(35, 20), kWhite);
}

// Text queued before an Xor line is drawn before it: the line flips it.
TEST(ReplayWriteMode, XorLinesComeAfterTheTextBeforeThem) {
    const std::string text = "initgraph 60 30\nsetcolor 16777215\nsetfont 20 0 DejaVu Sans\nouttextxy 2 2 HHHH\n";
    const Canvas written = replayToCanvas(text);
    Canvas expected = written;
    const Point corners[] = {{0, 10}, {59, 10}, {59, 12}, {0, 12}};
    scn::xorPolyline(expected, corners, true, Pen{0xFFFFFF, 1});
    EXPECT_EQ(replayToCanvas(text + "setwritemode 1\ndrawpoly 5 0 10 59 10 59 12 0 12 0 10").pixels(),
              expected.pixels());
}

// ------------------------------------------------------------ bar3d and images

TEST(ReplayBar3d, FrontFilledSideAndTopInTheDrawingColour) {
    const Canvas c = replayToCanvas(onWhite("setfillstyle 1 168\nsetcolor 11010048\nbar3d 2 10 20 25 8 1"));
    EXPECT_EQ(c.get(10, 18), kBlue);   // the front face
    EXPECT_EQ(c.get(2, 10), kRed);     // its outline
    EXPECT_EQ(c.get(28, 12), kRed);    // the side's back edge, x = 20 + 8, y 4 to 19
    EXPECT_EQ(c.get(15, 4), kRed);     // the top's back edge, y = 10 - 6
    EXPECT_EQ(c.get(28, 26), kWhite);  // below the side
    const Canvas noTop = replayToCanvas(onWhite("setfillstyle 1 168\nsetcolor 11010048\nbar3d 2 10 20 25 8 0"));
    EXPECT_EQ(noTop.get(15, 4), kWhite);
    EXPECT_EQ(noTop.get(28, 12), kRed);
}

TEST(ReplayImages, PutBackWithEachOp) {
    const std::string picture = onWhite("setfillcolor 168\nbar 2 2 9 9\nsetfillcolor 11010048\nbar 20 10 30 20\n");
    const Canvas base = replayToCanvas(picture);
    const auto at = [&](const std::string& lines, int x, int y) { return replayToCanvas(picture + lines).get(x, y); };
    EXPECT_EQ(at("getimage 5 0 0 9 9\nputimage 20 10 5 0", 25, 15), kBlue);
    EXPECT_EQ(at("getimage 5 0 0 9 9\nputimage 20 10 5 1", 25, 15), kBlue ^ kRed);
    EXPECT_EQ(at("getimage 5 0 0 9 9\nputimage 20 10 5 2", 25, 15), kBlue | kRed);
    EXPECT_EQ(at("getimage 5 0 0 9 9\nputimage 20 10 5 3", 25, 15), kBlue & kRed);
    EXPECT_EQ(at("getimage 5 0 0 9 9\nputimage 20 10 5 4", 25, 15), kBlue ^ 0xFFFFFFu);
    // Corners in either order; a rectangle partly off the canvas keeps its
    // part there, placed by where it lay in the rectangle.
    EXPECT_EQ(at("getimage 7 9 9 -5 -5\nputimage 15 15 7 0", 22, 22), kBlue);
    EXPECT_EQ(at("getimage 7 9 9 -5 -5\nputimage 15 15 7 0", 20, 20), kWhite);
    // A new getimage of an id replaces it, the canvas as it is then.
    EXPECT_EQ(at("getimage 1 2 2 3 3\nsetfillcolor 43008\nbar 0 0 5 5\ngetimage 1 2 2 3 3\nputimage 35 25 1 0", 35, 25),
              kGreen);
    // Put back where taken, a copy changes nothing.
    EXPECT_EQ(replayToCanvas(picture + "getimage 1023 -3 -3 45 35\nputimage -3 -3 1023 0").pixels(), base.pixels());
}

TEST(ReplayImages, Messages) {
    struct Case {
        std::string script;
        std::string diag;
    };
    const std::string never =
        " was never taken: 'getimage 3 left top right bottom' must come first (initgraph drops every image)\n";
    const Case cases[] = {
        {"initgraph 10 10\nputimage 0 0 3 0\nsaveimg a.png\n",
         "scnplay: t.txt:2: image 3" + never + summary("1 bad line")},
        {"initgraph 10 10\ngetimage 3 0 0 4 4\ninitgraph 10 10\nputimage 0 0 3 1\nsaveimg a.png\n",
         "scnplay: t.txt:4: image 3" + never + summary("1 bad line")},
        // Four canvases' worth in all: 400 pixels of a 10 x 10 canvas.
        {"initgraph 10 10\ngetimage 0 0 0 9 9\ngetimage 1 0 0 9 9\ngetimage 2 0 0 9 9\ngetimage 3 0 0 9 9\n"
         "getimage 4 0 0 0 0\ngetimage 3 0 0 0 0\ngetimage 4 0 0 0 0\nsaveimg a.png\n",
         "scnplay: t.txt:6: images would hold 401 pixels, past the limit of 400 (4 canvases' worth, at most "
         "268435456); take a smaller rectangle, or reuse the id of a larger image\n" +
             summary("1 bad line")},
    };
    for (const Case& c : cases) {
        const Outcome run = replayScript(c.script);
        EXPECT_FALSE(run.good) << c.script;
        EXPECT_EQ(run.diag, c.diag) << c.script;
        EXPECT_EQ(run.saves.size(), 1u);
    }
    // Off the canvas the part kept is empty, and costs nothing.
    const Outcome empty = replayScript("initgraph 10 10\ngetimage 9 20 20 30 30\nputimage 0 0 9 0\nsaveimg a.png\n");
    EXPECT_TRUE(empty.good) << empty.diag;
}

// ------------------------------------------------------------ palette indices

TEST(ReplayColours, APaletteIndexIsWarnedOfOnceEach) {
    const Outcome run = replayScript(
        "initgraph 4 4\nsetcolor 4\nsetcolor 4\nsetfillcolor 15\nsetbkcolor 1\nsetfillstyle 2 4\n"
        "setfillpattern 1 2 3 4 5 6 7 8 14\nsetcolor 0\nsetcolor 16\nsetfillcolor 12\nsaveimg a.png\n");
    EXPECT_TRUE(run.good);
    EXPECT_EQ(run.diag,
              "scnplay: t.txt:2: warning: colour 4 is RGB 0x000004, nearly black; if the palette's RED was meant, "
              "write 11010048\n"
              "scnplay: t.txt:4: warning: colour 15 is RGB 0x00000F, nearly black; if the palette's WHITE was meant, "
              "write 16579836\n"
              "scnplay: t.txt:5: warning: colour 1 is RGB 0x000001, nearly black; if the palette's BLUE was meant, "
              "write 168\n"
              "scnplay: t.txt:7: warning: colour 14 is RGB 0x00000E, nearly black; if the palette's YELLOW was "
              "meant, write 16579668\n"
              "scnplay: t.txt:10: warning: colour 12 is RGB 0x00000C, nearly black; if the palette's LIGHTRED was "
              "meant, write 16536660\n" +
                  summary("no bad lines, 5 warnings"));
    // Drawn as written all the same.
    EXPECT_EQ(replayToCanvas("initgraph 4 4\nsetcolor 4\nline 0 0 3 0").get(1, 0), 4u);
}

// What queued text lines have to say comes before a warning on a later line.
TEST(ReplayColours, TheWarningComesAfterQueuedTextsMessages) {
    Outcome run;
    {
        const hc::test::WithoutFonts noFonts;
        run = replayScript("initgraph 40 30\nouttextxy 1 1 a\nsetcolor 9\nsaveimg a.png\n");
    }
    EXPECT_EQ(run.diag,
              "scnplay: t.txt:2: no fonts found for \"sans-serif\": fontconfig lists none\n"
              "scnplay: t.txt:3: warning: colour 9 is RGB 0x000009, nearly black; if the palette's LIGHTBLUE was "
              "meant, write 5526780\n" +
                  summary("1 bad line, 1 warning"));
}

}  // namespace
}  // namespace scn
