// Tests of the replay a line at a time (script/session.h): what it reads back between lines, and that it is replay().
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "png/animation.h"
#include "script/line_reader.h"
#include "script/replay_support.h"
#include "script/script_support.h"
#include "script/session.h"

namespace scn {
namespace {

using test::kBlue;
using test::kRed;
using test::kWhite;

ReplayOptions keepingNothing() {
    ReplayOptions options;
    options.save = test::saveNothing;
    options.textThreads = 1;
    return options;
}

TEST(Session, TheCanvasIsReadBetweenLines) {
    std::ostringstream diag;
    Session session("t.txt", diag, keepingNothing());
    EXPECT_EQ(session.canvas(), nullptr);
    session.feed("initgraph 20 10");
    ASSERT_NE(session.canvas(), nullptr);
    EXPECT_EQ(session.canvas()->width(), 20);
    session.feed("setcolor 11010048");
    session.feed("putpixel 3 4 168");
    EXPECT_EQ(session.canvas()->get(3, 4), kBlue);
    session.feed("line 0 0 19 0");
    EXPECT_EQ(session.canvas()->get(10, 0), kRed);
    EXPECT_EQ(session.lines(), 4);
    EXPECT_TRUE(session.clean());
    EXPECT_EQ(diag.str(), "");
}

// The frames are those of the canvas: a delay that changed nothing adds
// none, a failed initgraph keeps them, a good one starts afresh.
TEST(Session, FramesAreTheDelaysOfTheCanvas) {
    std::ostringstream diag;
    ReplayOptions options = keepingNothing();
    options.saveAnimation = [](const Animation&, const std::string&) { return Status{}; };
    Session session("t.txt", diag, std::move(options));
    session.feed("delay 10");
    EXPECT_EQ(session.frames(), 0);
    session.feed("initgraph 8 8");
    session.feed("delay 10");
    session.feed("delay 10");
    EXPECT_EQ(session.frames(), 1);
    session.feed("putpixel 1 1 255");
    session.feed("delay 0");
    EXPECT_EQ(session.frames(), 2);
    session.feed("saveanim a.png");
    EXPECT_EQ(session.frames(), 2) << "saved frames are still the canvas's";
    session.feed("initgraph 0 8");
    EXPECT_EQ(session.frames(), 2);
    session.feed("initgraph 4 4");
    EXPECT_EQ(session.frames(), 0);
}

// Text is queued; flushText draws it, as the next drawing line would.
TEST(Session, QueuedTextIsDrawnWhenFlushed) {
    std::ostringstream diag;
    Session session("t.txt", diag, keepingNothing());
    session.feed("initgraph 40 30");
    session.feed("setfont 24 0 DejaVu Sans");
    session.feed("outtextxy 0 0 MW");
    const auto ink = [&] {
        int count = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) count += session.canvas()->get(x, y) != 0;
        return count;
    };
    session.flushText();
    EXPECT_GT(ink(), 20);
    EXPECT_EQ(diag.str(), "");
}

// Measured in the current font, and decoded as the file's texts are: 你 in
// GBK in a GBK file, in UTF-8 in a file that starts with the mark.
TEST(Session, TextIsMeasuredInTheFontAndEncodingOfTheFile) {
    std::ostringstream diag;
    Session gbk("t.txt", diag, keepingNothing());
    gbk.feed("initgraph 10 10");
    gbk.feed("setfont 32 0 DejaVu Sans");
    Session utf8("u.txt", diag, keepingNothing());
    utf8.feed("\xEF\xBB\xBFinitgraph 10 10");
    utf8.feed("setfont 32 0 DejaVu Sans");
    EXPECT_EQ(gbk.textHeight(), 32);
    EXPECT_GT(gbk.textWidth("\xC4\xE3"), 16);
    EXPECT_EQ(gbk.textWidth("\xC4\xE3"), utf8.textWidth("\xE4\xBD\xA0"));
    EXPECT_EQ(gbk.textWidth(""), 0);
    const std::int64_t small = gbk.textWidth("abc");
    gbk.feed("setfont 64 0 DejaVu Sans");
    EXPECT_GT(gbk.textWidth("abc"), small);
    EXPECT_EQ(diag.str(), "");
}

// Fed the lines of a file one by one, a session says and draws what replay() does.
TEST(Session, FedAFileLineByLineItIsTheReplayOfTheFile) {
    const std::vector<std::string> lines = {"circle 1 1 1",  "initgraph 30 20",       "setbkcolor 16579836",
                                            "cirle 1 2 3",   "fillellipse 10 10 8 5", "line 0 0 29 19",
                                            "circle 5 5 -1", "saveimg a.png"};
    std::string file;
    for (const std::string& line : lines) file += line + "\n";
    std::vector<Canvas> replayed, fed;
    ReplayOptions replayOptions = keepingNothing();
    replayOptions.save = [&](const Canvas& canvas, const std::string&) {
        replayed.push_back(canvas);
        return Status{};
    };
    std::ostringstream replayDiag;
    EXPECT_EQ(test::replayMemory(file, replayDiag, replayOptions), ReplayStatus::BadLines);

    ReplayOptions sessionOptions = keepingNothing();
    sessionOptions.save = [&](const Canvas& canvas, const std::string&) {
        fed.push_back(canvas);
        return Status{};
    };
    std::ostringstream sessionDiag;
    Session session("t.txt", sessionDiag, sessionOptions);
    for (const std::string& line : lines) session.feed(line);
    session.finish();
    EXPECT_FALSE(session.clean());
    EXPECT_EQ(sessionDiag.str(), replayDiag.str());
    EXPECT_NE(sessionDiag.str().find("scnplay: t.txt:4: unknown command 'cirle'"), std::string::npos);
    ASSERT_EQ(fed.size(), 1u);
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(fed[0].pixels(), replayed[0].pixels());
    EXPECT_EQ(fed[0].get(0, 19), kWhite);
}

// A file of many chunks (kReadChunkBytes each), replay()ed from the disk
// and from memory, says and draws what a session fed its lines one by one
// does: good lines of every kind taken from the reader's bytes, and around
// them what those bytes must leave to the reader (bad lines, comments,
// blank lines, CR LF ends, a CR inside a line, text, lines that straddle
// two chunks, a last line without its LF).
TEST(Session, AFileOfManyChunksIsTheReplayOfItsLines) {
    std::mt19937_64 rng(64);
    const std::vector<std::string> kinds = {"line %a %b %c %d",
                                            "circle %a %b %s",
                                            "bar %a %b %c %d",
                                            "putpixel %a %b 11010048",
                                            "setcolor %k",
                                            "fillpoly 3 %a %b %c %d %b %a",
                                            "drawpoly 2 %a %b %c %d",
                                            "setfillpattern 1 2 3 4 5 6 7 %s 43008",
                                            "rectangle %a %b %c %d",
                                            "lineto %a %b",
                                            "setfillcolor %k",
                                            "arc %a %b 10 %c %s",
                                            "moveto %a %b",
                                            "setlinestyle 1 0 %s",
                                            "cirle %a",
                                            "line %a %b %c",
                                            "# a comment %a",
                                            "",
                                            "   ",
                                            "bar %a %b\r%c %d",
                                            "outtextxy %a %b text",
                                            "setcolor %k   ",
                                            "  line %a %b %c %d",
                                            "line %a %b %c 99999999999"};
    std::uniform_int_distribution<int> coordinate(-5, 45), small(0, 9), kind(0, static_cast<int>(kinds.size()) - 1);
    std::vector<std::string> lines = {"initgraph 40 30", "setbkcolor 16579836"};
    for (int i = 0; i < 24000; ++i) {
        std::string made;
        for (const char* c = kinds[static_cast<std::size_t>(kind(rng))].c_str(); *c != '\0'; ++c) {
            if (*c != '%') {
                made += *c;
                continue;
            }
            ++c;
            if (*c == 'k') made += std::to_string(std::uniform_int_distribution<int>(0, 0xFFFFFF)(rng));
            else if (*c == 's') made += std::to_string(small(rng));
            else made += std::to_string(coordinate(rng));
        }
        lines.push_back(made);
        if (i % 5000 == 4999) lines.push_back("saveimg p" + std::to_string(i) + ".png");
    }
    std::string file;
    for (std::size_t i = 0; i < lines.size(); ++i) file += lines[i] + (i % 7 == 3 ? "\r\n" : "\n");
    file += "line 0 0 39 29";  // no LF
    lines.push_back("line 0 0 39 29");
    ASSERT_GT(file.size(), 4 * kReadChunkBytes);

    struct Run {
        std::ostringstream diag;
        std::vector<Canvas> saved;
        ReplayOptions options() {
            ReplayOptions o = keepingNothing();
            o.save = [this](const Canvas& canvas, const std::string&) {
                saved.push_back(canvas);
                return Status{};
            };
            return o;
        }
    };
    Run fromDisk, fromMemory, fed;
    const test::FilePtr onDisk = test::fileHolding(file);
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(test::replayFile(onDisk.get(), "t.txt", fromDisk.diag, fromDisk.options()), ReplayStatus::BadLines);
    EXPECT_EQ(test::replayMemory(file, fromMemory.diag, fromMemory.options()), ReplayStatus::BadLines);
    Session session("t.txt", fed.diag, fed.options());
    for (const std::string& line : lines) session.feed(line);
    session.finish();
    EXPECT_NE(fed.diag.str().find("unknown command 'cirle'"), std::string::npos);
    for (const Run* run : {&fromDisk, &fromMemory}) {
        EXPECT_EQ(run->diag.str(), fed.diag.str());
        ASSERT_EQ(run->saved.size(), fed.saved.size());
        for (std::size_t i = 0; i < fed.saved.size(); ++i)
            EXPECT_EQ(run->saved[i].pixels(), fed.saved[i].pixels()) << i;
    }
}

}  // namespace
}  // namespace scn
