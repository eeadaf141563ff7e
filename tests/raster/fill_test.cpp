// Flood fills: refusals, walls that must hold, breadth-first references, patterns and borders, a whole large canvas.
#include "raster/fill.h"
#include "raster/pattern.h"
#include "support/canvas_picture.h"
#include "support/reference_raster.h"
#include "support/reference_styles.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using scn::Canvas;
using scn::Color;
using scn::test::referenceFloodFill;
using std::int64_t;

constexpr Color kWhite = 0xFCFCFC;
constexpr Color kRed = 0xA80000;
constexpr Color kBlue = 0x0000A8;  // with kRed: a red/blue swap shows
constexpr Color kGreen = 0x00A800;

// '.' white, 'r' red, 'b' blue, 'g' green.
const scn::test::Legend kLegend{{'.', kWhite}, {'r', kRed}, {'b', kBlue}, {'g', kGreen}};

Canvas fromPicture(const std::vector<std::string>& rows) { return scn::test::fromPicture(rows, kLegend); }
std::vector<std::string> picture(const Canvas& c) { return scn::test::picture(c, kLegend); }

TEST(FloodFill, ChangesNothingWhenItMust) {
    struct Case {
        const char* why;
        int64_t x, y;
        Color target, replacement;
    };
    const Case cases[] = {
        {"left of the canvas", -1, 1, kWhite, kRed},
        {"right of the canvas", 5, 1, kWhite, kRed},
        {"above the canvas", 1, -1, kWhite, kRed},
        {"below the canvas", 1, 4, kWhite, kRed},
        {"far off the canvas", std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), kWhite, kRed},
        {"seed not of the target colour", 2, 1, kWhite, kRed},
        {"replacement equal to the target", 0, 0, kWhite, kWhite},
        {"target colour absent", 0, 0, kGreen, kRed},
    };
    const std::vector<std::string> before = {".....", "..b..", "..b..", "....."};
    for (const auto& t : cases) {
        Canvas c = fromPicture(before);
        EXPECT_EQ(scn::floodFill(c, t.x, t.y, t.target, t.replacement), 0) << t.why;
        EXPECT_EQ(picture(c), before) << t.why;
    }
}

TEST(FloodFill, RepaintsOnlyTheSeedsRegion) {
    Canvas c = fromPicture({
        "...b....",
        "...b.bb.",
        "bbbb.b..",
        "....b..b",
        "r...b...",
    });
    EXPECT_EQ(scn::floodFill(c, 4, 0, kWhite, kRed), 14);
    EXPECT_EQ(picture(c), (std::vector<std::string>{
                              "...brrrr",
                              "...brbbr",
                              "bbbbrbrr",
                              "....brrb",
                              "r...brrr",
                          }));
    // The other regions: the corner pocket and the bottom left.
    EXPECT_EQ(scn::floodFill(c, 0, 0, kWhite, kBlue), 6);
    EXPECT_EQ(scn::floodFill(c, 1, 3, kWhite, kBlue), 7);
    EXPECT_EQ(scn::floodFill(c, 0, 4, kRed, kGreen), 1);
}

// An 8-connected diagonal stroke touches its neighbours only at corners; a
// 4-connected fill must not pass between them.
TEST(FloodFill, DoesNotLeakThroughADiagonal) {
    for (int n : {2, 3, 10, 57}) {
        for (bool anti : {false, true}) {
            Canvas c(n, n, kWhite);
            for (int i = 0; i < n; ++i) c.set(anti ? n - 1 - i : i, i, kBlue);
            const int64_t seedX = anti ? 0 : n - 1;
            EXPECT_EQ(scn::floodFill(c, seedX, 0, kWhite, kRed), int64_t{n} * (n - 1) / 2);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const int along = anti ? n - 1 - x : x;  // the stroke's column on this row is `y`
                    const Color want = along == y ? kBlue : along > y ? kRed : kWhite;
                    ASSERT_EQ(c.get(x, y), want) << "n " << n << (anti ? " anti" : "") << " at " << x << "," << y;
                }
        }
    }
}

