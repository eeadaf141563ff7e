// Text lines queued by the replay: drawn with the commands around them in file order, on any number of threads.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

#include "script/replay_support.h"
#include "support/without_fonts.h"

namespace scn {
namespace {

using namespace test;

// GBK for the hanzi of GB2312's first rows, from a fixed scramble.
std::string hanziGbk(std::uint32_t n) {
    const auto lead = static_cast<char>(0xB0 + n / 94 % 8);
    const auto trail = static_cast<char>(0xA1 + n % 94);
    return std::string{lead, trail};
}

// Text in several faces and colours, lines across the canvas's edges and
// past them, and between them shapes, fills that read what the text left,
// a bad line, a save halfway and a background colour swapped.
std::string mixedScript() {
    std::uint32_t seed = 777;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    const char* faces[] = {"", "\xCB\xCE\xCC\xE5", "DejaVu Serif", "DejaVu Sans"};  // 宋体 in GBK
    std::string script = "initgraph 200 150\n";
    for (int i = 0; i < 300; ++i) {
        if (i % 7 == 0) script += "setfont " + std::to_string(10 + next(30)) + " 0 " + faces[next(4)] + "\n";
        if (i % 3 == 0) script += "setcolor " + std::to_string(next(0x1000000)) + "\n";
        if (i % 11 == 0) script += "settextjustify " + std::to_string(next(3)) + " " + std::to_string(next(3)) + "\n";
        std::string text;
        for (std::uint32_t n = 1 + next(8); n > 0; --n) {
            text += next(2) == 0 ? std::string(1, static_cast<char>('A' + next(26))) : hanziGbk(next(600));
        }
        script += "outtextxy " + std::to_string(static_cast<int>(next(260)) - 30) + " " +
                  std::to_string(static_cast<int>(next(210)) - 30) + " " + text + "\n";
        switch (i % 50) {
        case 15: script += "circle 100 75 40\nfill 100 75 " + std::to_string(next(0x1000000)) + " 255\n"; break;
        case 30: script += "bar 10 10 60 40\nline 0 149 199 0\nputpixel 3 4 notanumber\n"; break;
        case 45: script += "saveimg half.png\nsetbkcolor 65280\n"; break;
        default: break;
        }
    }
    // A long stretch of text alone, so that its glyphs are blended in bands
    // of rows: lines across the bands' edges and cut by the canvas's.
    script += "setfont 30 0 DejaVu Sans\nsettextjustify 0 2\n";
    for (int i = 0; i < 200; ++i) {
        script += "setcolor " + std::to_string(next(0x1000000)) + "\nouttextxy " +
                  std::to_string(static_cast<int>(next(240)) - 40) + " " +
                  std::to_string(static_cast<int>(next(190)) - 35) + " Wavy" + hanziGbk(next(600)) + "\n";
    }
    return script + "saveimg whole.png\n";
}

// The same file drawn by the replay's thread alone and with a team of
// helpers: the same pictures at every save, the same messages in the same order.
TEST(ReplayQueuedText, ThreadsDrawTheSameAsOneThread) {
    const std::string script = mixedScript();
    ReplayOptions one;
    one.textThreads = 1;
    const Outcome alone = replayScript(script, one);
    ASSERT_EQ(alone.saves.size(), 7u);
    EXPECT_NE(alone.diag, "");  // the bad lines
    for (const std::size_t threads : {2, 4, 8}) {
        ReplayOptions team;
        team.textThreads = threads;
        const Outcome run = replayScript(script, team);
        EXPECT_EQ(run.diag, alone.diag) << threads << " threads";
        ASSERT_EQ(run.saves.size(), alone.saves.size());
        for (std::size_t s = 0; s < run.saves.size(); ++s) {
            EXPECT_EQ(run.saves[s].path, alone.saves[s].path);
            EXPECT_TRUE(run.saves[s].canvas.pixels() == alone.saves[s].canvas.pixels())
                << threads << " threads, save " << s;
        }
    }
}

// A text line that fails is reported on its own line, before what later
// lines have to say, though it is drawn only when the queue is.
TEST(ReplayQueuedText, FailuresOfQueuedLinesComeInFileOrder) {
    Outcome run;
    {
        const hc::test::WithoutFonts noFonts;
        run = replayScript(
            "initgraph 40 30\nouttextxy 1 1 a\nouttextxy 1 1 b\nbad line\nouttextxy 1 1 c\nouttextxy 1 1 d\xFF\n"
            "saveimg a.png\n");
    }
    const std::string noFonts = "no fonts found for \"sans-serif\": fontconfig lists none\n";
    EXPECT_EQ(run.diag, "scnplay: t.txt:2: " + noFonts + "scnplay: t.txt:3: " + noFonts +
                            "scnplay: t.txt:4: unknown command 'bad'; did you mean 'bar'?\n"
                            "scnplay: t.txt:5: " +
                            noFonts +
                            "scnplay: t.txt:6: warning: text has bytes that are not GBK; each is drawn as the font's "
                            "missing-glyph box\nscnplay: t.txt:6: " +
                            noFonts + summary("5 bad lines, 1 warning"));
}

}  // namespace
}  // namespace scn
