// The canvas and its primitives: exact pixels of lines, circles, arcs and ellipses against plain references.
#include "support/canvas_picture.h"
#include "raster/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using scn::Canvas;
using scn::Color;
using scn::Pen;
using std::int64_t;

__extension__ typedef __int128 Int128;

constexpr Color kPaper = 0xFCFCFC;
constexpr Color kInk = 0xA80000;   // red: a red/blue swap turns it into kFill
constexpr Color kFill = 0x0000A8;  // blue
constexpr int64_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<std::int32_t>::max();

Pen ink(int width = 1) { return Pen{kInk, width}; }

using Pixels = std::set<std::pair<int64_t, int64_t>>;

Pixels inked(const Canvas& c) {
    Pixels out;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.get(x, y) == kInk) out.emplace(x, y);
    return out;
}

// '.' paper, '#' ink, 'o' fill colour, '?' anything else.
std::vector<std::string> picture(const Canvas& c) {
    return scn::test::picture(c, {{'.', kPaper}, {'#', kInk}, {'o', kFill}});
}

template <class Draw>
Canvas drawn(int width, int height, Draw draw) {
    Canvas c(width, height, kPaper);
    draw(c);
    return c;
}

Int128 floorDiv(Int128 a, Int128 b) {
    const Int128 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// ------------------------------------------------------------ references

// The thin line's rule, evaluated on each canvas column (or row) on its own.
Pixels referenceLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t width, int64_t height) {
    Pixels out;
    const bool alongX = std::abs(x2 - x1) >= std::abs(y2 - y1);
    if (alongX ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int64_t dx = x2 - x1;
    const int64_t dy = y2 - y1;
    if (dx == 0 && dy == 0) {
        if (x1 >= 0 && x1 < width && y1 >= 0 && y1 < height) out.emplace(x1, y1);
        return out;
    }
    if (alongX) {
        for (int64_t x = 0; x < width; ++x) {
            const int64_t k = x - x1;
            if (k < 0 || k > dx) continue;
            const Int128 y = y1 + floorDiv(Int128{2} * k * dy + dx, Int128{2} * dx);
            if (y >= 0 && y < height) out.emplace(x, static_cast<int64_t>(y));
        }
    } else {
        for (int64_t y = 0; y < height; ++y) {
            const int64_t k = y - y1;
            if (k < 0 || k > dy) continue;
            const Int128 x = x1 + floorDiv(Int128{2} * k * dx + dy, Int128{2} * dy);
            if (x >= 0 && x < width) out.emplace(static_cast<int64_t>(x), y);
        }
    }
    return out;
}

// Whether pixel p lies within w/2 of the segment a-b, exactly (small coordinates).
bool inCapsule(int64_t px, int64_t py, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w) {
    const Int128 dx = x2 - x1, dy = y2 - y1, ux = px - x1, uy = py - y1;
    const Int128 w2 = Int128{w} * w;
    const Int128 len2 = dx * dx + dy * dy;
    const Int128 dot = ux * dx + uy * dy;
    if (len2 == 0 || dot <= 0) return 4 * (ux * ux + uy * uy) <= w2;
    if (dot >= len2) {
        const Int128 vx = px - x2, vy = py - y2;
        return 4 * (vx * vx + vy * vy) <= w2;
    }
    const Int128 cross = ux * dy - uy * dx;
    return 4 * cross * cross <= w2 * len2;
}

// The same distance in long double, for coordinates too large to square exactly.
long double capsuleDistance(int64_t px, int64_t py, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    using L = long double;
    const L dx = L(x2) - L(x1), dy = L(y2) - L(y1), ux = L(px) - L(x1), uy = L(py) - L(y1);
    const L len2 = dx * dx + dy * dy;
    const L t = len2 == 0 ? 0 : std::clamp((ux * dx + uy * dy) / len2, L(0), L(1));
    return std::hypot(ux - t * dx, uy - t * dy);
}

bool inDisc(Int128 x, Int128 y, Int128 r) { return x * x + y * y <= r * r + r; }

bool onThinCircle(int64_t x, int64_t y, int64_t r) {
    return inDisc(x, y, r) &&
           (!inDisc(x + 1, y, r) || !inDisc(x - 1, y, r) || !inDisc(x, y + 1, r) || !inDisc(x, y - 1, r));
}

bool onCircleBand(int64_t x, int64_t y, int64_t r, int64_t w) {
    const Int128 d4 = 4 * (Int128{x} * x + Int128{y} * y);
    const Int128 inner = 2 * Int128{r} - w;
    const Int128 outer = 2 * Int128{r} + w;
    return d4 <= outer * outer && (inner <= 0 || d4 >= inner * inner);
}

bool onCircle(int64_t x, int64_t y, int64_t r, int w) {
    return w <= 1 ? onThinCircle(x, y, r) : onCircleBand(x, y, r, w);
}

// Inside x^2/(rx+1/2)^2 + y^2/(ry+1/2)^2 <= 1 (radii up to about 1e9).
bool inDigitalEllipse(Int128 x, Int128 y, Int128 rx, Int128 ry) {
    const Int128 a = 2 * rx + 1, b = 2 * ry + 1;
    return 4 * x * x * b * b + 4 * y * y * a * a <= a * a * b * b;
}

bool onThinEllipse(int64_t x, int64_t y, int64_t rx, int64_t ry) {
    auto in = [&](int64_t px, int64_t py) { return inDigitalEllipse(px, py, rx, ry); };
    return in(x, y) && (!in(x + 1, y) || !in(x - 1, y) || !in(x, y + 1) || !in(x, y - 1));
}

// Distance to the ellipse curve by a fine scan of the parameter, then
// ternary refinement around the best sample: slow but plainly right.
double ellipseCurveDistance(double px, double py, double rx, double ry) {
    auto d2 = [&](double t) {
        const double ex = rx * std::cos(t) - px, ey = ry * std::sin(t) - py;
        return ex * ex + ey * ey;
    };
    constexpr int kSamples = 512;
    const double step = 2 * M_PI / kSamples;
    double best = 0;
    for (int i = 1; i < kSamples; ++i)
        if (d2(i * step) < d2(best)) best = i * step;
    double lo = best - step, hi = best + step;
    for (int i = 0; i < 80; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (d2(m1) < d2(m2)) hi = m2;
        else lo = m1;
    }
    return std::sqrt(d2((lo + hi) / 2));
}

// Whether the direction of (x, y) (y up) lies on the sweep ccw from a1 by
// `sweep` degrees, boundary rays included.
bool inSweep(int64_t x, int64_t y, double a1, double sweep) {
    if (x == 0 && y == 0) return true;
    const double theta = std::atan2(static_cast<double>(y), static_cast<double>(x)) * 180 / M_PI;
    const double rel = std::fmod(theta - a1 + 720.0, 360.0);
    return rel <= sweep + 1e-9 || rel >= 360 - 1e-9;
}

// Paper pixels reachable from (x, y) by 4-connected steps over paper.
std::vector<char> paperReachable(const Canvas& c, int x0, int y0) {
    std::vector<char> seen(static_cast<std::size_t>(c.width()) * c.height(), 0);
    std::deque<std::pair<int, int>> open;
    auto visit = [&](int x, int y) {
        if (!c.contains(x, y) || c.get(x, y) != kPaper) return;
        char& s = seen[static_cast<std::size_t>(y) * c.width() + x];
        if (s) return;
        s = 1;
        open.emplace_back(x, y);
    };
    visit(x0, y0);
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        visit(x + 1, y);
        visit(x - 1, y);
        visit(x, y + 1);
        visit(x, y - 1);
    }
    return seen;
}

