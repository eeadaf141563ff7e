// Text: lines queued and drawn together, their glyphs rendered ahead on several threads, against one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "text/text.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::JustifyAcross;
using scn::JustifyDown;
using scn::Status;
using scn::TextJustify;
using scn::TextRenderer;

struct Font {
    int height;
    int avgWidth;
    std::u32string face;
};

struct QueuedLine {
    std::int64_t x;
    std::int64_t y;
    std::u32string text;
    Color color;
    TextJustify justify;
    Font font;
    int angle = 0;
};

// A fixed scramble of lines over a 160 x 120 canvas: hanzi and Latin in
// three faces and four heights, overlapping in different colours, some
// across the edges and beyond them, every justification, and when `turned`
// every other line at some angle. Enough distinct glyphs (some 400) that
// they are rendered ahead on the threads.
std::vector<QueuedLine> scrambledLines(int count, bool turned = false) {
    const std::vector<Font> fonts = {
        {12, 0, U""}, {16, 0, U"宋体"}, {24, 0, U"DejaVu Serif"}, {40, 9, U"黑体"}, {16, 20, U"DejaVu Sans"}};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    std::vector<QueuedLine> lines;
    for (int i = 0; i < count; ++i) {
        QueuedLine line;
        for (std::uint32_t n = 1 + next(6); n > 0; --n) {
            line.text +=
                next(3) == 0 ? static_cast<char32_t>(U'!' + next(94)) : static_cast<char32_t>(0x4E00 + next(400));
        }
        line.x = static_cast<std::int64_t>(next(220)) - 40;  // some start left of the canvas, some past it
        line.y = static_cast<std::int64_t>(next(180)) - 40;
        line.color = static_cast<Color>(next(0x1000000));
        line.justify = TextJustify{static_cast<JustifyAcross>(next(3)), static_cast<JustifyDown>(next(3))};
        line.font = fonts[next(static_cast<std::uint32_t>(fonts.size()))];
        if (turned && i % 2 == 1) line.angle = static_cast<int>(next(8) == 0 ? 90 * next(4) : next(720)) - 360;
        lines.push_back(line);
    }
    return lines;
}

// Every pixel differs from its neighbours, so that a blend in the wrong order shows.
Canvas stripedCanvas() {
    Canvas c(160, 120, 0);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) c.set(x, y, static_cast<Color>((x * 7 & 0xFF) << 16 | (y * 3 & 0xFF) << 8));
    }
    return c;
}

Canvas drawnOneAtATime(const std::vector<QueuedLine>& lines) {
    Canvas canvas = stripedCanvas();
    TextRenderer r("", 1);
    for (const QueuedLine& l : lines) {
        r.setFont(l.font.height, l.font.avgWidth, l.font.face);
        r.setAngle(l.angle);
        EXPECT_EQ(r.draw(canvas, l.x, l.y, l.text, l.color, l.justify).message(), "");
    }
    return canvas;
}

struct QueuedCase {
    const char* name;
    std::size_t threads;
    std::size_t cacheBytes;  // 0: the renderer's own
    std::size_t linesAQueue;
    bool fontByFont = false;  // the lines of each font together: faces open while the team already renders
    int lines = 240;          // thousands make several batches of placements in a queue
    bool turned = false;      // every other line turned
};

[[maybe_unused]] void PrintTo(const QueuedCase& c, std::ostream* os) { *os << c.name; }

class QueuedText : public testing::TestWithParam<QueuedCase> {};

