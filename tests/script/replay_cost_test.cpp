// Tests of the replay's bounded cost: huge values, canvas limits, out of memory, allocations per line.
#include "script/replay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "core/canvas.h"
#include "script/line_reader.h"
#include "script/replay_support.h"
#include "script/script_support.h"

// ------------------------------------------------------------ allocation watch
// The whole test program's operator new, so a test can see how much the
// replay asks for and make large requests fail as if memory ran out.
namespace allocs {
std::atomic<std::int64_t> count{0};
std::atomic<std::size_t> largest{0};
std::atomic<std::size_t> failAbove{SIZE_MAX};

// Out of line, so the compiler does not pair an inlined new with free().
[[gnu::noinline]] void releaseBlock(void* p) noexcept { std::free(p); }
}  // namespace allocs

void* operator new(std::size_t size) {
    if (size > allocs::failAbove.load()) throw std::bad_alloc();
    allocs::count.fetch_add(1);
    std::size_t seen = allocs::largest.load();
    while (size > seen && !allocs::largest.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { allocs::releaseBlock(p); }
void operator delete(void* p, std::size_t) noexcept { allocs::releaseBlock(p); }

namespace scn {
namespace {

using namespace test;

// ------------------------------------------------------------ bounded cost

// Each must return at once whatever its numbers; the canvas shows what can be seen.
TEST(ReplayCost, HugeValuesReturn) {
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\ncircle 0 0 2000000000"), 0));
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\narc 0 0 -2147483648 2147483647 2147483647"), 0));
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nfillellipse 32 32 2147483647 2147483647"), kWhite));
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nfill -2147483648 2147483647 0 168"), 0));

    // Nearly flat across the canvas: one pixel in every column.
    const Canvas line = replayToCanvas("initgraph 64 64\nline -2000000000 0 2000000000 5");
    for (int x = 0; x < 64; ++x) {
        int inColumn = 0;
        for (int y = 0; y < 64; ++y) inColumn += line.get(x, y) == kWhite;
        EXPECT_EQ(inColumn, 1) << "column " << x;
    }

    // Shapes out to the int32 limits: what lies on the canvas, at once.
    const std::string far = "-2147483648 -2147483648 2147483647 2147483647";
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nbar " + far), kWhite));
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nsetlinewidth 90\nrectangle " + far), 0));
    EXPECT_TRUE(everyPixelIs(
        replayToCanvas("initgraph 64 64\nfillpoly 3 -2147483648 -2147483648 2147483647 0 -2147483648 2147483647"),
        kWhite));
    // A dotted diagonal 2^32 pixels long: half of the canvas's part of it.
    const Canvas dotted = replayToCanvas("initgraph 64 64\nsetlinestyle 1 0 1\ndrawpoly 2 " + far);
    int dots = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x == y) dots += dotted.get(x, y) == kWhite;
            else EXPECT_EQ(dotted.get(x, y), 0u) << x << "," << y;
        }
    }
    EXPECT_EQ(dots, 32);

    // The new commands out to the int32 limits: patterned, in XOR mode, to a
    // border, as images.
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nsetfillstyle 0 168\nbar3d " + far + " 2147483647 1"), 0));
    EXPECT_TRUE(
        everyPixelIs(replayToCanvas("initgraph 64 64\nsetfillstyle 1 168\nbar3d " + far + " 2147483647 1"), kBlue));
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nsetwritemode 1\nsetlinewidth 2147483647\nrectangle " +
                                            far + "\nline " + far + "\nline " + far),
                             0));
    EXPECT_TRUE(everyPixelIs(replayToCanvas("initgraph 64 64\nsetfillstyle 9 168\nsetbkcolor 168\nfloodfill "
                                            "2147483647 -2147483648 0\nfloodfill 5 5 0\nfillellipse 32 32 "
                                            "2147483647 2147483647\ngetimage 1023 " +
                                            far +
                                            "\nputimage -2147483648 -2147483648 1023 1\nputimage 2147483647 5 "
                                            "1023 0"),
                             0));

    // The widest pen is capped at the diagonal, and still draws.
    const Canvas wide = replayToCanvas(
        "initgraph 64 64\nsetlinewidth 2147483647\nline 32 32 32 32\ncircle 32 32 2147483647\n"
        "outtextxy 2147483647 -2147483648 far away");
    EXPECT_EQ(wide.get(32, 32), kWhite);
}