// Number of 8-connected components of the inked pixels.
int inkComponents(const Canvas& c) {
    Pixels left = inked(c);
    int components = 0;
    while (!left.empty()) {
        ++components;
        std::vector<std::pair<int64_t, int64_t>> open{*left.begin()};
        left.erase(left.begin());
        while (!open.empty()) {
            const auto [x, y] = open.back();
            open.pop_back();
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const auto it = left.find({x + dx, y + dy});
                    if (it == left.end()) continue;
                    open.push_back(*it);
                    left.erase(it);
                }
        }
    }
    return components;
}

// Pixels of what draw(canvas, dx, dy) inks on a width x height canvas when
// it draws its shape moved by (dx, dy), moved back by (-dx, -dy).
template <class Draw>
Pixels inkedMovedBack(int width, int height, int64_t dx, int64_t dy, Draw draw) {
    Pixels back;
    for (const auto& [x, y] : inked(drawn(width, height, [&](Canvas& k) { draw(k, dx, dy); })))
        back.emplace(x - dx, y - dy);
    return back;
}

// The pixels of `all` that a width x height canvas still shows once they
// are moved by (dx, dy).
Pixels visibleAfterMove(const Pixels& all, int width, int height, int64_t dx, int64_t dy) {
    Pixels out;
    for (const auto& [x, y] : all)
        if (x + dx >= 0 && x + dx < width && y + dy >= 0 && y + dy < height) out.emplace(x, y);
    return out;
}