// The queue is drawn every few lines, so that lines of one queue follow lines
// of another whose glyphs are already kept; a small cache drops glyphs
// rendered ahead before the lines that need them are drawn.
TEST_P(QueuedText, DrawsTheSameBytesAsOneLineAtATime) {
    const QueuedCase& c = GetParam();
    std::vector<QueuedLine> lines = scrambledLines(c.lines, c.turned);
    if (c.fontByFont) {
        std::stable_sort(lines.begin(), lines.end(), [](const QueuedLine& a, const QueuedLine& b) {
            return std::tie(a.font.face, a.font.height) < std::tie(b.font.face, b.font.height);
        });
    }
    Canvas canvas = stripedCanvas();
    TextRenderer r("", c.threads, c.cacheBytes);
    std::vector<std::string> failures;
    const auto failed = [&](std::int64_t tag, const Status& why) {
        failures.push_back(std::to_string(tag) + ": " + why.message());
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QueuedLine& l = lines[i];
        r.setFont(l.font.height, l.font.avgWidth, l.font.face);
        r.setAngle(l.angle);
        r.queue(l.x, l.y, l.text, l.color, l.justify, static_cast<std::int64_t>(i));
        if ((i + 1) % c.linesAQueue == 0) r.drawQueued(canvas, failed);
    }
    r.drawQueued(canvas, failed);
    EXPECT_TRUE(r.queueEmpty());
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_TRUE(canvas.pixels() == drawnOneAtATime(lines).pixels());
}

INSTANTIATE_TEST_SUITE_P(Threads, QueuedText,
                         testing::Values(QueuedCase{"oneThread", 1, 0, 1000}, QueuedCase{"fourThreads", 4, 0, 1000},
                                         QueuedCase{"eightThreadsShortQueues", 8, 0, 60},
                                         QueuedCase{"smallCacheDropsGlyphsRenderedAhead", 4, 128 << 10, 1000},
                                         QueuedCase{"facesOpenedWhileTheTeamRenders", 8, 0, 1000, true},
                                         QueuedCase{"batchesBlendedWhileTheNextArePlaced", 8, 0, 5000, false, 2000},
                                         QueuedCase{"glyphsDroppedWhileABatchIsBlended", 4, 768 << 10, 5000, false,
                                                    4000},
                                         QueuedCase{"turnedLines", 8, 0, 1000, false, 600, true},
                                         QueuedCase{"turnedLinesOneThread", 1, 0, 1000, false, 600, true}),
                         [](const testing::TestParamInfo<QueuedCase>& info) { return std::string(info.param.name); });

// A queued line keeps the font it was queued with, and the font set last
// is the one the next line gets, drawn or queued.
TEST(QueuedText, EachLineKeepsItsFontAndTheLastFontStays) {
    Canvas queued(200, 80, 0xFFFFFF);
    Canvas direct = queued;
    TextRenderer q("", 4);
    TextRenderer d("", 1);
    const auto nothingFails = [](std::int64_t, const Status& why) { ADD_FAILURE() << why.message(); };
    q.setFont(30, 0, U"DejaVu Serif");
    q.queue(0, 0, U"Big", 0x102030, {}, 1);
    q.setFont(12, 0, U"DejaVu Sans");
    q.queue(0, 40, U"small", 0x405060, {}, 2);
    q.setFont(20, 0, U"DejaVu Sans");
    q.drawQueued(queued, nothingFails);
    ASSERT_EQ(q.draw(queued, 100, 40, U"after", 0x708090).message(), "");
    d.setFont(30, 0, U"DejaVu Serif");
    ASSERT_EQ(d.draw(direct, 0, 0, U"Big", 0x102030).message(), "");
    d.setFont(12, 0, U"DejaVu Sans");
    ASSERT_EQ(d.draw(direct, 0, 40, U"small", 0x405060).message(), "");
    d.setFont(20, 0, U"DejaVu Sans");
    ASSERT_EQ(d.draw(direct, 100, 40, U"after", 0x708090).message(), "");
    EXPECT_TRUE(queued.pixels() == direct.pixels());
}

// The queue's bound says when it is due, whichever of its two limits comes first.
TEST(QueuedText, FullAtEitherBound) {
    Canvas canvas(8, 8, 0);
    TextRenderer r("", 1);
    for (std::size_t i = 0; i + 1 < TextRenderer::kQueuedLines; ++i) r.queue(100, 100, U"x", 0, {}, 0);
    EXPECT_FALSE(r.queueFull());
    r.queue(100, 100, U"x", 0, {}, 0);
    EXPECT_TRUE(r.queueFull());
    r.drawQueued(canvas, [](std::int64_t, const Status&) {});
    EXPECT_FALSE(r.queueFull());
    r.queue(100, 100, std::u32string(TextRenderer::kQueuedCharacters, U'x'), 0, {}, 0);
    EXPECT_TRUE(r.queueFull());
}

}  // namespace