// A polygon as long as a line can hold, its points far apart and crossing
// the canvas back and forth: drawn in time bounded by its edges and the rows
// they cross, and what shows is the even-odd inside.
TEST(ReplayCost, LongestPolygonsReturn) {
    std::string points;
    int n = 0;
    while (points.size() < kMaxLineBytes - 64) {
        // Teeth between far left and far right, down the canvas and beyond it.
        points += n % 2 == 0 ? " -2000000000 " : " 2000000000 ";
        points += std::to_string(n / 2 * 3 - 100);
        ++n;
    }
    for (const char* word : {"fillpoly ", "drawpoly "}) {
        const Outcome run = replayScript("initgraph 64 64\nsetcolor 168\n" + std::string(word) + std::to_string(n) +
                                         points + "\nsaveimg a");
        ASSERT_TRUE(run.good) << run.diag.substr(0, 200);
        ASSERT_EQ(run.saves.size(), 1u);
        EXPECT_FALSE(everyPixelIs(run.saves[0].canvas, 0)) << word;
    }
    EXPECT_GT(n, 40000);
}

TEST(ReplayCost, CanvasLimitsAreCheckedBeforeAllocating) {
    ReplayOptions small;
    small.maxSide = 64;
    small.maxPixels = 1024;
    struct Case {
        std::string line;
        const ReplayOptions* options;
        std::string message;
    };
    const ReplayOptions defaults;
    const std::string smallLimits = " is out of range: each side must be 1..64, at most 1024 pixels in all";
    const std::string fullLimits = " is out of range: each side must be 1..32768, at most 268435456 pixels in all";
    const Case cases[] = {
        {"initgraph 65 1", &small, "canvas 65 x 1" + smallLimits},
        {"initgraph 64 64", &small, "canvas 64 x 64" + smallLimits},
        {"initgraph 0 5", &defaults, "canvas 0 x 5" + fullLimits},
        {"initgraph 5 -1", &defaults, "canvas 5 x -1" + fullLimits},
        {"initgraph 32768 32768", &defaults, "canvas 32768 x 32768" + fullLimits},
        {"initgraph 2147483647 2147483647", &defaults, "canvas 2147483647 x 2147483647" + fullLimits},
    };
    for (const Case& c : cases) {
        allocs::largest = 0;
        const Outcome run = replayScript(c.line, *c.options);
        EXPECT_FALSE(run.good);
        EXPECT_EQ(run.diag, "scnplay: t.txt:1: " + c.message + "\n" + kNothingSaved + summary("1 bad line, 1 warning"));
        EXPECT_LT(allocs::largest.load(), std::size_t{1} << 20) << c.line;
    }

    // Limits above the viewer's own are held to them.
    ReplayOptions lavish;
    lavish.maxSide = 1 << 30;
    lavish.maxPixels = std::int64_t{1} << 40;
    EXPECT_EQ(replayScript("initgraph 40000 1", lavish).diag, "scnplay: t.txt:1: canvas 40000 x 1" + fullLimits + "\n" +
                                                                  kNothingSaved + summary("1 bad line, 1 warning"));

    // A rejected size keeps the canvas there was.
    const Outcome kept = replayScript("initgraph 4 4\nsetbkcolor 168\ninitgraph 65 65\nsaveimg a", small);
    ASSERT_EQ(kept.saves.size(), 1u);
    EXPECT_EQ(kept.saves[0].canvas.width(), 4);
    EXPECT_TRUE(everyPixelIs(kept.saves[0].canvas, kBlue));
}