// Spirals and combs make the fill turn back on itself both ways, which is
// where scanline fills go wrong.
TEST(FloodFill, FollowsSpiralsAndCombs) {
    constexpr int kSide = 61;
    Canvas spiral(kSide, kSide, kWhite);
    // A square spiral wall, one pixel wide with one pixel gaps.
    int lo = 0, hi = kSide - 1;
    for (int ring = 0; lo <= hi; ++ring, lo += 2, hi -= 2) {
        for (int t = lo; t <= hi; ++t) {
            spiral.set(t, lo, kBlue);
            spiral.set(hi, t, kBlue);
            spiral.set(t, hi, kBlue);
            if (t > lo + 1) spiral.set(lo, t, kBlue);
        }
        spiral.set(lo + 1, lo + 2, kBlue);
    }
    Canvas comb(kSide, kSide, kWhite);
    for (int x = 1; x < kSide; x += 2)
        for (int y = 0; y < kSide - 1; ++y) comb.set(x, (x / 2) % 2 ? y + 1 : y, kBlue);
    for (Canvas* c : {&spiral, &comb}) {
        for (const auto& [sx, sy] : {std::pair{kSide / 2, kSide / 2}, {0, kSide - 1}, {kSide - 1, 0}, {2, 1}}) {
            Canvas expected = *c;
            Canvas got = *c;
            const int64_t want = referenceFloodFill(expected, sx, sy, kWhite, kRed);
            EXPECT_EQ(scn::floodFill(got, sx, sy, kWhite, kRed), want) << sx << "," << sy;
            ASSERT_EQ(got.pixels(), expected.pixels()) << sx << "," << sy;
        }
    }
}

TEST(FloodFill, MatchesABreadthFirstFillOnRandomCanvases) {
    std::mt19937_64 rng(21);
    const Color palette[] = {kWhite, kBlue, kRed, kGreen};
    for (int i = 0; i < 1500; ++i) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
        const int colours = 2 + static_cast<int>(rng() % 3);
        // Mostly white, so that regions are large and winding.
        const int whiteShare = 40 + static_cast<int>(rng() % 50);
        Canvas c(w, h, kWhite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (static_cast<int>(rng() % 100) >= whiteShare) c.set(x, y, palette[1 + rng() % (colours - 1)]);
        const int64_t x = static_cast<int64_t>(rng() % (w + 2)) - 1, y = static_cast<int64_t>(rng() % (h + 2)) - 1;
        const Color target = c.contains(x, y) && rng() % 4 ? c.get(x, y) : palette[rng() % 4];
        const Color replacement = palette[rng() % 4];
        Canvas expected = c;
        const int64_t want = referenceFloodFill(expected, x, y, target, replacement);
        ASSERT_EQ(scn::floodFill(c, x, y, target, replacement), want) << "case " << i;
        ASSERT_EQ(c.pixels(), expected.pixels()) << "case " << i;
    }
}

// Wide canvases with few walls: the stretches of a row are long, and are
// measured eight pixels at a time, up to walls at every place within and
// across those eight, and up to the canvas's sides.
TEST(FloodFill, MatchesABreadthFirstFillOverLongStretches) {
    std::mt19937_64 rng(22);
    for (int i = 0; i < 400; ++i) {
        const int w = 1 + static_cast<int>(rng() % 200), h = 1 + static_cast<int>(rng() % 24);
        const int walls = 1 + static_cast<int>(rng() % 4);  // in a hundred pixels
        Canvas c(w, h, kWhite);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (static_cast<int>(rng() % 100) < walls) c.set(x, y, kBlue);
        const int64_t x = static_cast<int64_t>(rng() % w), y = static_cast<int64_t>(rng() % h);
        const Color target = c.get(x, y);
        Canvas expected = c;
        const int64_t want = referenceFloodFill(expected, x, y, target, kRed);
        ASSERT_EQ(scn::floodFill(c, x, y, target, kRed), want) << "case " << i;
        ASSERT_EQ(c.pixels(), expected.pixels()) << "case " << i;
    }
}

// ------------------------------------------------------------ to a border, and with a pattern

scn::test::ReferencePattern referenceOf(const scn::FillStyle& style) {
    scn::test::ReferencePattern p;
    std::copy(style.rows.begin(), style.rows.end(), p.rows.begin());
    p.fill = style.fill;
    p.background = style.background;
    return p;
}

