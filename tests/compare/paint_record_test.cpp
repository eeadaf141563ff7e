// The record of which line last changed each pixel: no command paints outside the reach the replay gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "script/line_reader.h"
#include "script/paint_watch.h"
#include "script/replay.h"
#include "support/files.h"

#include "differences_p.h"
#include "picture_p.h"
#include "source_lines_p.h"

namespace {

using scn::Canvas;
using scn::PaintReach;
using scn::comparing::PaintRecord;

// Checks the whole canvas against the record after every line: a pixel that
// changed outside the line's reach would be left out of the record.
class CheckedRecord final : public scn::PaintWatcher {
public:
    void lineRead(std::int64_t number, std::string_view line) override {
        number_ = number;
        line_ = line;
    }
    void canvasMade(std::int64_t number, const Canvas& canvas) override { record.canvasMade(number, canvas); }
    void painted(std::int64_t number, const Canvas& canvas, const PaintReach& reach) override {
        record.painted(number, canvas, reach);
        const std::int64_t stray = record.strayPixels(canvas);
        if (stray > 0) strays.push_back(std::to_string(number_) + ": " + line_ + ": " + std::to_string(stray));
    }
    void saved(std::int64_t number, const Canvas& canvas, std::string_view name) override {
        record.saved(number, canvas, name);
    }