// The canvas is kept small: a large one may be mapped apart from operator new.
TEST(ReplayCost, OutOfMemoryIsAnErrorNotACrash) {
    allocs::failAbove = std::size_t{64} << 10;
    const Outcome run = replayScript("initgraph 200 200\nsetcolor 1\ninitgraph 10 10\nsaveimg a.png");
    allocs::failAbove = SIZE_MAX;
    EXPECT_FALSE(run.good);
    EXPECT_EQ(run.diag,
              "scnplay: t.txt:1: out of memory in 'initgraph'\n"
              "scnplay: t.txt:1: 1 line after this failed initgraph was skipped: it needs a canvas\n" +
                  summary("2 bad lines"));
    ASSERT_EQ(run.saves.size(), 1u);
    EXPECT_EQ(run.saves[0].canvas.width(), 10);
}

// Replaying twice as many drawing lines must not allocate any more: nothing
// is allocated per line. (fillpoly, wide dashed lines, the fills, Xor shapes
// but a solid line or thin rectangle, and getimage are left out: each takes
// memory, which the call frees again, or an image.)
TEST(ReplayCost, NoAllocationPerLine) {
    const auto allocationsFor = [](int lines) {
        std::string script = "initgraph 64 64\ngetimage 0 0 0 7 7\n";
        for (int i = 0; i < lines; ++i) {
            const std::string v = std::to_string(i % 50);
            script += "setcolor " + std::to_string(i % 0xFFFFFF) + "\nline " + std::to_string(i % 64) + " 0 63 " + v +
                      "\r\ncircle 30 30 " + std::to_string(i % 40) + "\n";
            script += "setlinestyle " + std::to_string(i % 5) + " 1234 1\nrectangle 1 2 " + v + " 40\nbar 3 " + v +
                      " 9 9\nlinerel 5 " + v + "\nputpixel 1 " + v + " 7\n";
            script += "ellipse 30 30 0 " + v + " 9 20\npieslice 20 20 " + v + " 300 12\n";
            script += "drawpoly 3 1 1 " + v + " 40 60 " + v + "\n";
            script += "settextjustify 1 1\nmoveto " + v + " 3\n";
            script += "setfillstyle " + std::to_string(i % 13) + " 168\nbar 3 " + v + " 9 9\nbar3d 3 " + v +
                      " 9 9 2 1\nfillellipse 20 20 5 " + v + "\nputimage " + v + " 3 0 " + std::to_string(i % 5) + "\n";
            script += "setlinestyle 0 0 1\nsetwritemode 1\nline 1 1 " + v + " 40\nrectangle 1 2 " + v +
                      " 40\nsetwritemode 0\n";
        }
        ReplayOptions options;
        options.save = saveNothing;
        std::ostringstream diag;
        const std::int64_t before = allocs::count.load();
        EXPECT_EQ(replayMemory(script, diag, options), ReplayStatus::Clean);
        return allocs::count.load() - before;
    };
    EXPECT_EQ(allocationsFor(2000), allocationsFor(1000));
}

// A line spanning many read chunks is held to the bound, however long it is.
TEST(ReplayCost, LongLinesHoldNoMoreThanTheBound) {
    const FilePtr file(std::tmpfile(), &std::fclose);
    ASSERT_NE(file, nullptr);
    const std::string longLine(kMaxLineBytes - 20, 'x');
    for (int i = 0; i < 3; ++i) std::fputs(("outtextxy 0 0 " + longLine + "\n").c_str(), file.get());
    std::fputs(("setcolor 1" + std::string(4 * kMaxLineBytes, ' ') + "\n").c_str(), file.get());
    std::rewind(file.get());

    allocs::largest = 0;
    ReplayOptions options;
    options.save = saveNothing;
    std::ostringstream diag;
    EXPECT_EQ(replayFile(file.get(), "t.txt", diag, options), ReplayStatus::BadLines);
    EXPECT_EQ(diag.str(),
              "scnplay: t.txt:1: no canvas yet: initgraph must come first\n"
              "scnplay: t.txt:4: line is longer than 1048576 bytes; skipped\n"
              "scnplay: t.txt:1: 2 more lines before the first initgraph were skipped: each needs a canvas\n" +
                  kNothingSaved + summary("4 bad lines, 1 warning"));
    EXPECT_LE(allocs::largest.load(), kMaxLineBytes + 64);
}

}  // namespace
}  // namespace scn