// Shapes wholly on the canvas take fast paths that skip the clip; moved so
// that they stick out, the same shapes take the clipped paths. Both must
// give the same pixels wherever the canvas shows them.
template <class Draw>
void expectSameWhenMovedOffTheCanvas(int width, int height, Draw draw, const std::string& what) {
    const Pixels whole = inkedMovedBack(width, height, 0, 0, draw);
    const std::pair<int64_t, int64_t> moves[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-2, 3},
                                                 {width / 2, -height / 2}, {-width / 2, height / 3}};
    for (const auto& [dx, dy] : moves)
        ASSERT_EQ(inkedMovedBack(width, height, dx, dy, draw), visibleAfterMove(whole, width, height, dx, dy))
            << what << " moved by " << dx << "," << dy;
}

// ------------------------------------------------------------ the canvas

TEST(Canvas, ReplaceChangesExactlyThePixelsOfThatColour) {
    // Odd sizes leave a tail after any vector width; the large canvas lies on
    // huge pages, the small ones do not.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{37, 5}, {1, 1}, {1027, 769}}) {
        Canvas c(w, h, kPaper);
        std::mt19937_64 rng(static_cast<std::uint64_t>(w));
        const Color colours[] = {kPaper, kInk, kFill, 0x000000, 0xFFFFFF};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) c.set(x, y, colours[rng() % 5]);
        const Canvas before = c;
        c.replace(kInk, kFill);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color was = before.get(x, y);
                ASSERT_EQ(c.get(x, y), was == kInk ? kFill : was) << x << "," << y << " of " << w << "x" << h;
            }
        c.replace(kFill, kFill);
        ASSERT_EQ(c.get(w - 1, h - 1), before.get(w - 1, h - 1) == kInk ? kFill : before.get(w - 1, h - 1));
    }
}

TEST(Canvas, LargeAndSmallCanvasesHoldTheirPixels) {
    // 1024 x 512 is exactly 2 MiB, the smallest canvas placed on huge pages.
    const std::pair<int, int> sizes[] = {{1023, 512}, {1024, 512}, {1024, 768}, {2049, 1025}};
    for (const auto& [w, h] : sizes) {
        Canvas c(w, h, kPaper);
        ASSERT_TRUE(std::all_of(c.pixels().begin(), c.pixels().end(), [](Color p) { return p == kPaper; }));
        c.set(0, 0, kInk);
        c.set(w - 1, h - 1, kFill);
        Canvas copy = c;
        EXPECT_EQ(copy.pixels(), c.pixels());
        copy.set(w / 2, h / 2, kInk);
        EXPECT_EQ(c.get(w / 2, h / 2), kPaper);  // a copy owns its own pixels
        Canvas moved = std::move(copy);
        EXPECT_EQ(moved.get(0, 0), kInk);
        EXPECT_EQ(moved.get(w - 1, h - 1), kFill);
        moved = c;
        EXPECT_EQ(moved.pixels(), c.pixels());
    }
}

// ------------------------------------------------------------ lines

struct LineCase {
    int64_t x1, y1, x2, y2;
    Pixels expected;
};

TEST(Line, ExactPixels) {
    const LineCase cases[] = {
        {2, 2, 2, 2, {{2, 2}}},
        {1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {3, 4, 3, 0, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {0, 2, 6, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {6, 0}}},
        {0, 0, 2, 6, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}},
        {2, 0, 0, 6, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 5}, {0, 6}}},
        // The eight octants out of (3, 3).
        {3, 3, 6, 4, {{3, 3}, {4, 3}, {5, 4}, {6, 4}}},
        {3, 3, 6, 2, {{3, 3}, {4, 3}, {5, 2}, {6, 2}}},
        {3, 3, 0, 4, {{0, 4}, {1, 4}, {2, 3}, {3, 3}}},
        {3, 3, 0, 2, {{0, 2}, {1, 2}, {2, 3}, {3, 3}}},
        {3, 3, 4, 6, {{3, 3}, {3, 4}, {4, 5}, {4, 6}}},
        {3, 3, 2, 6, {{3, 3}, {3, 4}, {2, 5}, {2, 6}}},
        {3, 3, 4, 0, {{4, 0}, {4, 1}, {3, 2}, {3, 3}}},
        {3, 3, 2, 0, {{2, 0}, {2, 1}, {3, 2}, {3, 3}}},
        // Exact ties go to the larger y (x), whichever end comes first.
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
        {0, 1, 2, 0, {{0, 1}, {1, 1}, {2, 0}}},
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        // Partly off the canvas: only the visible pixels of the same line.
        {-2, -1, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {-5, 3, 9, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    };
    for (const auto& t : cases) {
        const Canvas c = drawn(7, 7, [&](Canvas& k) { scn::drawLine(k, t.x1, t.y1, t.x2, t.y2, ink()); });
        EXPECT_EQ(inked(c), t.expected) << t.x1 << "," << t.y1 << " -> " << t.x2 << "," << t.y2;
    }
}

