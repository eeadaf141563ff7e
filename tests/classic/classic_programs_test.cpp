// Classic programs as processes, built as C and as C++, and random ones: the program's own picture is scnplay's.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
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
// pictures each program writes itself (its snapshots along the way, its
// last picture and its animation), and what getpixel answered at each
// snapshot, against what scnplay draws for its file; on the way, where
// outtext leaves the position, by textwidth, against where the live replay
// (scnplay's engine) has it.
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

// The bytes of getimage's buffer before its pixels (docs/recorder.md's imagesize).
constexpr std::size_t kImageHeaderBytes = 24;

// What the program saw at a snapshot: the pixels getpixel gave.
struct Snapshot {
    std::string picture;
    std::vector<std::pair<int, int>> where;
    std::vector<int> seen;
};

// What a random program set that the classic layer has no getter for.
struct TextState {
    bool vertical = false;
    bool left = true;  // justified left
    int height = 16;   // the font's, as settextstyle's size gives it
};

// One program: a canvas, the getimage buffers it keeps, its snapshots.
class RandomProgram {
public:
    RandomProgram(unsigned seed, std::string name) : random_(seed), name_(std::move(name)) {
        width_ = pick(1, 160);
        height_ = pick(1, 120);
    }
    const std::string& name() const { return name_; }
    const std::vector<Snapshot>& snapshots() const { return snapshots_; }

    void run(int calls) {
        initgraph(width_, height_);
        for (int call = 0; call < calls; ++call) randomCall();
        snapshot();
        closegraph();
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    int x() { return pick(-20, width_ + 20); }
    int y() { return pick(-20, height_ + 20); }
    int colour() { return pick(0, 5) == 0 ? pick(0, 0xFFFFFF) : palettecolor(pick(0, 15)); }

    // The pixels the program reads back, at a saved picture of its own.
    void snapshot() {
        Snapshot shot;
        shot.picture = name_ + "-snap" + std::to_string(snapshots_.size()) + ".png";
        saveimg(shot.picture.c_str());
        for (int i = 0; i < 32; ++i) {
            const int px = pick(0, width_ - 1), py = pick(0, height_ - 1);
            shot.where.emplace_back(px, py);
            shot.seen.push_back(getpixel(px, py));
        }
        snapshots_.push_back(std::move(shot));
    }

    // The viewer's current position is getx()'s and gety()'s: a pixel drawn by
    // a line from it, in a colour it does not have yet, lands there.
    void expectTheViewersPositionIsGetxs() {
        const int px = getx(), py = gety();
        if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        setwritemode(COPY_PUT);
        setcolor(getpixel(px, py) == RED ? BLUE : RED);
        linerel(0, 0);
        EXPECT_EQ(getpixel(px, py), getcolor()) << name_ << " at " << px << ", " << py;
        setwritemode(writeMode_);
    }

    // outtext moves getx() by textwidth for horizontal text justified left, and
    // leaves it otherwise; textheight is the height settextstyle set.
    void randomText(const char* text) {
        if (pick(0, 1) == 0) moveto(pick(0, width_ - 1), pick(0, height_ - 1));
        const int px = getx(), py = gety();
        const int advance = textwidth(text);
        EXPECT_EQ(textheight(text), text_.height) << name_;
        outtext(text);
        EXPECT_EQ(getx(), !text_.vertical && text_.left ? px + advance : px) << name_ << ": " << text;
        EXPECT_EQ(gety(), py) << name_ << ": " << text;
        expectTheViewersPositionIsGetxs();
    }

    void randomImageCall() {
        // Mostly a few buffers, over and over; now and then enough of them that the viewer's ids go round.
        auto& buffer = buffers_[static_cast<std::size_t>(pick(0, 3) == 0 ? pick(0, 19) : pick(0, 2))];
        switch (pick(0, 2)) {
        case 0: {
            const int left = x(), top = y(), right = left + pick(-30, 30), bottom = top + pick(-30, 30);
            buffer.resize(imagesize(left, top, right, bottom));
            getimage(left, top, right, bottom, buffer.data());
            break;
        }
        case 1:
            if (!buffer.empty()) putimage(x(), y(), buffer.data(), pick(COPY_PUT, NOT_PUT));
            break;
        case 2:  // the program changes the pixels, any of their bytes
            for (int k = pick(1, 4); k > 0 && buffer.size() > kImageHeaderBytes; --k)
                buffer[kImageHeaderBytes + pick(0, static_cast<int>(buffer.size() - kImageHeaderBytes) - 1)] ^=
                    static_cast<unsigned char>(pick(1, 255));
            break;
        }
    }

    // One random call of the viewer's present vocabulary.
    void randomCall() {
        static const char* const texts[] = {"a",     "Hello",          "\xE4\xBD\xA0\xE5\xA5\xBD",
                                            "x = 1", "\xE5\x9B\xBE 7", "AVA fi"};
        switch (pick(0, 37)) {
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
            text_.vertical = pick(0, 2) == 0;
            text_.height = size == 0 ? 16 : 8 * size;
            settextstyle(pick(0, 4), text_.vertical ? VERT_DIR : HORIZ_DIR, size);
            break;
        }
        case 20: {
            const int across = pick(0, 2);
            text_.left = across == LEFT_TEXT;
            settextjustify(across, pick(0, 2));
            break;
        }
        case 21: outtextxy(x(), y(), texts[pick(0, 5)]); break;
        case 22: outtextxy(x(), y(), std::to_string(textwidth(texts[pick(0, 5)]) + textheight("")).c_str()); break;
        case 23:
            if (pick(0, 9) == 0) cleardevice();
            break;
        case 24: setfillstyle(pick(EMPTY_FILL, USER_FILL), colour()); break;
        case 25: {
            char pattern[8];
            for (char& row : pattern) row = static_cast<char>(pick(0, 255));
            setfillpattern(pattern, colour());
            break;
        }
        case 26: floodfill(x(), y(), pick(0, 1) == 0 ? getcolor() : colour()); break;
        case 27: bar3d(x(), y(), x(), y(), pick(0, 20), pick(0, 1)); break;
        case 28:
            writeMode_ = pick(0, 3) == 0 ? XOR_PUT : COPY_PUT;
            setwritemode(writeMode_);
            break;
        case 29:
        case 30:
        case 31:
        case 32:
        case 33: randomImageCall(); break;
        case 34: delay(pick(0, 100)); break;
        case 35:
            if (pick(0, 1) == 0) snapshot();
            else setlinewidth(pick(1, 4));
            break;
        case 36:
        case 37: randomText(texts[pick(0, 5)]); break;
        }
    }

