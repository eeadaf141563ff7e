// Classic programs as processes, built as C and as C++, and random ones: the program's own picture is scnplay's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <hc27dem/classic.h>

#include "support/child_process.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;

const std::string kMark = "\xEF\xBB\xBF";

struct Program {
    const char* language;
    std::string path;
};

void PrintTo(const Program& p, std::ostream* out) { *out << p.language; }

class ClassicProgram : public ::testing::TestWithParam<Program> {
protected:
    hc::test::Exit run(const std::string& what) {
        hc::test::ChildOptions options;
        options.workDir = folder_.path();
        options.env = {"HC27DEM_NAME=p"};
        return hc::test::runProgram(GetParam().path, {what}, options);
    }
    // scnplay replays the program's file into a folder of its own: the same picture, byte for byte.
    void expectScnplayDrawsThePicture() {
        const fs::path again = folder_ / "again";
        fs::create_directory(again);
        const hc::test::Exit drawn =
            hc::test::runProgram(SCNPLAY_BIN, {"--output-dir", again.string(), (folder_ / "p.txt").string()});
        EXPECT_EQ(drawn.code, 0) << drawn.err;
        EXPECT_EQ(hc::test::readFileBytes(again / "p.png"), hc::test::readFileBytes(folder_ / "p.png"));
    }
    hc::test::TempFolder folder_{"classic_program"};
};

TEST_P(ClassicProgram, TheClassicFormDrawsAtVgaSizeAndAnswersFromTheCanvas) {
    const hc::test::Exit exit = run("classic");
    ASSERT_EQ(exit.code, 0) << exit.out << exit.err;
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(exit.out, "9 2 639 479\nA80000 0000A8 24 1\n");
    const std::string lines = readFile(folder_ / "p.txt");
    EXPECT_EQ(lines.rfind(kMark + "initgraph 640 480\n", 0), 0u) << lines;
    // getch saved the picture, and closegraph saved it again.
    EXPECT_TRUE(lines.ends_with("saveimg p.png\nsaveimg p.png\n")) << lines;
    const hc::test::PngFile picture = hc::test::readPngFile(folder_ / "p.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.width, 640u);
    EXPECT_EQ(picture.at(20, 20), 0xA80000u);
    expectScnplayDrawsThePicture();
}

TEST_P(ClassicProgram, TheProgramsEndClosesTheGraph) {
    const hc::test::Exit exit = run("size");
    ASSERT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(readFile(folder_ / "p.txt"),
              kMark + "initgraph 320 200\nsetcolor 16579668\nline 0 0 319 199\nsaveimg p.png\n");
    expectScnplayDrawsThePicture();
}

TEST_P(ClassicProgram, ACrashAfterASaveKeepsTheFileUpToIt) {
    const hc::test::Exit exit = run("crash");
    EXPECT_NE(exit.signal, 0);
    EXPECT_EQ(readFile(folder_ / "p.txt"), kMark + "initgraph 100 100\nline 0 0 99 99\nsaveimg p.png\n");
    expectScnplayDrawsThePicture();
}

TEST_P(ClassicProgram, GbkTextsAreRecordedWithoutTheMark) {
    const hc::test::Exit exit = run("gbk");
    ASSERT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(readFile(folder_ / "p.txt"), "initgraph 200 100\nouttextxy 10 10 \xC4\xE3\xBA\xC3\nsaveimg p.png\n");
    expectScnplayDrawsThePicture();
}

INSTANTIATE_TEST_SUITE_P(Languages, ClassicProgram,
                         ::testing::Values(Program{"C", CLASSIC_C_PROGRAM}, Program{"Cxx", CLASSIC_CXX_PROGRAM}),
                         [](const auto& info) { return std::string(info.param.language); });

// Random classic programs, of the calls the viewer on this tree draws: the
// picture each program writes itself, and what getpixel answered, against
// what scnplay draws for its file; on the way, where outtext leaves the
// position, by textwidth, against where the live replay (scnplay's engine)
// has it.
class RandomPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(folder_.path());
    }
    void TearDown() override { fs::current_path(previous_); }
    hc::test::TempFolder folder_{"classic_random"};
    fs::path previous_;
};

// What a random program set that the classic layer has no getter for.
struct TextState {
    bool vertical = false;
    bool left = true;  // justified left
    int height = 16;   // the font's, as settextstyle's size gives it
};