TEST(BorderFill, FillsTheRegionInsideTheBorder) {
    Canvas c = fromPicture({
        "bbbbbb..",
        "b.r.gb..",
        "b.rr.b..",
        "bbbbbb..",
        "........",
    });
    // Every pixel but blue that the seed reaches: red and green ones too.
    const scn::FillStyle red{scn::kSolidRows, kRed, kWhite};
    EXPECT_EQ(scn::floodFillToBorder(c, 3, 2, kBlue, red), 8);
    EXPECT_EQ(picture(c), (std::vector<std::string>{
                              "bbbbbb..",
                              "brrrrb..",
                              "brrrrb..",
                              "bbbbbb..",
                              "........",
                          }));
    // Refusals: a seed on the border, or off the canvas.
    for (const auto& [x, y] : {std::pair<int64_t, int64_t>{2, 0}, {0, 2}, {-1, 2}, {8, 0}, {0, 5}}) {
        Canvas same = c;
        EXPECT_EQ(scn::floodFillToBorder(same, x, y, kBlue, red), 0) << x << "," << y;
        EXPECT_EQ(same.pixels(), c.pixels()) << x << "," << y;
    }
}

// Random canvases of few colours, random patterns, and fill and background
// colours drawn from the same few: the border's and the seed's among them,
// where a fill that judged the region by what it had painted would leak or
// never end. Each fill must paint exactly the reference's region.
TEST(BorderFill, MatchesTheReferenceRegionWhateverThePatternPaints) {
    std::mt19937_64 rng(2027);
    const Color palette[] = {kWhite, kBlue, kRed, kGreen};
    for (int i = 0; i < 1500; ++i) {
        const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
        Canvas c(w, h, kWhite);
        const int wallShare = 10 + static_cast<int>(rng() % 50);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (static_cast<int>(rng() % 100) < wallShare) c.set(x, y, palette[1 + rng() % 3]);
        const int64_t x = static_cast<int64_t>(rng() % (w + 2)) - 1, y = static_cast<int64_t>(rng() % (h + 2)) - 1;
        scn::FillStyle style;
        for (auto& row : style.rows) row = static_cast<std::uint8_t>(rng());
        if (rng() % 4 == 0) style.rows = scn::kSolidRows;
        style.fill = palette[rng() % 4];
        style.background = palette[rng() % 4];
        const bool toBorder = rng() % 3 != 0;
        const Color colour = c.contains(x, y) && rng() % 3 != 0 ? c.get(x, y) : palette[rng() % 4];
        Canvas expected = c;
        if (toBorder) {
            const Color border = rng() % 2 == 0 ? colour : palette[rng() % 4];
            const int64_t want = scn::test::referenceBorderFill(expected, x, y, border, referenceOf(style));
            ASSERT_EQ(scn::floodFillToBorder(c, x, y, border, style), want) << "case " << i;
        } else {
            scn::test::referenceSurfaceFill(expected, x, y, colour, referenceOf(style));
            scn::floodFill(c, x, y, colour, style);
        }
        ASSERT_EQ(c.pixels(), expected.pixels()) << "case " << i << (toBorder ? " to a border" : " of one colour");
    }
}

// The whole of a large canvas to a border no pixel has, in a pattern of the
// canvas's own colours: the bits kept of what was reached end it.
TEST(BorderFill, AWholeCanvasInItsOwnColoursEnds) {
    constexpr int kSide = 2048;
    Canvas canvas(kSide, kSide, kWhite);
    const scn::FillStyle style{scn::builtInPattern(9), kWhite, kRed};
    EXPECT_EQ(scn::floodFillToBorder(canvas, 5, 7, kBlue, style), int64_t{kSide} * kSide);
    EXPECT_EQ(canvas.get(0, 0), kWhite);
    EXPECT_EQ(canvas.get(2, 0), kRed);
}

// The largest square canvas the viewer allows, 1 GiB, filled on a thread
// whose whole call stack is 256 KiB: a fill that recursed per pixel, span or
// row would overflow it. The canvas is the only large allocation.
struct BigFill {
    Canvas* canvas;
    int64_t painted = -1;
};

void* fillWholeCanvas(void* arg) {
    auto* job = static_cast<BigFill*>(arg);
    job->painted = scn::floodFill(*job->canvas, 8191, 12000, kWhite, kRed);
    return nullptr;
}

TEST(FloodFill, WholeLargeCanvasOnASmallStack) {
    constexpr int kSide = 16384;
    Canvas canvas(kSide, kSide, kWhite);
    BigFill job{&canvas};
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, fillWholeCanvas, &job), 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(job.painted, int64_t{kSide} * kSide);
    std::size_t wrong = 0;
    for (const Color p : canvas.pixels()) wrong += p != kRed;
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