TEST(Line, DrawsNothingButItsPixels) {
    const Canvas c = drawn(5, 3, [](Canvas& k) { scn::drawLine(k, 0, 0, 4, 2, ink()); });
    EXPECT_EQ(picture(c), (std::vector<std::string>{"#....", ".##..", "...##"}));  // the tie at x = 1 goes down
}

TEST(Line, SameWhicheverEndComesFirst) {
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int64_t> coord(-20, 60);
    for (int i = 0; i < 3000; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const int width = 1 + i % 5;
        const Canvas ab = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        const Canvas ba = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x2, y2, x1, y1, ink(width)); });
        ASSERT_EQ(ab.pixels(), ba.pixels()) << x1 << "," << y1 << " " << x2 << "," << y2 << " w" << width;
    }
}

TEST(Line, FollowsTheRuleColumnByColumn) {
    std::mt19937_64 rng(12);
    std::uniform_int_distribution<int64_t> coord(-30, 70);
    for (int i = 0; i < 3000; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink()); });
        ASSERT_EQ(inked(c), referenceLine(x1, y1, x2, y2, 40, 30))
            << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

// A line clipped by a small canvas keeps exactly the pixels the same line has
// on a canvas large enough to hold all of it.
TEST(Line, ClippedEqualsCroppedFromALargeCanvas) {
    constexpr int kW = 40, kH = 30, kOffset = 160, kBig = 360;
    Canvas big(kBig, kBig, kPaper);
    std::mt19937_64 rng(13);
    std::uniform_int_distribution<int64_t> coord(-150, 190);
    for (int i = 0; i < 400; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const int width = 1 + i % 6;
        const Canvas small = drawn(kW, kH, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        big.replace(kInk, kPaper);
        scn::drawLine(big, x1 + kOffset, y1 + kOffset, x2 + kOffset, y2 + kOffset, ink(width));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(small.get(x, y), big.get(x + kOffset, y + kOffset))
                    << "pixel " << x << "," << y << " of " << x1 << "," << y1 << " " << x2 << "," << y2
                    << " w" << width;
    }
}

// Every line with both ends in a 9 x 9 square, and longer random ones.
TEST(Line, WholeOnCanvasMatchesTheClippedPath) {
    auto check = [](int width, int height, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        auto draw = [&](Canvas& k, int64_t dx, int64_t dy) {
            scn::drawLine(k, x1 + dx, y1 + dy, x2 + dx, y2 + dy, ink());
        };
        const std::string what = std::to_string(x1) + "," + std::to_string(y1) + " -> " + std::to_string(x2) + "," +
                                 std::to_string(y2);
        ASSERT_EQ(inkedMovedBack(width, height, 0, 0, draw), referenceLine(x1, y1, x2, y2, width, height)) << what;
        expectSameWhenMovedOffTheCanvas(width, height, draw, what);
    };
    for (int64_t a = 0; a < 81; ++a)
        for (int64_t b = 0; b < 81; ++b) {
            check(9, 9, a % 9, a / 9, b % 9, b / 9);
            if (HasFatalFailure()) return;
        }
    std::mt19937_64 rng(18);
    std::uniform_int_distribution<int64_t> x(0, 199), y(0, 149);
    for (int i = 0; i < 300; ++i) {
        check(200, 150, x(rng), y(rng), x(rng), y(rng));
        if (HasFatalFailure()) return;
    }
}

TEST(Line, HugeCoordinatesDrawOnlyWhatIsVisible) {
    {
        const Canvas c = drawn(1024, 768, [](Canvas& k) { scn::drawLine(k, -2000000000, 0, 2000000000, 5, ink()); });
        const Pixels got = inked(c);
        EXPECT_EQ(got, referenceLine(-2000000000, 0, 2000000000, 5, 1024, 768));
        EXPECT_EQ(got.size(), 1024u);  // y = 3 all across the canvas
    }
    // Lines through a point near the canvas with far ends anywhere in int32.
    std::mt19937_64 rng(14);
    std::uniform_int_distribution<int64_t> far(-1000000000, 1000000000);
    std::uniform_int_distribution<int64_t> near(-10, 74);
    for (int i = 0; i < 500; ++i) {
        const int64_t px = near(rng), py = near(rng), x1 = far(rng), y1 = i % 3 == 0 ? py : far(rng);
        const int64_t x2 = 2 * px - x1, y2 = 2 * py - y1;
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink()); });
        ASSERT_EQ(inked(c), referenceLine(x1, y1, x2, y2, 64, 48)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
    // The extremes of int32, and beyond it (which draws nothing).
    const int64_t extremes[][4] = {{kMin32, kMin32, kMax32, kMax32}, {kMax32, kMin32, kMin32, kMax32},
                                   {kMin32, 3, kMax32, 3},           {5, kMin32, 6, kMax32},
                                   {kMin32, kMax32, 0, 0}};
    for (const auto& e : extremes) {
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, e[0], e[1], e[2], e[3], ink()); });
        EXPECT_EQ(inked(c), referenceLine(e[0], e[1], e[2], e[3], 64, 48));
    }
    const Canvas beyond = drawn(8, 8, [](Canvas& k) { scn::drawLine(k, 0, 0, kMax32 + 1, 0, ink(3)); });
    EXPECT_TRUE(inked(beyond).empty());
}