// The viewer's current position is getx()'s and gety()'s: a pixel drawn by
// a line from it, in a colour it does not have yet, lands there.
void expectTheViewersPositionIsGetxs(int width, int height) {
    const int x = getx(), y = gety();
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(getpixel(x, y) == RED ? BLUE : RED);
    linerel(0, 0);
    EXPECT_EQ(getpixel(x, y), getcolor()) << "at " << x << ", " << y;
}

// outtext moves getx() by textwidth for horizontal text justified left, and
// leaves it otherwise; textheight is the height settextstyle set.
void randomText(std::mt19937& random, TextState& state, int width, int height, const char* text) {
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    if (pick(0, 1) == 0) moveto(pick(0, width - 1), pick(0, height - 1));
    const int x = getx(), y = gety();
    const int advance = textwidth(text);
    EXPECT_EQ(textheight(text), state.height);
    outtext(text);
    EXPECT_EQ(getx(), !state.vertical && state.left ? x + advance : x) << text;
    EXPECT_EQ(gety(), y) << text;
    expectTheViewersPositionIsGetxs(width, height);
}

// One random call of the viewer's present vocabulary.
void randomCall(std::mt19937& random, TextState& state, int width, int height) {
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto x = [&] { return pick(-20, width + 20); };
    const auto y = [&] { return pick(-20, height + 20); };
    const auto colour = [&] { return palettecolor(pick(0, 15)); };
    static const char* const texts[] = {"a", "Hello", "\xE4\xBD\xA0\xE5\xA5\xBD", "x = 1", "\xE5\x9B\xBE 7", "AVA fi"};
    switch (pick(0, 25)) {
    case 0: putpixel(x(), y(), colour()); break;
    case 1: line(x(), y(), x(), y()); break;
    case 2: lineto(x(), y()); break;
    case 3: linerel(pick(-50, 50), pick(-50, 50)); break;
    case 4: moveto(x(), y()); break;
    case 5: rectangle(x(), y(), x(), y()); break;
    case 6: bar(x(), y(), x(), y()); break;
    case 7: circle(x(), y(), pick(0, 60)); break;
    case 8: arc(x(), y(), pick(-360, 360), pick(-360, 360), pick(0, 60)); break;
    case 9: ellipse(x(), y(), pick(0, 360), pick(0, 360), pick(0, 60), pick(0, 60)); break;
    case 10: fillellipse(x(), y(), pick(0, 60), pick(0, 60)); break;
    case 11: sector(x(), y(), pick(0, 360), pick(0, 360), pick(0, 60), pick(0, 60)); break;
    case 12: pieslice(x(), y(), pick(0, 360), pick(0, 360), pick(0, 60)); break;
    case 13:
    case 14: {
        int points[12];
        const int n = pick(1, 6);
        for (int i = 0; i < n; ++i) points[2 * i] = x(), points[2 * i + 1] = y();
        if (pick(0, 1) == 0) drawpoly(n, points);
        else fillpoly(n, points);
        break;
    }
    case 15: setcolor(colour()); break;
    case 16: setfillcolor(colour()); break;
    case 17: setbkcolor(colour()); break;
    case 18: setlinestyle(pick(0, 4), static_cast<unsigned>(pick(0, 0xFFFF)), pick(0, 1) == 0 ? 1 : 3); break;
    case 19: {
        const int size = pick(0, 4);
        state.vertical = pick(0, 2) == 0;
        state.height = size == 0 ? 16 : 8 * size;
        settextstyle(pick(0, 4), state.vertical ? VERT_DIR : HORIZ_DIR, size);
        break;
    }
    case 20: {
        const int across = pick(0, 2);
        state.left = across == LEFT_TEXT;
        settextjustify(across, pick(0, 2));
        break;
    }
    case 21: outtextxy(x(), y(), texts[pick(0, 5)]); break;
    case 22: outtextxy(x(), y(), std::to_string(textwidth(texts[pick(0, 5)]) + textheight("")).c_str()); break;
    case 23:
        if (pick(0, 9) == 0) cleardevice();
        break;
    case 24:
    case 25: randomText(random, state, width, height, texts[pick(0, 5)]); break;
    }
}

