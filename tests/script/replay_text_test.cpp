// Replaying text: outtext at the current position, settextangle, characters in no font, and the fonts each line took.
// Fonts: DejaVu Sans and WenQuanYi Micro Hei, as the text suites.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>

#include "script/replay_support.h"
#include "text/decode.h"
#include "text/text.h"

namespace scn {
namespace {

using namespace test;

// How far drawing `text` moves the pen in the font given, in whole pixels.
std::int64_t advanceOf(const std::u32string& text, int height, const std::u32string& face) {
    TextRenderer r("", 1);
    r.setFont(height, 0, face);
    std::int64_t advance = 0;
    EXPECT_EQ(r.measure(text, advance).message(), "");
    return advance;
}

// outtext draws what outtextxy draws at the current position; with left
// justification it then moves the position by the advance along the turned
// baseline, which the next lineto starts from, and otherwise leaves it.
TEST(ReplayText, OuttextDrawsAtTheCurrentPositionAndMovesItAlongTheBaseline) {
    const std::string fonts = "initgraph 300 240\nsetfont 24 0 DejaVu Sans\n";
    const std::int64_t advance = advanceOf(U"AV Hi", 24, U"DejaVu Sans");
    const struct {
        int angle;
        int across, down;
        bool moves;
    } cases[] = {
        {0, 0, 2, true},  {90, 0, 2, true},  {180, 0, 0, true},  {270, 0, 1, true},
        {30, 0, 2, true}, {-45, 0, 2, true}, {450, 0, 2, true},  {0, 1, 2, false},
        {0, 2, 0, false}, {90, 1, 1, false}, {200, 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, justified " << c.across << " " << c.down);
        const std::string setup = fonts + "settextangle " + std::to_string(c.angle) + "\nsettextjustify " +
                                  std::to_string(c.across) + " " + std::to_string(c.down) + "\n";
        const auto [dx, dy] = c.moves ? turnedAdvance(advance, c.angle) : std::pair<std::int64_t, std::int64_t>{};
        const Canvas here = replayToCanvas(setup + "moveto 140 120\nouttext AV Hi\nlineto 5 5\n");
        const Canvas there = replayToCanvas(setup + "outtextxy 140 120 AV Hi\nline " + std::to_string(140 + dx) + " " +
                                            std::to_string(120 + dy) + " 5 5\n");
        EXPECT_TRUE(here.pixels() == there.pixels());
        EXPECT_FALSE(everyPixelIs(here, 0));
    }
}

// An empty outtext draws nothing and leaves the position; lines queued with
// any angle draw as each angle says, settextangle touching nothing else.
TEST(ReplayText, SettextangleTurnsWhatFollowsAndInitgraphTurnsItBack) {
    const Canvas plain = replayToCanvas("initgraph 120 90\nouttextxy 60 45 Turn\n");
    const Canvas turned = replayToCanvas("initgraph 120 90\nsettextangle 90\nouttextxy 60 45 Turn\n");
    EXPECT_FALSE(turned.pixels() == plain.pixels());
    EXPECT_TRUE(
        replayToCanvas("initgraph 120 90\nsettextangle 90\ninitgraph 120 90\nouttextxy 60 45 Turn\n").pixels() ==
        plain.pixels());
    EXPECT_TRUE(
        replayToCanvas("initgraph 120 90\nsettextangle 90\nsettextangle -270\nouttextxy 60 45 Turn\n").pixels() ==
        turned.pixels());
    EXPECT_TRUE(replayToCanvas("initgraph 120 90\nsettextangle 90\nouttextxy 60 45 Turn\nsettextangle 0\n").pixels() ==
                turned.pixels())
        << "a line keeps the angle it was queued with";
    EXPECT_TRUE(replayToCanvas("initgraph 120 90\nmoveto 7 8\nouttext \nlineto 7 80\n").pixels() ==
                replayToCanvas("initgraph 120 90\nline 7 8 7 80\n").pixels());
}

// A character that no installed font has is said once a file, on the first
// line that draws it; a line off the canvas draws nothing and says nothing.
TEST(ReplayText, ACharacterInNoFontIsSaidOnceAFile) {
    const Outcome run = replayScript(
        "\xEF\xBB\xBFinitgraph 100 40\n"
        "outtextxy 0 500 a\xF4\x80\x80\x81\n"  // U+100001, off the canvas
        "outtextxy 0 0 a\xF4\x80\x80\x80 b\n"  // U+100000
        "outtextxy 0 0 \xF4\x80\x80\x80\xF4\x80\x80\x81\n"
        "settextangle 90\n"
        "outtextxy 50 39 \xF4\x80\x80\x81\xEF\xBF\xBD\n"  // U+FFFD is no font's fault
        "saveimg a.png\n");
    EXPECT_TRUE(run.good);
    EXPECT_EQ(run.diag,
              "scnplay: t.txt:3: warning: U+100000 is in no installed font; drawn as a box\n"
              "scnplay: t.txt:4: warning: U+100001 is in no installed font; drawn as a box\n"
              "scnplay: t.txt: no bad lines, 2 warnings\n");
}

// With a list to write to, every text line's font files are listed, in
// order, several comma-separated, lines off the canvas too.
TEST(ReplayText, TheFontsOfEachTextLineAreListed) {
    std::ostringstream list;
    ReplayOptions options;
    options.fontList = &list;
    const Outcome run = replayScript(
        "\xEF\xBB\xBFinitgraph 100 40\nsetfont 20 0 DejaVu Sans\nouttextxy 0 0 Hi\nouttextxy 0 900 Hi \xE5\xAE\x8B\n"
        "moveto 0 0\nouttext \n"
        "setfont 20 0 \xE9\xBB\x91\xE4\xBD\x93\nouttext \xE5\xAE\x8B\nsaveimg a.png\n",
        options);
    EXPECT_TRUE(run.good) << run.diag;
    std::istringstream lines(list.str());
    std::string three, four, eight, more;
    std::getline(lines, three);
    std::getline(lines, four);
    std::getline(lines, eight);
    EXPECT_FALSE(std::getline(lines, more)) << more;
    const std::string dejaVu = three.substr(9);
    EXPECT_EQ(three.rfind("t.txt:3: /", 0), 0u) << three;
    EXPECT_TRUE(dejaVu.ends_with("/DejaVuSans.ttf")) << three;
    EXPECT_EQ(four.rfind("t.txt:4: " + dejaVu + ", /", 0), 0u) << four;
    EXPECT_EQ(eight.rfind("t.txt:8: /", 0), 0u) << eight;
    EXPECT_EQ(eight.find(','), std::string::npos) << eight;
    EXPECT_EQ(four.substr(four.rfind(", ") + 2), eight.substr(9)) << "宋 comes from 黑体's face both times";
}

}  // namespace
}  // namespace scn