TEST(WideLine, IsTheCapsuleOfItsSegment) {
    std::mt19937_64 rng(15);
    std::uniform_int_distribution<int64_t> coord(-10, 50);
    for (int i = 0; i < 600; ++i) {
        const int64_t x1 = coord(rng), y1 = coord(rng);
        const int64_t x2 = i % 7 == 0 ? x1 : coord(rng), y2 = i % 5 == 0 ? y1 : coord(rng);
        const int width = 2 + i % 9;
        const Canvas c = drawn(40, 30, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(c.get(x, y) == kInk, inCapsule(x, y, x1, y1, x2, y2, width))
                    << "pixel " << x << "," << y << " of " << x1 << "," << y1 << " " << x2 << "," << y2
                    << " w" << width;
    }
}

TEST(WideLine, ShapesOfSmallPens) {
    // Width 2 covers what lies within 1 of the segment; width 3 within 1.5.
    const Canvas dot2 = drawn(5, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 2, 2, ink(2)); });
    EXPECT_EQ(picture(dot2), (std::vector<std::string>{".....", "..#..", ".###.", "..#..", "....."}));
    const Canvas dot3 = drawn(5, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 2, 2, ink(3)); });
    EXPECT_EQ(picture(dot3), (std::vector<std::string>{".....", ".###.", ".###.", ".###.", "....."}));
    const Canvas bar = drawn(8, 5, [](Canvas& k) { scn::drawLine(k, 2, 2, 5, 2, ink(4)); });
    EXPECT_EQ(picture(bar), (std::vector<std::string>{"..####..", ".######.", "########", ".######.",
                                                      "..####.."}));
}

TEST(WideLine, HugeCoordinatesAndWidths) {
    std::mt19937_64 rng(16);
    std::uniform_int_distribution<int64_t> far(-1000000000, 1000000000);
    std::uniform_int_distribution<int64_t> near(-30, 90);
    const int widths[] = {2, 5, 16, 41, 100};
    for (int i = 0; i < 120; ++i) {
        const int64_t px = near(rng), py = near(rng), x1 = far(rng), y1 = far(rng);
        const int64_t x2 = 2 * px - x1, y2 = 2 * py - y1;
        const int width = widths[i % 5];
        const Canvas c = drawn(64, 48, [&](Canvas& k) { scn::drawLine(k, x1, y1, x2, y2, ink(width)); });
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const long double off = capsuleDistance(x, y, x1, y1, x2, y2) - width / 2.0L;
                if (std::fabs(off) < 1e-6L) continue;  // too close to the edge to judge in floating point
                ASSERT_EQ(c.get(x, y) == kInk, off < 0) << "pixel " << x << "," << y << " of " << x1 << ","
                                                        << y1 << " " << x2 << "," << y2 << " w" << width;
            }
    }
    // The widest pen there is: on the longest line, and on a far one whose
    // near end is still within half that width of every pixel.
    constexpr int kWidest = std::numeric_limits<int>::max();
    const Canvas longest = drawn(32, 24, [](Canvas& k) { scn::drawLine(k, kMin32, kMin32, kMax32, kMax32, ink(kWidest)); });
    EXPECT_EQ(inked(longest).size(), 32u * 24u);
    const Canvas nearEnd = drawn(32, 24, [](Canvas& k) { scn::drawLine(k, -1073741000, 10, kMin32, 10, ink(kWidest)); });
    EXPECT_EQ(inked(nearEnd).size(), 32u * 24u);
    const Canvas farEnd = drawn(32, 24, [](Canvas& k) { scn::drawLine(k, -1073742000, 10, kMin32, 10, ink(kWidest)); });
    EXPECT_TRUE(inked(farEnd).empty());
    const Canvas none = drawn(32, 24, [](Canvas& k) { scn::drawLine(k, kMin32, kMin32, kMin32, kMax32, ink(1000)); });
    EXPECT_TRUE(inked(none).empty());
}