    PaintRecord record{std::nullopt};
    std::vector<std::string> strays;

private:
    std::int64_t number_ = 0;
    std::string line_;
};

std::vector<std::string> straysOf(const std::string& script) {
    CheckedRecord checked;
    scn::ReplayOptions options;
    options.watcher = &checked;
    options.save = [](const Canvas&, const std::string&) { return scn::Status{}; };
    options.saveAnimation = [](const scn::Animation&, const std::string&) { return scn::Status{}; };
    options.textThreads = 1;
    std::ostringstream diag;
    scn::LineReader lines(script);
    (void)scn::replay(lines, "t.txt", diag, options);
    return checked.strays;
}

// Every pen, near and across the edges, with strokes of every slope and
// curves larger than the canvas: the cases where a reach is easiest to get wrong.
TEST(PaintRecord, NoCommandPaintsOutsideItsReach) {
    const std::string script =
        "initgraph 120 90\n"
        "setbkcolor 16579836\n"
        "line -50 -40 300 200\nline 119 0 0 89\nline 5 5 5 5\nline 0 45 119 46\n"
        "setlinewidth 9\nline -5 10 130 12\nline 60 -20 61 200\ncircle 60 45 50\narc 0 0 10 300 70\n"
        "ellipse 60 45 0 360 90 3\nellipse 60 45 30 200 2 80\n"
        "setlinestyle 1 0 7\nline 0 0 119 89\nrectangle 3 3 116 86\n"
        "setlinestyle 0 0 1\ncircle 60 45 2000000000\ncircle 200 45 81\nellipse 60 45 0 360 0 40\n"
        "setlinewidth 31\nlineto 100 80\nlinerel -90 -10\nmoveto -1000 -1000\nlineto 2000 1500\n"
        "setfillcolor 43008\nfillellipse 60 45 70 20\nsector 10 80 30 300 40 30\npieslice 100 10 200 90 45\n"
        "bar 10 10 -30 40\nputpixel 119 89 255\nfillpoly 5 -10 -10 130 20 60 100 0 60 -10 -10\n"
        "drawpoly 4 0 0 119 89 119 0 0 89\nsetlinewidth 2\ndrawpoly 1 50 50\n"
        "fill 1 1 16579836 11010048\nfloodfillsurface 60 45 43008\nsetbkcolor 255\ncleardevice\n"
        "setcolor 0\nsettextjustify 1 1\nsetfont 30 0 DejaVu Sans\nouttextxy 60 45 Wide gyp\n"
        "settextjustify 2 0\nouttextxy 119 89 Right\nsettextjustify 0 2\nouttextxy -5 -5 Ag\n"
        "saveimg a.png\n";
    EXPECT_EQ(straysOf(script), std::vector<std::string>{});
}

// The fill patterns, the fills to a border, XOR lines (replayed on their
// own path), bars with depth and images. The first floodfill's area holds a
// row that already has the fill colour, between rows it changes: a scan out
// from the seed that stopped at an unchanged row would miss those below.
TEST(PaintRecord, PatternsXorBarsWithDepthAndImagesPaintWithinTheirReaches) {
    const std::string script =
        "initgraph 60 40\nsetbkcolor 16579836\ncleardevice\n"
        "setcolor 11010048\nrectangle 2 2 57 37\nsetcolor 43008\nline 3 20 56 20\n"
        "setfillstyle 1 43008\nfloodfill 10 10 11010048\n"
        "setfillstyle 7 255\nbar 5 5 30 30\nfillellipse 40 20 15 10\nsector 30 20 0 200 20 15\n"
        "pieslice 30 20 10 300 12\nfillpoly 4 0 0 59 5 40 39 3 30\nfloodfillsurface 45 5 16579836\n"
        "setfillpattern 1 2 4 8 16 32 64 128 43008\nfloodfill 20 25 11010048\n"
        "setwritemode 1\nline 0 0 59 39\nrectangle 10 10 50 30\nmoveto 5 35\nlineto 55 2\nlinerel -20 30\n"
        "drawpoly 3 1 1 50 10 20 35\nfillpoly 3 5 5 55 5 30 35\nsetlinewidth 5\nline 0 39 59 0\n"
        "setwritemode 0\nsetlinewidth 1\n"
        "bar3d 10 15 30 35 12 1\nbar3d 35 15 50 30 8 0\nsetlinewidth 3\nsetwritemode 1\nbar3d 5 20 20 35 6 1\n"
        "setwritemode 0\nbar3d 40 5 58 12 2000000000 1\n"
        "getimage 3 0 0 19 9\nputimage 40 30 3 0\nputimage -10 -5 3 1\nputimage 50 35 3 4\n"
        "getimage 4 -5 -5 5 5\nputimage 20 20 4 2\nputimage 30 5 4 3\n"
        "delay 10\nsaveanim a.png\nsaveimg a.png\n";
    EXPECT_EQ(straysOf(script), std::vector<std::string>{});
}

// Turned text inks its box turned about its point: at every quarter turn
// and between them, each justification, from outtext's current position
// too, and from points off the canvas whose turned lines cross it.
TEST(PaintRecord, TurnedTextPaintsWithinItsReach) {
    std::string script = "initgraph 120 90\nsetbkcolor 16579836\nsetcolor 0\nsetfont 22 0 DejaVu Sans\n";
    int step = 0;
    for (const int angle : {90, 180, 270, 30, 135, -60, 359}) {
        script += "settextangle " + std::to_string(angle) + "\n";
        for (int across = 0; across <= 2; ++across) {
            for (int down = 0; down <= 2; ++down) {
                const int x = (step * 37) % 150 - 15;
                const int y = (step * 53) % 120 - 15;
                ++step;
                script += "settextjustify " + std::to_string(across) + " " + std::to_string(down) + "\n";
                script += "outtextxy " + std::to_string(x) + " " + std::to_string(y) + " Wide gyp\n";
                script += "moveto " + std::to_string(y) + " " + std::to_string(x) + "\nouttext Ag\nouttext Q\n";
            }
        }
    }
    script += "saveimg a.png\n";
    EXPECT_EQ(straysOf(script), std::vector<std::string>{});
}

TEST(PaintRecord, TheCorpusPaintsWithinItsReaches) {
    for (const auto& entry : std::filesystem::directory_iterator(HC_FUZZ_CORPUS)) {
        const std::string bytes = hc::test::readFile(entry.path());
        if (bytes.size() > 200000) continue;  // huge.txt: a bound on lines, not on paint
        EXPECT_EQ(straysOf(bytes), std::vector<std::string>{}) << entry.path();
    }
}

TEST(PaintRecord, EachPixelIsTheLastLineThatChangedIt) {
    PaintRecord record(std::nullopt);
    scn::ReplayOptions options;
    options.watcher = &record;
    options.save = [](const Canvas&, const std::string&) { return scn::Status{}; };
    options.saveAnimation = [](const scn::Animation&, const std::string&) { return scn::Status{}; };
    std::ostringstream diag;
    // Line 4 paints (5, 5) the colour line 3 gave it: the pixel stays line 3's.
    scn::LineReader lines(
        std::string_view("initgraph 10 10\nsetcolor 255\nputpixel 5 5 255\nline 0 5 9 5\n"
                         "putpixel 0 0 65280\n"));
    (void)scn::replay(lines, "t.txt", diag, options);
    const std::optional<scn::comparing::Picture> picture = record.takePicture();
    ASSERT_TRUE(picture);
    const auto lineAt = [&](int x, int y) { return picture->lines[static_cast<std::size_t>(y * 10 + x)]; };
    EXPECT_EQ(lineAt(5, 5), 3u);
    EXPECT_EQ(lineAt(4, 5), 4u);
    EXPECT_EQ(lineAt(0, 0), 5u);
    EXPECT_EQ(lineAt(9, 9), 1u);
}

struct SourceCase {
    const char* line;
    std::optional<std::string> source;
};

TEST(SourceComment, OnlyTheExactFormNamesASourceLine) {
    const std::vector<SourceCase> cases = {
        {"# at prog.cpp:42", "prog.cpp:42"},
        {"# at C:/work/prog.c:7", "C:/work/prog.c:7"},
        {"# at dir with space/a.cpp:1", "dir with space/a.cpp:1"},
        {"# at prog.cpp", std::nullopt},
        {"# at prog.cpp:", std::nullopt},
        {"# at :42", std::nullopt},
        {"# at prog.cpp:4x", std::nullopt},
        {"# at prog.cpp:-4", std::nullopt},
        {"#at prog.cpp:42", std::nullopt},
        {" # at prog.cpp:42", std::nullopt},
        {"# at prog.cpp:42 ", std::nullopt},
    };
    for (const SourceCase& c : cases) EXPECT_EQ(scn::comparing::sourceComment(c.line), c.source) << c.line;
}

TEST(SourceComment, AttachesToTheNextCommandLineOnly) {
    scn::comparing::SourceTracker tracker;
    std::optional<std::string> source;
    EXPECT_FALSE(tracker.read("# at a.cpp:1", source));
    EXPECT_FALSE(tracker.read("", source));
    EXPECT_FALSE(tracker.read("# a plain comment", source));
    EXPECT_TRUE(tracker.read("circle 1 2 3", source));
    EXPECT_EQ(source, "a.cpp:1");
    EXPECT_TRUE(tracker.read("circle 1 2 4", source));
    EXPECT_EQ(source, std::nullopt);
    EXPECT_FALSE(tracker.read("# at a.cpp:1", source));
    EXPECT_FALSE(tracker.read("# at a.cpp:2", source));
    EXPECT_TRUE(tracker.read("cirle 1 2 3", source));  // a bad line takes it too
    EXPECT_EQ(source, "a.cpp:2");
}

TEST(Differences, ToleranceHoldsEachChannelApart) {
    EXPECT_TRUE(scn::comparing::alike(0x102030, 0x132333, 3));
    EXPECT_FALSE(scn::comparing::alike(0x102030, 0x142030, 3));
    EXPECT_FALSE(scn::comparing::alike(0x102030, 0x10202C, 3));
    EXPECT_TRUE(scn::comparing::alike(0x000000, 0xFFFFFF, 255));
    EXPECT_FALSE(scn::comparing::alike(0x000000, 0x000001, 0));
}

}  // namespace