TEST_F(RandomPrograms, DrawWhatScnplayDrawsForTheirFiles) {
    for (unsigned seed = 1; seed <= 24; ++seed) {
        std::mt19937 random(seed);
        const std::string name = "random" + std::to_string(seed);
        setenv("HC27DEM_NAME", name.c_str(), 1);
        const int width = std::uniform_int_distribution<int>(1, 160)(random);
        const int height = std::uniform_int_distribution<int>(1, 120)(random);
        initgraph(width, height);
        TextState text;
        for (int call = 0; call < 80; ++call) randomCall(random, text, width, height);
        // What the program saw, some pixels of it.
        std::vector<int> seen;
        for (int i = 0; i < 64; ++i) seen.push_back(getpixel(i % width, (i * 7) % height));
        closegraph();
        unsetenv("HC27DEM_NAME");

        const fs::path again = folder_ / ("again" + std::to_string(seed));
        fs::create_directory(again);
        const hc::test::Exit drawn =
            hc::test::runProgram(SCNPLAY_BIN, {"--output-dir", again.string(), (folder_ / (name + ".txt")).string()});
        EXPECT_EQ(drawn.code, 0) << name << ": " << drawn.err;
        const auto own = hc::test::readFileBytes(folder_ / (name + ".png"));
        EXPECT_FALSE(own.empty()) << name;
        EXPECT_EQ(own, hc::test::readFileBytes(again / (name + ".png"))) << name << ": the pictures differ";
        const hc::test::PngFile picture = hc::test::readPngFile(again / (name + ".png"));
        ASSERT_TRUE(picture.ok()) << picture.error;
        for (int i = 0; i < 64; ++i) {
            const int px = i % width, py = (i * 7) % height;
            EXPECT_EQ(static_cast<unsigned>(seen[i]), picture.at(px, py)) << name << " at " << px << ", " << py;
        }
    }
}

// textwidth and textheight are the box scnplay justifies text by: text
// justified right and bottom at a point draws, in scnplay's picture, what
// the same text justified left and top draws from that point less the box
// (turned with vertical text: its corner is then textheight left of the
// point and textwidth below it). The two are drawn side by side, 300
// pixels apart, and compared pixel by pixel.
TEST_F(RandomPrograms, TextwidthAndTextheightAreTheBoxScnplayJustifiesBy) {
    const struct {
        int font, direction, size;
    } styles[] = {{SANS_SERIF_FONT, HORIZ_DIR, 2},
                  {TRIPLEX_FONT, HORIZ_DIR, 5},
                  {DEFAULT_FONT, HORIZ_DIR, 0},
                  {SANS_SERIF_FONT, VERT_DIR, 3},
                  {GOTHIC_FONT, VERT_DIR, 1}};
    const char* const texts[] = {"AVA Wo", "\xE4\xBD\xA0\xE5\xA5\xBD fi", "x = 1"};
    int number = 0;
    for (const auto& style : styles) {
        for (const char* text : texts) {
            const std::string name = "measure" + std::to_string(number++);
            SCOPED_TRACE(name + ": " + text);
            setenv("HC27DEM_NAME", name.c_str(), 1);
            initgraph(600, 400);
            setbkcolor(WHITE);
            setcolor(BLACK);
            settextstyle(style.font, style.direction, style.size);
            const int w = textwidth(text), h = textheight(text);
            const bool vertical = style.direction == VERT_DIR;
            const int x = vertical ? 150 : 280, y = vertical ? 40 : 200;
            settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
            outtextxy(x, y, text);
            settextjustify(LEFT_TEXT, TOP_TEXT);
            if (vertical) outtextxy(300 + x - h, y + w, text);
            else outtextxy(300 + x - w, y - h, text);
            closegraph();
            unsetenv("HC27DEM_NAME");

            const fs::path again = folder_ / (name + "-scnplay");
            fs::create_directory(again);
            const hc::test::Exit drawn = hc::test::runProgram(
                SCNPLAY_BIN, {"--output-dir", again.string(), (folder_ / (name + ".txt")).string()});
            ASSERT_EQ(drawn.code, 0) << drawn.err;
            const hc::test::PngFile picture = hc::test::readPngFile(again / (name + ".png"));
            ASSERT_TRUE(picture.ok()) << picture.error;
            int inked = 0, differ = 0;
            for (unsigned py = 0; py < 400; ++py) {
                for (unsigned px = 0; px < 300; ++px) {
                    inked += picture.at(px, py) != WHITE;
                    differ += picture.at(px, py) != picture.at(px + 300, py);
                }
            }
            EXPECT_GT(inked, 20);
            EXPECT_EQ(differ, 0);
        }
    }
}

}  // namespace