// ------------------------------------------------------------ circles

TEST(Circle, SmallRadii) {
    const std::vector<std::vector<std::string>> expected = {
        {"..", ".#"},
        {"...", ".###", ".#.#", ".###"},
        {"......", "..###.", ".#...#", ".#...#", ".#...#", "..###."},
        {"........", "...###..", "..#...#.", ".#.....#", ".#.....#", ".#.....#", "..#...#.", "...###.."},
    };
    for (int r = 0; r <= 3; ++r) {
        const int side = 2 * r + 2;
        const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, r + 1, r + 1, r, ink()); });
        std::vector<std::string> want = expected[static_cast<std::size_t>(r)];
        for (auto& row : want) row.resize(static_cast<std::size_t>(side), '.');
        EXPECT_EQ(picture(c), want) << "r " << r;
    }
}

TEST(Circle, MatchesTheDigitalDiscAndTheBand) {
    for (int w = 1; w <= 5; ++w)
        for (int r = 0; r <= 60; ++r) {
            const int side = 2 * r + w + 5, cx = side / 2 - 1, cy = side / 2;
            const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, cx, cy, r, ink(w)); });
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    ASSERT_EQ(c.get(x, y) == kInk, onCircle(x - cx, y - cy, r, w))
                        << "pixel " << x << "," << y << " r " << r << " w " << w;
        }
}

// Every outline must hold a 4-connected fill from outside away from the
// inside, look the same under the eight symmetries, and (thin) be one
// 8-connected ring.
TEST(Circle, ClosedSymmetricAndConnected) {
    for (int w = 1; w <= 5; ++w)
        for (int r = 0; r <= 60; ++r) {
            const int centre = r + w + 2, side = 2 * centre + 1;  // odd, so every mirror image is on it
            const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, centre, centre, r, ink(w)); });
            const auto outside = paperReachable(c, 0, 0);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const int64_t dx = x - centre, dy = y - centre;
                    if (dx * dx + dy * dy < int64_t{r} * r) {
                        ASSERT_FALSE(outside[static_cast<std::size_t>(y) * side + x])
                            << "fill leaked to " << x << "," << y << " r " << r << " w " << w;
                    }
                    const bool on = c.get(x, y) == kInk;
                    ASSERT_EQ(on, c.get(centre - dx, centre + dy) == kInk) << "r " << r << " w " << w;
                    ASSERT_EQ(on, c.get(centre + dx, centre - dy) == kInk) << "r " << r << " w " << w;
                    ASSERT_EQ(on, c.get(centre + dy, centre + dx) == kInk) << "r " << r << " w " << w;
                }
            if (w == 1) {
                EXPECT_EQ(inkComponents(c), 1) << "r " << r;
            }
        }
}

TEST(Circle, WholeOnCanvasMatchesTheClippedPath) {
    for (int64_t r = 0; r <= 40; ++r) {
        const int side = static_cast<int>(2 * r + 3);
        for (int64_t off = 0; off <= 1; ++off) {  // centred, and touching the left and top edges
            const int64_t cx = off ? r : r + 1, cy = off ? r : r + 1;
            auto draw = [&](Canvas& k, int64_t dx, int64_t dy) { scn::drawCircle(k, cx + dx, cy + dy, r, ink()); };
            const Pixels whole = inkedMovedBack(side, side, 0, 0, draw);
            for (int64_t y = 0; y < side; ++y)
                for (int64_t x = 0; x < side; ++x)
                    ASSERT_EQ(whole.count({x, y}) == 1, onThinCircle(x - cx, y - cy, r)) << x << "," << y << " r " << r;
            expectSameWhenMovedOffTheCanvas(side, side, draw, "circle r " + std::to_string(r));
            if (HasFatalFailure()) return;
        }
    }
    // Thin ellipses took the same row rule: there it is always the clipped path.
    for (int64_t rx = 0; rx <= 12; ++rx)
        for (int64_t ry = 0; ry <= 12; ++ry) {
            const int w = static_cast<int>(2 * rx + 3), h = static_cast<int>(2 * ry + 3);
            auto draw = [&](Canvas& k, int64_t dx, int64_t dy) {
                scn::fillEllipse(k, rx + 1 + dx, ry + 1 + dy, rx, ry, kFill, ink());
            };
            expectSameWhenMovedOffTheCanvas(w, h, draw, "ellipse " + std::to_string(rx) + " " + std::to_string(ry));
            if (HasFatalFailure()) return;
        }
}