    std::mt19937 random_;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    TextState text_;
    int writeMode_ = COPY_PUT;
    std::array<std::vector<unsigned char>, 20> buffers_;
    std::vector<Snapshot> snapshots_;
};

// In source mode every command line comes after a "# at" line, and each
// names this file: no line of the layer's own names the layer.
void expectEachLineNamesThisFile(const std::string& lines, const std::string& name) {
    std::size_t commands = 0, sites = 0;
    bool named = false;
    std::istringstream file(lines.rfind(kMark, 0) == 0 ? lines.substr(kMark.size()) : lines);
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("# at ", 0) == 0) {
            ++sites;
            EXPECT_EQ(line.substr(5, line.rfind(':') - 5), __FILE__) << name << ": " << line;
            named = true;
            continue;
        }
        ++commands;
        EXPECT_TRUE(named) << name << ": no source line before '" << line << "'";
        named = false;
    }
    EXPECT_EQ(sites, commands) << name;
}

TEST_F(RandomPrograms, DrawWhatScnplayDrawsForTheirFiles) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomProgram program(seed, "random" + std::to_string(seed));
        const std::string& name = program.name();
        // Every other program in source mode, which changes no picture.
        const bool source = seed % 2 == 0;
        setenv("HC27DEM_NAME", name.c_str(), 1);
        if (source) setenv("HC27DEM_SOURCE", "1", 1);
        testing::internal::CaptureStderr();
        program.run(120);
        const std::string said = testing::internal::GetCapturedStderr();
        unsetenv("HC27DEM_NAME");
        unsetenv("HC27DEM_SOURCE");
        EXPECT_EQ(said, "") << name << ": the live replay found lines it could not draw";
        if (source) expectEachLineNamesThisFile(hc::test::readFile(folder_ / (name + ".txt")), name);

        const fs::path again = folder_ / ("again" + std::to_string(seed));
        fs::create_directory(again);
        const hc::test::Exit drawn =
            hc::test::runProgram(SCNPLAY_BIN, {"--output-dir", again.string(), (folder_ / (name + ".txt")).string()});
        EXPECT_EQ(drawn.code, 0) << name << ": " << drawn.err;
        EXPECT_EQ(drawn.err, "") << name;
        std::vector<std::string> pictures = {name + ".png"};
        for (const Snapshot& shot : program.snapshots()) pictures.push_back(shot.picture);
        if (fs::exists(folder_ / (name + "-anim.png"))) pictures.push_back(name + "-anim.png");
        for (const std::string& picture : pictures) {
            const auto own = hc::test::readFileBytes(folder_ / picture);
            EXPECT_FALSE(own.empty()) << picture;
            EXPECT_EQ(own, hc::test::readFileBytes(again / picture)) << picture << ": the pictures differ";
        }
        for (const Snapshot& shot : program.snapshots()) {
            const hc::test::PngFile picture = hc::test::readPngFile(again / shot.picture);
            ASSERT_TRUE(picture.ok()) << shot.picture << ": " << picture.error;
            for (std::size_t i = 0; i < shot.seen.size(); ++i) {
                const auto [px, py] = shot.where[i];
                EXPECT_EQ(static_cast<unsigned>(shot.seen[i]), picture.at(px, py))
                    << shot.picture << " at " << px << ", " << py;
            }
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
