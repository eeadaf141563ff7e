// Tests of the classic layer: each call's line, the graph's life, where its files go, and what it reads back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <hc27dem/classic.h>

#include "support/apng_reader.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;

const std::string kMark = "\xEF\xBB\xBF";

// Each test draws in a fresh folder of its own, the working folder, as
// "t": t.txt and t.png. What the live replay says is kept from the log and
// checked where it matters.
class ClassicTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(folder_.path());
        setenv("HC27DEM_NAME", "t", 1);
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        closegraph();
        settextcodepage(CP_UTF8);
        testing::internal::GetCapturedStderr();
        unsetenv("HC27DEM_NAME");
        fs::current_path(previous_);
    }
    // What was said on standard error since the last call.
    std::string said() {
        std::string text = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return text;
    }
    // The command file once the graph is closed.
    std::string recorded() {
        closegraph();
        return readFile(folder_ / "t.txt");
    }
    hc::test::TempFolder folder_{"classic_test"};
    fs::path previous_;
};

struct CallCase {
    const char* name;
    std::function<void()> call;
    std::string lines;                        // what the call records
    bool viewerDraws;                         // the viewer on this tree draws it: the live replay has nothing to say
    std::string closing = "saveimg t.png\n";  // what closegraph records after it
};

void PrintTo(const CallCase& c, std::ostream* out) { *out << c.name; }

const int kTriangle[] = {10, 10, 30, 10, 20, 25};
const char kHatch[8] = {'\x81', 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, '\x81'};

