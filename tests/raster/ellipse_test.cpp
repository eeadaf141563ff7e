// Filled ellipses: the digital ellipse and its outline, word sizes, wide pens, fills held, huge radii.
#include "raster/raster.h"
#include "raster_checks.h"
#include "support/ellipse_pen.h"
#include "support/reference_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;
using scn::test::inDigitalDisc;
using scn::test::inDigitalEllipse;
using scn::test::onThinEllipse;
using scn::test::withinEllipsePen;

TEST(Ellipse, WideAndTallAreNotSwapped) {
    const Canvas wide = drawn(11, 7, [](Canvas& k) { scn::fillEllipse(k, 5, 3, 5, 2, kFill, ink()); });
    const std::vector<std::string> expected = {
        "...........", "..#######..", "##ooooooo##", "#ooooooooo#", "##ooooooo##", "..#######..", "...........",
    };
    EXPECT_EQ(picture(wide), expected);
    const Canvas tall = drawn(7, 11, [](Canvas& k) { scn::fillEllipse(k, 3, 5, 2, 5, kFill, ink()); });
    std::vector<std::string> transposed(11, std::string(7, ' '));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) transposed[x][y] = expected[y][x];
    EXPECT_EQ(picture(tall), transposed);
}

TEST(Ellipse, ZeroRadiiAreRunsAndPoints) {
    const Canvas point = drawn(3, 3, [](Canvas& k) { scn::fillEllipse(k, 1, 1, 0, 0, kFill, ink()); });
    EXPECT_EQ(picture(point), (std::vector<std::string>{"...", ".#.", "..."}));
    const Canvas across = drawn(7, 3, [](Canvas& k) { scn::fillEllipse(k, 3, 1, 2, 0, kFill, ink()); });
    EXPECT_EQ(picture(across), (std::vector<std::string>{".......", ".#####.", "......."}));
    const Canvas down = drawn(3, 7, [](Canvas& k) { scn::fillEllipse(k, 1, 3, 0, 3, kFill, ink()); });
    EXPECT_EQ(picture(down), (std::vector<std::string>{".#.", ".#.", ".#.", ".#.", ".#.", ".#.", ".#."}));
    const Canvas wideDown = drawn(5, 9, [](Canvas& k) { scn::fillEllipse(k, 2, 4, 0, 2, kFill, ink(3)); });
    const Canvas asLine = drawn(5, 9, [](Canvas& k) { scn::drawLine(k, 2, 2, 2, 6, ink(3)); });
    EXPECT_EQ(wideDown.pixels(), asLine.pixels());
}

// Every pixel of `c` is the thin outline, the digital ellipse's inside, or paper.
void expectThinFilledEllipse(const Canvas& c, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Color want = onThinEllipse(x - cx, y - cy, rx, ry)      ? kInk
                               : inDigitalEllipse(x - cx, y - cy, rx, ry) ? kFill
                                                                          : kPaper;
            ASSERT_EQ(c.get(x, y), want) << "pixel " << x << "," << y << " rx " << rx << " ry " << ry;
        }
}

TEST(Ellipse, MatchesTheDigitalEllipse) {
    for (int rx = 0; rx <= 22; ++rx)
        for (int ry = 0; ry <= 22; ++ry) {
            const int w = 2 * rx + 5, h = 2 * ry + 5, cx = rx + 2, cy = ry + 2;
            const Canvas c = drawn(w, h, [&](Canvas& k) { scn::fillEllipse(k, cx, cy, rx, ry, kFill, ink()); });
            expectThinFilledEllipse(c, cx, cy, rx, ry);
            if (testing::Test::HasFatalFailure()) return;
        }
}

// An ellipse over more than 8 MiB of canvas has its rows shared out among
// threads: the same digital ellipse, wholly on the canvas and cut by its
// sides; a wide pen's fill under its band the same.
TEST(Ellipse, LargeOnesSharedAmongThreadsAreTheDigitalEllipse) {
    constexpr int kW = 2100, kH = 1500;
    const struct {
        int64_t cx, cy, rx, ry;
    } cases[] = {{1050, 750, 1000, 700}, {-200, 700, 1100, 900}, {1000, 1400, 1040, 650}};
    for (const auto& e : cases) {
        const Canvas thin =
            drawn(kW, kH, [&](Canvas& k) { scn::fillEllipse(k, e.cx, e.cy, e.rx, e.ry, kFill, ink()); });
        expectThinFilledEllipse(thin, e.cx, e.cy, e.rx, e.ry);
        if (testing::Test::HasFatalFailure()) return;
        const Pen wide{kFill, 5};
        const Canvas filled =
            drawn(kW, kH, [&](Canvas& k) { scn::fillEllipse(k, e.cx, e.cy, e.rx, e.ry, kFill, wide); });
        const Canvas expected = drawn(kW, kH, [&](Canvas& k) {
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (inDigitalEllipse(x - e.cx, y - e.cy, e.rx, e.ry)) k.set(x, y, kFill);
            scn::drawEllipseArc(k, e.cx, e.cy, 0, 360, e.rx, e.ry, wide);
        });
        ASSERT_EQ(filled.pixels(), expected.pixels()) << e.cx << "," << e.cy << " " << e.rx << " x " << e.ry;
    }
}