TEST(Circle, HugeRadiiDrawOnlyWhatIsVisible) {
    const Canvas inside = drawn(1024, 768, [](Canvas& k) { scn::drawCircle(k, 0, 0, 2000000000, ink()); });
    EXPECT_TRUE(inked(inside).empty());  // the whole canvas lies inside that circle
    struct Huge {
        int64_t cx, cy, r;
        int w;
    };
    const Huge cases[] = {
        {100, 2000000040, 2000000000, 1},  // its top, nearly flat, crosses the canvas
        {-2000000000, 30, 2000000070, 1},  // its right side
        {60, -1999999980, 2000000000, 1},  // its bottom
        {kMax32, kMax32, kMax32, 1},       // the largest circle there is, through (0, kMax32)...
        {100, 2000000040, 2000000000, 7},
        {-2000000000, 30, 2000000070, 12},
    };
    for (const auto& h : cases) {
        const Canvas c = drawn(160, 90, [&](Canvas& k) { scn::drawCircle(k, h.cx, h.cy, h.r, ink(h.w)); });
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(c.get(x, y) == kInk, onCircle(x - h.cx, y - h.cy, h.r, h.w))
                    << "pixel " << x << "," << y << " of r " << h.r << " w " << h.w;
        if (h.cx != kMax32) {
            EXPECT_FALSE(inked(c).empty());
        }
    }
    const Canvas negative = drawn(8, 8, [](Canvas& k) { scn::drawCircle(k, 4, 4, -1, ink()); });
    EXPECT_TRUE(inked(negative).empty());
}

// ------------------------------------------------------------ arcs

// Pixels of a full circle that fall in a closed quadrant (y up).
Pixels quadrantOf(const Pixels& circle, int64_t cx, int64_t cy, int sx, int sy) {
    Pixels out;
    for (const auto& [x, y] : circle)
        if ((x - cx) * sx >= 0 && (cy - y) * sy >= 0) out.emplace(x, y);
    return out;
}

TEST(Arc, QuadrantsAreCounterClockwiseOnScreen) {
    struct Quadrant {
        int deg1, deg2, sx, sy;
    };
    const Quadrant quadrants[] = {{0, 90, 1, 1}, {90, 180, -1, 1}, {180, 270, -1, -1}, {270, 360, 1, -1}};
    for (int w : {1, 3})
        for (int r = 0; r <= 24; ++r) {
            const int side = 2 * r + w + 4, cx = side / 2, cy = side / 2;
            const Pixels circle =
                inked(drawn(side, side, [&](Canvas& k) { scn::drawCircle(k, cx, cy, r, ink(w)); }));
            Pixels all;
            for (const auto& q : quadrants) {
                const Pixels arc = inked(drawn(side, side, [&](Canvas& k) {
                    scn::drawArc(k, cx, cy, q.deg1, q.deg2, r, ink(w));
                }));
                ASSERT_EQ(arc, quadrantOf(circle, cx, cy, q.sx, q.sy)) << q.deg1 << ".." << q.deg2 << " r " << r;
                all.insert(arc.begin(), arc.end());
            }
            EXPECT_EQ(all, circle) << "r " << r;
        }
    // The first quadrant is the upper right one: y grows downwards.
    const Canvas c = drawn(21, 21, [](Canvas& k) { scn::drawArc(k, 10, 10, 0, 90, 8, ink()); });
    EXPECT_EQ(c.get(10, 2), kInk);
    EXPECT_EQ(c.get(18, 10), kInk);
    EXPECT_EQ(c.get(10, 18), kPaper);
    EXPECT_EQ(c.get(2, 10), kPaper);
}