// The calls by their classic names, and the lines they record after "initgraph 64 48".
const std::vector<CallCase> callCases = {
    {"putpixel", [] { putpixel(1, 2, RED); }, "putpixel 1 2 11010048\n", true},
    {"line", [] { line(0, 0, 63, 47); }, "line 0 0 63 47\n", true},
    {"lineto", [] { lineto(5, 6); }, "lineto 5 6\n", true},
    {"linerel", [] { linerel(-5, 6); }, "linerel -5 6\n", true},
    {"moveto", [] { moveto(5, 6); }, "moveto 5 6\n", true},
    {"moverel", [] { moverel(5, -6); }, "moverel 5 -6\n", true},
    {"rectangle", [] { rectangle(1, 2, 30, 40); }, "rectangle 1 2 30 40\n", true},
    {"bar", [] { bar(1, 2, 30, 40); }, "bar 1 2 30 40\n", true},
    {"circle", [] { circle(30, 20, 10); }, "circle 30 20 10\n", true},
    {"arc", [] { arc(30, 20, 0, 90, 10); }, "arc 30 20 0 90 10\n", true},
    {"ellipse", [] { ellipse(30, 20, 0, 360, 20, 10); }, "ellipse 30 20 0 360 20 10\n", true},
    {"fillellipse", [] { fillellipse(30, 20, 20, 10); }, "fillellipse 30 20 20 10\n", true},
    {"sector", [] { sector(30, 20, 0, 90, 20, 10); }, "sector 30 20 0 90 20 10\n", true},
    {"pieslice", [] { pieslice(30, 20, 90, 180, 10); }, "pieslice 30 20 90 180 10\n", true},
    {"drawpoly", [] { drawpoly(3, kTriangle); }, "drawpoly 3 10 10 30 10 20 25\n", true},
    {"fillpoly", [] { fillpoly(3, kTriangle); }, "fillpoly 3 10 10 30 10 20 25\n", true},
    {"setcolor", [] { setcolor(CYAN); }, "setcolor 43176\n", true},
    {"setbkcolor", [] { setbkcolor(WHITE); }, "setbkcolor 16579836\n", true},
    {"setfillcolor", [] { setfillcolor(YELLOW); }, "setfillcolor 16579668\n", true},
    {"setlinestyle", [] { setlinestyle(DASHED_LINE, 0, THICK_WIDTH); }, "setlinestyle 3 0 3\n", true},
    {"setlinestyleUserBits", [] { setlinestyle(USERBIT_LINE, 0x1F0F0u, NORM_WIDTH); }, "setlinestyle 4 61680 1\n",
     true},
    {"setlinewidth", [] { setlinewidth(5); }, "setlinewidth 5\n", true},
    {"settextjustify", [] { settextjustify(CENTER_TEXT, TOP_TEXT); }, "settextjustify 1 2\n", true},
    {"outtextxy", [] { outtextxy(1, 2, "a\nb"); }, "outtextxy 1 2 a b\n", true},
    {"setfont", [] { setfont(20, "DejaVu Serif", 0); }, "setfont 20 0 DejaVu Serif\n", true},
    {"settextstyleDefault", [] { settextstyle(DEFAULT_FONT, HORIZ_DIR, 0); }, "setfont 16 0 DejaVu Sans Mono\n", true},
    {"settextstyleTriplex", [] { settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4); }, "setfont 32 0 DejaVu Serif\n", true},
    {"settextstyleSmall", [] { settextstyle(SMALL_FONT, HORIZ_DIR, 1); }, "setfont 8 0 DejaVu Sans\n", true},
    {"settextstyleSansSerif", [] { settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2); }, "setfont 16 0 DejaVu Sans\n", true},
    {"settextstyleGothic", [] { settextstyle(GOTHIC_FONT, HORIZ_DIR, 3); }, "setfont 24 0 DejaVu Serif\n", true},
    {"settextstyleUnknownFontHuge", [] { settextstyle(99, HORIZ_DIR, 1000); }, "setfont 2048 0 DejaVu Sans Mono\n",
     true},
    {"cleardevice", [] { cleardevice(); }, "cleardevice\n", true},
    {"saveimg", [] { saveimg("other.png"); }, "saveimg other.png\n", true},
    {"setfillstyle", [] { setfillstyle(HATCH_FILL, RED); }, "setfillstyle 7 11010048\n", true},
    {"setfillpattern", [] { setfillpattern(kHatch, BLUE); }, "setfillpattern 129 66 36 24 24 36 66 129 168\n", true},
    {"floodfill", [] { floodfill(5, 6, WHITE); }, "floodfill 5 6 16579836\n", true},
    {"bar3d", [] { bar3d(10, 20, 30, 40, 5, 1); }, "bar3d 10 20 30 40 5 1\n", true},
    {"setwritemode", [] { setwritemode(XOR_PUT); }, "setwritemode 1\n", true},
    {"outtext", [] { outtext("abc"); }, "outtext abc\n", true},
    {"settextstyleVertical", [] { settextstyle(SANS_SERIF_FONT, VERT_DIR, 2); },
     "setfont 16 0 DejaVu Sans\nsettextangle 90\n", true},
    {"settextstyleVerticalTwice",
     [] {
         settextstyle(SANS_SERIF_FONT, VERT_DIR, 2);
         settextstyle(SANS_SERIF_FONT, VERT_DIR, 1);
         settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 1);
     },
     "setfont 16 0 DejaVu Sans\nsettextangle 90\nsetfont 8 0 DejaVu Sans\nsetfont 8 0 DejaVu Sans\nsettextangle 0\n",
     true},
    // Vertical text justified other than left: the viewer's position stays, as the classic one does.
    {"outtextVerticalCentred",
     [] {
         settextstyle(SANS_SERIF_FONT, VERT_DIR, 2);
         settextjustify(CENTER_TEXT, TOP_TEXT);
         outtext("ab");
     },
     "setfont 16 0 DejaVu Sans\nsettextangle 90\nsettextjustify 1 2\nouttext ab\n", true},
    // The frames are saved by closegraph, beside the picture.
    {"delay", [] { delay(40); }, "delay 40\n", true, "saveimg t.png\nsaveanim t.apng\n"},
    {"delayHeldToItsRange", [] { delay(-1), delay(70000); }, "delay 0\ndelay 60000\n", true,
     "saveimg t.png\nsaveanim t.apng\n"},
    {"getch", [] { EXPECT_EQ(getch(), 27); }, "saveimg t.png\n", true},
    {"kbhitRecordsNothing", [] { EXPECT_EQ(kbhit(), 0); }, "", true},
};