// Radii of everyday size work in 64 bits, larger ones in 128: just either
// side of the switch, (2rx + 1)(2ry + 1) below and above 2^31, and where 64
// bits would overflow, the product above 2^32, and for rows so far from the
// centre that 4y^2 passes 2^63, the rows must follow the same rule. Three
// views: the top, the right end and a diagonal.
TEST(Ellipse, HalfWidthsAgreeAcrossWordSizes) {
    constexpr int kW = 160, kH = 120;
    const std::pair<int64_t, int64_t> radii[] = {{20000, 26000},        {20000, 27000},       {26000, 20000},
                                                 {27000, 20000},        {30000, 36000},       {36000, 30000},
                                                 {1000000, 1600000000}, {1600000000, 1000000}};
    for (const auto& [rx, ry] : radii) {
        const auto diagX = static_cast<int64_t>(static_cast<double>(rx) * 0.7071);
        const auto diagY = static_cast<int64_t>(static_cast<double>(ry) * 0.7071);
        const std::pair<int64_t, int64_t> centres[] = {{80, ry + 30}, {100 - rx, 60}, {80 - diagX, 60 + diagY}};
        for (const auto& [cx, cy] : centres) {
            const Canvas c = drawn(kW, kH, [&](Canvas& k) { scn::fillEllipse(k, cx, cy, rx, ry, kFill, ink()); });
            EXPECT_FALSE(inked(c).empty()) << rx << " " << ry << " at " << cx << "," << cy;
            expectThinFilledEllipse(c, cx, cy, rx, ry);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(Ellipse, EqualRadiiAreTheCircle) {
    for (int w = 1; w <= 4; ++w)
        for (int r = 0; r <= 30; ++r) {
            const int side = 2 * r + w + 4, c0 = side / 2;
            const Canvas e = drawn(side, side, [&](Canvas& k) { scn::fillEllipse(k, c0, c0, r, r, kFill, ink(w)); });
            const Canvas c = drawn(side, side, [&](Canvas& k) {
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        if (inDigitalDisc(x - c0, y - c0, r)) k.set(x, y, kFill);
                scn::drawCircle(k, c0, c0, r, ink(w));
            });
            ASSERT_EQ(e.pixels(), c.pixels()) << "r " << r << " w " << w;
        }
}

TEST(Ellipse, WidePenCoversWhatLiesWithinHalfItsWidth) {
    struct Case {
        int rx, ry, w;
    };
    const Case cases[] = {{20, 8, 2}, {8, 20, 3}, {30, 3, 4}, {3, 30, 5}, {25, 24, 6}, {12, 1, 7}, {1, 12, 9}};
    for (const auto& t : cases) {
        const int w = 2 * t.rx + t.w + 6, h = 2 * t.ry + t.w + 6, cx = w / 2, cy = h / 2;
        const Canvas c = drawn(w, h, [&](Canvas& k) { scn::fillEllipse(k, cx, cy, t.rx, t.ry, kFill, ink(t.w)); });
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool within = withinEllipsePen(x - cx, y - cy, t.rx, t.ry, t.w);
                const Color want = within ? kInk : inDigitalEllipse(x - cx, y - cy, t.rx, t.ry) ? kFill : kPaper;
                ASSERT_EQ(c.get(x, y), want)
                    << "pixel " << x << "," << y << " rx " << t.rx << " ry " << t.ry << " w " << t.w;
            }
    }
}

// With the fill colour the same as the paper only the outline shows; a fill
// from outside must then never reach the inside.
TEST(Ellipse, OutlinesHoldAFill) {
    for (int w = 1; w <= 5; ++w)
        for (int rx = 0; rx <= 30; rx += 3)
            for (int ry = 0; ry <= 30; ry += (w == 1 ? 1 : 4)) {
                const int cw = 2 * rx + w + 5, ch = 2 * ry + w + 5, cx = cw / 2, cy = ch / 2;
                const Canvas c = drawn(cw, ch, [&](Canvas& k) { scn::fillEllipse(k, cx, cy, rx, ry, kPaper, ink(w)); });
                const auto outside = paperReachable(c, 0, 0);
                for (int y = 0; y < ch; ++y)
                    for (int x = 0; x < cw; ++x) {
                        const double u = double(x - cx) / (rx + 0.5), v = double(y - cy) / (ry + 0.5);
                        if (u * u + v * v < 0.5) {
                            ASSERT_FALSE(outside[static_cast<std::size_t>(y) * cw + x])
                                << "leak to " << x << "," << y << " rx " << rx << " ry " << ry << " w " << w;
                        }
                    }
            }
}

TEST(Ellipse, HugeRadiiDrawOnlyWhatIsVisible) {
    constexpr int64_t kCx = 70, kCy = 1000000050, kRx = 1500000000, kRy = 1000000000;
    const Canvas c = drawn(140, 100, [](Canvas& k) { scn::fillEllipse(k, kCx, kCy, kRx, kRy, kFill, ink()); });
    expectThinFilledEllipse(c, kCx, kCy, kRx, kRy);
    const Canvas wide = drawn(140, 100, [](Canvas& k) { scn::fillEllipse(k, kCx, kCy, kRx, kRy, kFill, ink(9)); });
    EXPECT_EQ(wide.get(70, 40), kPaper);
    EXPECT_EQ(wide.get(70, 46), kInk);
    EXPECT_EQ(wide.get(70, 54), kInk);
    EXPECT_EQ(wide.get(70, 60), kFill);
    const Canvas all = drawn(64, 48, [](Canvas& k) {
        scn::fillEllipse(k, 0, 0, 2000000000, 2000000000, kFill, ink(5));
        scn::fillEllipse(k, kMin32, 0, kMax32, kMax32 - 1, kFill, ink(3));
    });
    EXPECT_EQ(all.get(10, 10), kFill);
    const Canvas refused = drawn(8, 8, [](Canvas& k) {
        scn::fillEllipse(k, 4, 4, -1, 2, kFill, ink());
        scn::fillEllipse(k, 4, 4, 2, kMax32 + 1, kFill, ink());
    });
    EXPECT_EQ(refused.pixels(), Canvas(8, 8, kPaper).pixels());
}

}  // namespace
