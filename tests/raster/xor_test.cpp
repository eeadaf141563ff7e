// Xor lines and bar3d: each pixel of a shape flipped once, twice the same shape is nothing, and bar3d's own pixels.
#include "raster/pattern.h"
#include "raster/shapes.h"
#include "raster_checks.h"
#include "support/canvas_picture.h"
#include "support/reference_raster.h"
#include "support/reference_styles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace rastertest;
using scn::FillStyle;
using scn::Point;
using scn::WriteMode;

constexpr Color kBlank = 0x123456;  // a canvas colour none of these shapes draws

// A canvas of random colours, so that each flip shows.
Canvas noise(int width, int height, std::uint32_t seed) {
    std::mt19937 random(seed);
    Canvas c(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.set(x, y, random() & 0xFFFFFF);
    return c;
}

// One shape of straight lines, drawn in Copy mode or in Xor mode, and the
// fill its Xor drawing paints first in kFill, which ignores the mode
// (bar3d's face, fillpoly's inside), drawn in the colour given.
struct LineShape {
    std::string name;
    std::function<void(Canvas&, const Pen&)> copy;
    std::function<void(Canvas&, const Pen&)> flip;
    std::function<void(Canvas&, Color)> fill = [](Canvas&, Color) {};
};

std::vector<LineShape> randomLineShapes(std::mt19937& random, int count, int64_t lo, int64_t hi) {
    std::vector<LineShape> shapes;
    const auto coordinate = [&] { return std::uniform_int_distribution<int64_t>(lo, hi)(random); };
    for (int i = 0; i < count; ++i) {
        const int64_t a = coordinate(), b = coordinate(), c = coordinate(), d = coordinate();
        std::vector<Point> points;
        for (int k = std::uniform_int_distribution<int>(1, 6)(random); k > 0; --k)
            points.push_back({coordinate(), coordinate()});
        if (random() % 3 == 0) points.push_back(points.front());  // closed already
        const int64_t depth = std::uniform_int_distribution<int64_t>(0, 12)(random);
        const bool top = random() % 2 == 0;
        const FillStyle solidFill{scn::kSolidRows, kFill, kPaper};
        const std::string at = " " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                               std::to_string(d) + " #" + std::to_string(i);
        shapes.push_back({"line" + at, [=](Canvas& k, const Pen& p) { scn::drawLine(k, a, b, c, d, p); },
                          [=](Canvas& k, const Pen& p) { scn::xorLine(k, a, b, c, d, p); }});
        shapes.push_back({"rectangle" + at, [=](Canvas& k, const Pen& p) { scn::drawRectangle(k, a, b, c, d, p); },
                          [=](Canvas& k, const Pen& p) { scn::xorRectangle(k, a, b, c, d, p); }});
        shapes.push_back({"polyline" + at, [=](Canvas& k, const Pen& p) { scn::drawPolyline(k, points, p); },
                          [=](Canvas& k, const Pen& p) { scn::xorPolyline(k, points, false, p); }});
        // The closed outline, as fillPolygon draws it over its inside.
        shapes.push_back({"closed polyline" + at,
                          [=](Canvas& k, const Pen& p) {
                              std::vector<Point> ring = points;
                              if (ring.back() != ring.front()) ring.push_back(ring.front());
                              scn::drawPolyline(k, ring, p);
                          },
                          [=](Canvas& k, const Pen& p) { scn::xorPolyline(k, points, true, p); }});
        // bar3d's lines: in Copy mode its fill is drawn in the blank
        // colour, so that only the lines show; in Xor mode it is filled as
        // ever, and its lines flipped over the fill.
        shapes.push_back(
            {"bar3d" + at + (top ? " top" : "") + " depth " + std::to_string(depth),
             [=](Canvas& k, const Pen& p) {
                 scn::drawBar3d(k, a, b, c, d, depth, top, FillStyle{scn::kSolidRows, kBlank, kBlank}, p,
                                WriteMode::Copy);
             },
             [=](Canvas& k, const Pen& p) { scn::drawBar3d(k, a, b, c, d, depth, top, solidFill, p, WriteMode::Xor); },
             [=](Canvas& k, Color colour) { scn::fillBar(k, a, b, c, d, colour); }});
        // fillpoly in Xor mode: the inside, then the closed outline flipped.
        shapes.push_back({"fillpoly" + at,
                          [=](Canvas& k, const Pen& p) {
                              std::vector<Point> ring = points;
                              if (ring.back() != ring.front()) ring.push_back(ring.front());
                              scn::drawPolyline(k, ring, p);
                          },
                          [=](Canvas& k, const Pen& p) {
                              scn::fillPolygonInside(k, points, kFill);
                              scn::xorPolyline(k, points, true, p);
                          },
                          [=](Canvas& k, Color colour) { scn::fillPolygonInside(k, points, colour); }});
    }
    return shapes;
}

Pen randomPen(std::mt19937& random) {
    const std::uint16_t dashes[] = {
        scn::kSolidDash, scn::kSolidDash, 0xCCCC, 0xFE38, 0xFFF0, static_cast<std::uint16_t>(random()), 0};
    return Pen{static_cast<Color>(random() & 0xFFFFFF), std::uniform_int_distribution<int>(1, 9)(random),
               dashes[random() % std::size(dashes)]};
}

// The shape in Xor mode flips exactly the pixels it paints in Copy mode,
// once each, over its fill; and drawn twice it leaves the canvas as it was,
// but for its fill, which ignores the mode: the second drawing paints it
// again, so there the canvas is as one drawing left it.
TEST(XorLines, FlipTheCopySetOnceAndTwiceAreNothing) {
    std::mt19937 random(27);
    for (const LineShape& shape : randomLineShapes(random, 60, -12, 52)) {
        const Pen pen = randomPen(random);
        const std::string what =
            shape.name + " width " + std::to_string(pen.width) + " dash " + std::to_string(pen.dash);
        const Canvas original = noise(40, 30, random());
        Canvas filled = original;
        shape.fill(filled, kFill);
        Canvas painted(40, 30, kBlank);
        shape.copy(painted, pen);
        Canvas expected = filled;
        scn::test::referenceXor(expected, painted, kBlank, pen.color);

        Canvas once = original;
        shape.flip(once, pen);
        ASSERT_EQ(once.pixels(), expected.pixels()) << what;
        Canvas twice = once;
        shape.flip(twice, pen);
        Canvas fillArea(40, 30, kBlank);
        shape.fill(fillArea, kFill);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(twice.get(x, y), fillArea.get(x, y) == kFill ? once.get(x, y) : original.get(x, y))
                    << what << " at " << x << "," << y;
    }
}

// Against the references of raster.h's rules, apart from the raster: the
// union of the polyline's lines, thin, wide or thin dashed, each flipped once.
TEST(XorLines, FlipTheReferenceUnionOfThePolylinesLines) {
    std::mt19937 random(2027);
    for (int i = 0; i < 80; ++i) {
        std::vector<Point> points;
        for (int k = std::uniform_int_distribution<int>(1, 5)(random); k > 0; --k)
            points.push_back({std::uniform_int_distribution<int64_t>(-10, 45)(random),
                              std::uniform_int_distribution<int64_t>(-10, 35)(random)});
        const bool wide = random() % 2 == 0;
        const Pen pen{0xA8A8A8, wide ? std::uniform_int_distribution<int>(2, 8)(random) : 1,
                      wide ? scn::kSolidDash : static_cast<std::uint16_t>(random() % 2 == 0 ? 0xFFFF : random())};
        Canvas painted(40, 30, kBlank);
        const auto segment = [&](Point a, Point b) {
            if (wide) scn::test::referenceWideLine(painted, a.x, a.y, b.x, b.y, pen.width, kInk);
            else scn::test::referenceLine(painted, a.x, a.y, b.x, b.y, kInk, pen.dash);
        };
        if (points.size() == 1) segment(points[0], points[0]);
        for (std::size_t k = 1; k < points.size(); ++k) segment(points[k - 1], points[k]);
        const Canvas before = noise(40, 30, random());
        Canvas expected = before;
        scn::test::referenceXor(expected, painted, kBlank, pen.color);
        Canvas flipped = before;
        scn::xorPolyline(flipped, points, false, pen);
        ASSERT_EQ(flipped.pixels(), expected.pixels()) << "polyline " << i << " width " << pen.width;
    }
}

// A canvas past the scratch's band of kXorScratchPixels: the shape is drawn
// band by band, and still flips its Copy set once.
TEST(XorLines, ShapesAcrossSeveralScratchBands) {
    const int width = 3000, height = 2000;
    ASSERT_GT(int64_t{width} * height, scn::kXorScratchPixels);
    const Point points[] = {{-50, 10}, {2990, 1990}, {10, 1995}, {1500, -3}, {1500, 2100}};
    for (const Pen& pen : {Pen{kInk, 1, 0xF0F0}, Pen{kInk, 7}, Pen{kInk, 5, 0xCCCC}}) {
        Canvas painted(width, height, kBlank);
        scn::drawPolyline(painted, points, pen);
        Canvas flipped(width, height, kPaper);
        scn::xorPolyline(flipped, points, false, pen);
        Canvas expected(width, height, kPaper);
        scn::test::referenceXor(expected, painted, kBlank, pen.color);
        EXPECT_EQ(flipped.pixels(), expected.pixels()) << "width " << pen.width;
    }
}

// The rubber band: a thin solid rectangle, flipped without a scratch, as
// Copy outlines it, corners in either order, flat, a point, off the canvas.
TEST(XorLines, ThinRectanglesFlipTheirOutlineOnce) {
    const int64_t cases[][4] = {{2, 3, 30, 20}, {30, 20, 2, 3},   {5, 5, 5, 5},          {4, 7, 25, 7},
                                {9, 2, 9, 22},  {-5, -5, 50, 50}, {-5, 10, 20, 40},      {36, 0, 60, 10},
                                {0, 0, 35, 25}, {-1, -1, 36, 26}, {kMin32, 4, kMax32, 8}};
    for (const auto& r : cases) {
        Canvas painted(36, 26, kBlank);
        scn::drawRectangle(painted, r[0], r[1], r[2], r[3], ink());
        std::mt19937 random(static_cast<std::uint32_t>(r[0] + 100 * r[1]));
        const Canvas before = noise(36, 26, random());
        Canvas expected = before;
        scn::test::referenceXor(expected, painted, kBlank, kInk);
        Canvas flipped = before;
        scn::xorRectangle(flipped, r[0], r[1], r[2], r[3], ink());
        EXPECT_EQ(flipped.pixels(), expected.pixels()) << r[0] << "," << r[1] << " " << r[2] << "," << r[3];
    }
}

// Lines out to the int32 limits cost the canvas, and flip what Copy paints.
TEST(XorLines, HugeLinesFlipTheirCanvasPart) {
    const int64_t far[][4] = {{kMin32, kMin32, kMax32, kMax32}, {kMin32, 5, kMax32, 9}, {20, kMin32, 21, kMax32}};
    for (const auto& l : far) {
        for (const Pen& pen : {ink(), ink(40), Pen{kInk, 3, 0xCCCC}}) {
            Canvas painted(64, 48, kBlank);
            scn::drawRectangle(painted, l[0], l[1], l[2], l[3], pen);
            scn::drawLine(painted, l[0], l[1], l[2], l[3], pen);
            Canvas expected(64, 48, kPaper);
            scn::test::referenceXor(expected, painted, kBlank, pen.color);
            Canvas flipped(64, 48, kPaper);
            scn::xorRectangle(flipped, l[0], l[1], l[2], l[3], pen);
            Canvas line(64, 48, kBlank);
            scn::drawLine(line, l[0], l[1], l[2], l[3], pen);
            Canvas rectangle(64, 48, kBlank);
            scn::drawRectangle(rectangle, l[0], l[1], l[2], l[3], pen);
            Canvas once(64, 48, kPaper);
            scn::test::referenceXor(once, rectangle, kBlank, pen.color);
            EXPECT_EQ(flipped.pixels(), once.pixels()) << l[0] << "," << l[1] << " width " << pen.width;
            scn::xorLine(flipped, l[0], l[1], l[2], l[3], pen);
            scn::test::referenceXor(once, line, kBlank, pen.color);
            EXPECT_EQ(flipped.pixels(), once.pixels()) << l[0] << "," << l[1] << " width " << pen.width;
        }
    }
}

// ------------------------------------------------------------ bar3d

// '.' paper, '#' ink (the lines), 'o' fill.
std::vector<std::string> bar3dPicture(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t depth,
                                      bool withTop) {
    return picture(drawn(14, 10, [&](Canvas& k) {
        scn::drawBar3d(k, left, top, right, bottom, depth, withTop, FillStyle{scn::kSolidRows, kFill, kPaper}, ink(),
                       WriteMode::Copy);
    }));
}

// The front face filled and outlined; with depth 4 (dy = 3) the side's three
// lines and the top's two, from the corners normalised first.
TEST(Bar3d, PaintsItsFrontSideAndTop) {
    const std::vector<std::string> withTop = {
        "..............",  //
        "..............",  //
        ".....######...",  // the top's back edge, to the side's top corner
        "....#....##...",  //
        "..##...##.#...",  // the top's left edge, the side's upper one
        ".######...#...",  //
        ".#oooo#...#...",  //
        ".#oooo#..#....",  //
        ".#oooo###.....",  // the side's lower edge
        ".######.......",  //
    };
    EXPECT_EQ(bar3dPicture(1, 5, 6, 9, 4, true), withTop);
    EXPECT_EQ(bar3dPicture(6, 9, 1, 5, 4, true), withTop) << "corners in either order";
    EXPECT_EQ(bar3dPicture(1, 5, 6, 9, 4, false), (std::vector<std::string>{
                                                      "..............",  //
                                                      "..............",  //
                                                      "..........#...",  //
                                                      ".........##...",  //
                                                      ".......##.#...",  //
                                                      ".######...#...",  //
                                                      ".#oooo#...#...",  //
                                                      ".#oooo#..#....",  //
                                                      ".#oooo###.....",  //
                                                      ".######.......",  //
                                                  }));
    // Depth 0 is the bar and its outline alone, whatever the top flag.
    const std::vector<std::string> flat = bar3dPicture(1, 5, 6, 9, 0, true);
    EXPECT_EQ(flat, bar3dPicture(1, 5, 6, 9, 0, false));
    EXPECT_EQ(flat[4], "..............");
    EXPECT_EQ(flat[5], ".######.......");
}

// A depth that takes the side past int32 still draws its lines where they
// cross the canvas, as the reference's one long line does.
TEST(Bar3d, DepthsPastInt32DrawTheirLines) {
    const Canvas c = drawn(20, 20, [&](Canvas& k) {
        scn::drawBar3d(k, 2, 10, 8, 15, kMax32, true, FillStyle{scn::kSolidRows, kFill, kPaper}, ink(),
                       WriteMode::Copy);
    });
    const int64_t dy = kMax32 * 3 / 4;
    const Canvas side =
        drawn(20, 20, [&](Canvas& k) { scn::test::referenceLine(k, 8, 10, 8 + kMax32, 10 - dy, kInk); });
    const Canvas above =
        drawn(20, 20, [&](Canvas& k) { scn::test::referenceLine(k, 2, 10, 2 + kMax32, 10 - dy, kInk); });
    ASSERT_GT(inked(side).size(), 1u);
    for (const auto& [x, y] : inked(side)) EXPECT_EQ(c.get(x, y), kInk) << x << "," << y;
    for (const auto& [x, y] : inked(above)) EXPECT_EQ(c.get(x, y), kInk) << x << "," << y;
    EXPECT_EQ(c.get(5, 12), kFill);
}

}  // namespace