TEST(Arc, FollowsTheSweepOfItsAngles) {
    std::mt19937_64 rng(17);
    std::uniform_int_distribution<int> angle(-720, 720);
    for (int i = 0; i < 300; ++i) {
        const int deg1 = angle(rng), deg2 = angle(rng), r = 1 + i % 30, w = 1 + i % 4;
        const int side = 2 * r + w + 4, cx = side / 2, cy = side / 2;
        const Canvas c = drawn(side, side, [&](Canvas& k) { scn::drawArc(k, cx, cy, deg1, deg2, r, ink(w)); });
        const bool full = deg2 - deg1 >= 360;
        const int a1 = ((deg1 % 360) + 360) % 360, a2 = ((deg2 % 360) + 360) % 360;
        const int sweep = (a2 - a1 + 360) % 360;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool want = onCircle(x - cx, y - cy, r, w) &&
                                  (full || (sweep != 0 && inSweep(x - cx, cy - y, a1, sweep)));
                ASSERT_EQ(c.get(x, y) == kInk, want)
                    << "pixel " << x << "," << y << " arc " << deg1 << ".." << deg2 << " r " << r << " w " << w;
            }
    }
}

TEST(Arc, WholeCirclesEmptySweepsAndNormalisedAngles) {
    constexpr int kSide = 31, kC = 15, kR = 12;
    auto arc = [&](int64_t deg1, int64_t deg2, int w = 1) {
        return drawn(kSide, kSide, [&](Canvas& k) { scn::drawArc(k, kC, kC, deg1, deg2, kR, ink(w)); }).pixels();
    };
    const auto circle = drawn(kSide, kSide, [&](Canvas& k) { scn::drawCircle(k, kC, kC, kR, ink()); }).pixels();
    const auto blank = Canvas(kSide, kSide, kPaper).pixels();
    for (const auto& [deg1, deg2] : std::vector<std::pair<int64_t, int64_t>>{
             {0, 360}, {-100, 260}, {5, 1000}, {kMin32, kMax32}, {90, 450}})
        EXPECT_EQ(arc(deg1, deg2), circle) << deg1 << ".." << deg2;
    for (const auto& [deg1, deg2] : std::vector<std::pair<int64_t, int64_t>>{
             {30, 30}, {90, -270}, {400, 40}, {0, -720}, {kMax32, kMax32}})
        EXPECT_EQ(arc(deg1, deg2), blank) << deg1 << ".." << deg2;
    EXPECT_EQ(arc(-90, 0), arc(270, 360));
    EXPECT_EQ(arc(270 + 360 * 1000, 360 * 1001), arc(270, 360));
    EXPECT_EQ(arc(kMax32, kMin32), arc(127, 232));  // 2^31 - 1 = 127 and -2^31 = 232 modulo 360
    EXPECT_EQ(arc(90, 0, 3), arc(90, 360, 3));       // three quarters, not one
    EXPECT_NE(arc(90, 0), arc(0, 90));
}

TEST(Arc, HugeValuesReturn) {
    const Canvas c = drawn(200, 100, [](Canvas& k) {
        scn::drawArc(k, 100, 2000000040, 45, 135, 2000000000, ink(5));
        scn::drawArc(k, 0, 0, kMin32, kMin32 + 100, kMax32, ink());
    });
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(c.get(x, y) == kInk, onCircle(x - 100, y - 2000000040, 2000000000, 5)) << x << "," << y;
}

// ------------------------------------------------------------ ellipses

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
            const Color want = onThinEllipse(x - cx, y - cy, rx, ry)         ? kInk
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

// Radii of everyday size work in 64 bits, larger ones in 128: just either
// side of the switch, (2rx + 1)(2ry + 1) below and above 2^31, and where 64
// bits would overflow, the product above 2^32, and for rows so far from the
// centre that 4y^2 passes 2^63, the rows must follow the same rule. Three
// views: the top, the right end and a diagonal.
TEST(Ellipse, HalfWidthsAgreeAcrossWordSizes) {
    constexpr int kW = 160, kH = 120;
    const std::pair<int64_t, int64_t> radii[] = {{20000, 26000}, {20000, 27000}, {26000, 20000},
                                                 {27000, 20000}, {30000, 36000}, {36000, 30000},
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
                        if (inDisc(x - c0, y - c0, r)) k.set(x, y, kFill);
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
                const double off = ellipseCurveDistance(x - cx, y - cy, t.rx, t.ry) - t.w / 2.0;
                if (std::fabs(off) < 1e-6) continue;
                const Color want = off < 0 ? kInk : inDigitalEllipse(x - cx, y - cy, t.rx, t.ry) ? kFill : kPaper;
                ASSERT_EQ(c.get(x, y), want) << "pixel " << x << "," << y << " rx " << t.rx << " ry " << t.ry
                                             << " w " << t.w;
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
                const Canvas c =
                    drawn(cw, ch, [&](Canvas& k) { scn::fillEllipse(k, cx, cy, rx, ry, kPaper, ink(w)); });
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