class ClassicCallTest : public ClassicTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(ClassicCallTest, RecordsItsLines) {
    initgraph(64, 48);
    GetParam().call();
    EXPECT_EQ(recorded(), kMark + "initgraph 64 48\n" + GetParam().lines + GetParam().closing);
    if (GetParam().viewerDraws) {
        EXPECT_EQ(said(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, ClassicCallTest, ::testing::ValuesIn(callCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClassicTest, CallsBeforeInitgraphDoNothing) {
    line(0, 0, 1, 1);
    setcolor(RED);
    EXPECT_EQ(getpixel(0, 0), 0);
    EXPECT_EQ(textwidth("abc"), 0);
    EXPECT_EQ(graphresult(), grNoInitGraph);
    EXPECT_FALSE(fs::exists(folder_ / "t.txt"));
    EXPECT_EQ(getmaxx(), -1);
}

TEST_F(ClassicTest, TheGettersFollowTheCalls) {
    initgraph(64, 48);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(getmaxx(), 63);
    EXPECT_EQ(getmaxy(), 47);
    EXPECT_EQ(getcolor(), WHITE);
    EXPECT_EQ(getbkcolor(), BLACK);
    EXPECT_EQ(getfillcolor(), WHITE);
    setcolor(RED);
    setbkcolor(BLUE);
    setfillstyle(SOLID_FILL, GREEN);
    EXPECT_EQ(getcolor(), RED);
    EXPECT_EQ(getbkcolor(), BLUE);
    EXPECT_EQ(getfillcolor(), GREEN);
    moveto(10, 20);
    moverel(-3, 4);
    EXPECT_EQ(getx(), 7);
    EXPECT_EQ(gety(), 24);
    lineto(1, 2);
    linerel(10, 10);
    EXPECT_EQ(getx(), 11);
    EXPECT_EQ(gety(), 12);
    cleardevice();
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
}

// outtext moves getx() by textwidth for horizontal text justified left and
// leaves it otherwise, as the classic call does; and the viewer's own
// position, which linerel draws from, is always getx()'s and gety()'s (its
// outtext moves up along vertical text justified left, so the layer moves
// it back). A justification the viewer refuses changes neither.
TEST_F(ClassicTest, OuttextMovesThePositionAsTheClassicCallAndTheViewerAlike) {
    const struct {
        int direction, across;
        bool moves;
    } cases[] = {
        {HORIZ_DIR, LEFT_TEXT, true}, {HORIZ_DIR, CENTER_TEXT, false}, {HORIZ_DIR, RIGHT_TEXT, false},
        {VERT_DIR, LEFT_TEXT, false}, {VERT_DIR, CENTER_TEXT, false},  {VERT_DIR, RIGHT_TEXT, false},
        {HORIZ_DIR, 7, true},         {VERT_DIR, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << ", across " << c.across);
        initgraph(200, 120);
        settextstyle(SANS_SERIF_FONT, c.direction, 3);
        settextjustify(c.across, TOP_TEXT);
        moveto(40, 90);
        const int width = textwidth("Ab\nc");
        EXPECT_GT(width, 20);
        outtext("Ab\nc");
        EXPECT_EQ(getx(), c.moves ? 40 + width : 40);
        EXPECT_EQ(gety(), 90);
        // A red line from the viewer's position: it starts where getx() and gety() say.
        setcolor(RED);
        linerel(0, 4);
        EXPECT_EQ(getpixel(getx(), gety() - 2), RED);
        EXPECT_EQ(gety(), 94);
        closegraph();
        const bool refused = c.across < LEFT_TEXT || c.across > RIGHT_TEXT;
        EXPECT_EQ(said().find(" must be 0..2") != std::string::npos, refused);
    }
}

TEST_F(ClassicTest, PaletteNumbersAreTheSixteenColoursInTheClassicOrder) {
    const int expected[16] = {BLACK,    BLUE,      GREEN,      CYAN,      RED,      MAGENTA,      BROWN,  LIGHTGRAY,
                              DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palettecolor(i), expected[i]) << i;
    for (const int colour : {-1, 16, 0xFF0000, static_cast<int>(WHITE)}) EXPECT_EQ(palettecolor(colour), colour);
}

// getpixel reads the live canvas, which is what scnplay draws for the file.
TEST_F(ClassicTest, GetpixelReadsWhatWasDrawn) {
    initgraph(64, 48);
    setbkcolor(WHITE);
    setfillcolor(RED);
    bar(10, 10, 20, 20);
    putpixel(40, 40, BLUE);
    EXPECT_EQ(getpixel(15, 15), RED);
    EXPECT_EQ(getpixel(40, 40), BLUE);
    EXPECT_EQ(getpixel(0, 0), WHITE);
    EXPECT_EQ(getpixel(-1, 0), 0);
    EXPECT_EQ(getpixel(64, 0), 0);
}

// textheight is the font's height; textwidth the advance the text is drawn
// with, so that a text laid out by it ends where the next one starts.
TEST_F(ClassicTest, TextIsMeasuredInTheCurrentFont) {
    initgraph(200, 60);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
    EXPECT_EQ(textheight("x"), 24);
    const int one = textwidth("ab");
    EXPECT_GT(one, 10);
    EXPECT_GE(textwidth("abab"), 2 * one - 2);
    EXPECT_EQ(textwidth(""), 0);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 6);
    EXPECT_GT(textwidth("ab"), one);
    // Queued text does not get in the way: the text is drawn before the pixels are read.
    setcolor(WHITE);
    outtextxy(0, 0, "\xE4\xBD\xA0");
    int ink = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) ink += getpixel(x, y) != 0;
    EXPECT_GT(ink, 30);
    EXPECT_EQ(said(), "");
}

TEST_F(ClassicTest, GetimageKeepsThePixelsAndPutimageReusesTheViewersCopy) {
    initgraph(64, 48);
    setfillcolor(RED);
    bar(0, 0, 9, 9);
    const unsigned size = imagesize(0, 0, 9, 9);
    EXPECT_GE(size, 400u);
    std::vector<unsigned char> buffer(size);
    getimage(9, 9, 0, 0, buffer.data());  // either corner first
    putimage(30, 30, buffer.data(), COPY_PUT);
    const std::string lines = recorded();
    EXPECT_NE(lines.find("getimage 0 0 0 9 9\nputimage 30 30 0 0\n"), std::string::npos) << lines;
    EXPECT_EQ(said(), "");
    EXPECT_EQ(imagesize(0, 0, 1 << 20, 1 << 20), 0u) << "past 2^24 pixels";
}

// A buffer whose place in the viewer was taken by later getimages, or whose
// pixels were changed, is put as the pixels it holds.
TEST_F(ClassicTest, PutimageOfABufferTheViewerNoLongerHoldsPutsItsPixels) {
    initgraph(64, 48);
    putpixel(0, 0, RED);
    std::vector<std::vector<unsigned char>> buffers(17, std::vector<unsigned char>(imagesize(0, 0, 1, 0)));
    for (auto& buffer : buffers) getimage(0, 0, 1, 0, buffer.data());
    putimage(10, 10, buffers[0].data(), COPY_PUT);  // its place went to the 17th
    putimage(20, 20, buffers[16].data(), XOR_PUT);  // still held
    const std::string lines = recorded();
    EXPECT_NE(lines.find("getimage 0 0 0 1 0\nputpixel 10 10 11010048\nputimage 20 20 0 1\n"), std::string::npos)
        << lines;
    EXPECT_EQ(said(), "");
}

// A program that animates has no call to save its frames: closegraph saves
// them beside the picture, as scnplay saves them for the file.
TEST_F(ClassicTest, TheFramesOfDelayAreSavedBesideThePictureAsScnplaySavesThem) {
    initgraph(40, 30);
    setfillcolor(RED);
    for (int k = 0; k < 5; ++k) {
        cleardevice();
        bar(2 * k, 10, 2 * k + 6, 16);
        delay(40);
    }
    delay(40);  // nothing drawn since: the last frame is shown longer
    const std::string lines = recorded();
    EXPECT_TRUE(lines.ends_with("delay 40\ndelay 40\nsaveimg t.png\nsaveanim t.apng\n")) << lines;
    EXPECT_EQ(said(), "");
    const hc::test::ApngFile own = hc::test::readApngFile(folder_ / "t.apng");
    ASSERT_TRUE(own.ok()) << own.error;
    ASSERT_EQ(own.frames.size(), 5u);
    EXPECT_DOUBLE_EQ(own.frames[0].delayMs(), 40);
    EXPECT_DOUBLE_EQ(own.frames[4].delayMs(), 80);
    EXPECT_EQ(own.frames[2].image[12 * 40 + 4], 0xFF000000u | RED);
    EXPECT_EQ(own.frames[2].image[12 * 40 + 3], 0xFF000000u | BLACK);

    const fs::path again = folder_ / "again";
    fs::create_directory(again);
    const hc::test::Exit drawn =
        hc::test::runProgram(SCNPLAY_BIN, {"--output-dir", again.string(), (folder_ / "t.txt").string()});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    EXPECT_EQ(hc::test::readFileBytes(again / "t.apng"), hc::test::readFileBytes(folder_ / "t.apng"));
}

TEST_F(ClassicTest, TheGraphCanBeOpenedAgainAfterClosing) {
    initgraph(8, 8);
    closegraph();
    EXPECT_EQ(graphresult(), grNoInitGraph);
    initgraph(16, 16);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(recorded(), kMark + "initgraph 16 16\nsaveimg t.png\n");
    const hc::test::PngFile picture = hc::test::readPngFile(folder_ / "t.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 16u);
}

TEST_F(ClassicTest, AFileThatCannotBeCreatedIsSaidAndGraphresultTellsIt) {
    fs::create_directory(folder_ / "t.txt");
    initgraph(8, 8);
    EXPECT_NE(said().find("cannot create t.txt: Is a directory"), std::string::npos);
    const int result = graphresult();
    EXPECT_EQ(result, grIOerror);
    EXPECT_STRNE(grapherrormsg(result), grapherrormsg(grOk));
    line(0, 0, 1, 1);  // nothing to record into, and no crash
}

TEST_F(ClassicTest, ASizeTheViewerRefusesLeavesNoCanvasAndIsSaidNamingTheFile) {
    initgraph(0, 10);
    EXPECT_EQ(getmaxx(), -1);
    EXPECT_EQ(getpixel(0, 0), 0);
    EXPECT_EQ(said(),
              "scnplay: t.txt:1: canvas 0 x 10 is out of range: each side must be 1..32768, at most "
              "268435456 pixels in all\n");
}

// The live replay's messages are the viewer's: capped as scnplay caps them,
// and summed up in one line when closegraph ends the file.
TEST_F(ClassicTest, TheLiveReplaysMessagesAreCappedAndSummedUpAtClosegraph) {
    initgraph(0, 10);
    closegraph();
    EXPECT_EQ(said(),
              "scnplay: t.txt:1: canvas 0 x 10 is out of range: each side must be 1..32768, at most "
              "268435456 pixels in all\n"
              "scnplay: t.txt:1: 1 line after this failed initgraph was skipped: it needs a canvas\n"
              "scnplay: t.txt: 2 bad lines\n");

    for (int i = 0; i < 150; ++i) initgraph(0, 10);
    closegraph();
    const std::string text = said();
    std::size_t shown = 0;
    for (std::size_t at = 0; (at = text.find(" is out of range", at)) != std::string::npos; ++at) ++shown;
    EXPECT_EQ(shown, 100u);
    const std::string summary = "scnplay: t.txt: 151 bad lines (100 shown)\n";
    ASSERT_GE(text.size(), summary.size());
    EXPECT_EQ(text.substr(text.size() - summary.size()), summary);
}

// The disk fills up: the recorder says so once, and graphresult tells it.
TEST_F(ClassicTest, AFileThatCannotBeWrittenIsToldByGraphresult) {
    fs::create_symlink("/dev/full", folder_ / "t.txt");
    testing::internal::CaptureStdout();
    initgraph(8, 8);
    for (int i = 0; i < 20000 && graphresult() == grOk; ++i) line(0, 0, i, i);
    EXPECT_EQ(graphresult(), grIOerror);
    closegraph();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("t.txt"), std::string::npos) << printed;
}

TEST_F(ClassicTest, GbkTextsAfterSettextcodepage) {
    settextcodepage(CP_GBK);
    initgraph(8, 8);
    outtextxy(0, 0, "\xC4\xE3");
    EXPECT_EQ(recorded(), "initgraph 8 8\nouttextxy 0 0 \xC4\xE3\nsaveimg t.png\n");
}

// The names the files may take from HC27DEM_NAME, and those refused for the program's own.
TEST(ClassicNames, OnlyAPlainFileNameIsTakenFromTheEnvironment) {
    struct NameCase {
        std::string asked;
        std::string used;  // the stem of the files made
    };
    const std::string own = fs::path(CLASSIC_C_PROGRAM).filename();
    const NameCase cases[] = {
        {"chart", "chart"},
        {"bar chart 2", "bar chart 2"},
        {"\xE5\x9B\xBE", "\xE5\x9B\xBE"},
        {"", own},
        {"a/b", own},
        {"../up", own},
        {".hidden", own},
        {"tab\there", own},
        {" lead", own},
        {std::string(201, 'x'), own},
    };
    for (const NameCase& c : cases) {
        const hc::test::TempFolder folder("classic_names");
        hc::test::ChildOptions options;
        options.workDir = folder.path();
        options.env = {"HC27DEM_NAME=" + c.asked};
        const hc::test::Exit exit = hc::test::runProgram(CLASSIC_C_PROGRAM, {"size"}, options);
        EXPECT_EQ(exit.code, 0) << c.asked << ": " << exit.err;
        EXPECT_TRUE(fs::is_regular_file(folder / (c.used + ".txt"))) << c.asked;
        EXPECT_TRUE(fs::is_regular_file(folder / (c.used + ".png"))) << c.asked;
        const bool refused = c.used != c.asked;
        EXPECT_EQ(exit.err.find("HC27DEM_NAME") != std::string::npos, refused) << c.asked << ": " << exit.err;
        if (refused) {
            EXPECT_NE(exit.err.find("recording " + own + ".txt instead"), std::string::npos) << exit.err;
        }
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
        EXPECT_EQ(entries, 2u) << c.asked << ": only NAME.txt and NAME.png";
    }
}

}  // namespace
