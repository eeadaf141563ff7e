// Fill patterns: each fill's pixels as its solid twin's coloured by the pattern, solid as solid, anchored to the
// canvas.
#include "raster/pattern.h"
#include "raster_checks.h"
#include "support/reference_styles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "raster/fill.h"
#include "raster/shapes.h"

namespace {

using namespace rastertest;
using scn::FillStyle;
using scn::PatternRows;
using scn::Point;
using scn::test::ReferencePattern;

constexpr Color kBackground = 0x00A800;  // green: neither paper, ink nor fill
constexpr Color kMarker = 0x545454;      // the solid twin's fill colour, which nothing else draws

ReferencePattern reference(const PatternRows& rows, Color fill, Color background) {
    ReferencePattern p;
    std::copy(rows.begin(), rows.end(), p.rows.begin());
    p.fill = fill;
    p.background = background;
    return p;
}

// One fill command, drawn either with a solid colour or with a style.
struct FillShape {
    std::string name;
    std::function<void(Canvas&, Color)> solid;
    std::function<void(Canvas&, const FillStyle&)> patterned;
};

// Random fills of every kind, small and large, on and off a 40 x 30 canvas,
// with thin and wide pens.
std::vector<FillShape> randomShapes(std::mt19937& random, int count) {
    std::vector<FillShape> shapes;
    const auto coordinate = [&random] { return std::uniform_int_distribution<int64_t>(-15, 55)(random); };
    const auto radius = [&random] { return std::uniform_int_distribution<int64_t>(0, 30)(random); };
    for (int i = 0; i < count; ++i) {
        const int64_t a = coordinate(), b = coordinate(), c = coordinate(), d = coordinate();
        const int64_t rx = radius(), ry = radius();
        const int64_t deg1 = std::uniform_int_distribution<int64_t>(-400, 400)(random);
        const int64_t deg2 = std::uniform_int_distribution<int64_t>(-400, 400)(random);
        const Pen pen{kInk, std::uniform_int_distribution<int>(1, 6)(random)};
        std::vector<Point> points;
        for (int k = std::uniform_int_distribution<int>(1, 7)(random); k > 0; --k)
            points.push_back({coordinate(), coordinate()});
        const std::string at = " " + std::to_string(a) + "," + std::to_string(b) + " pen " + std::to_string(pen.width);
        shapes.push_back({"bar" + at, [=](Canvas& k, Color f) { scn::fillBar(k, a, b, c, d, f); },
                          [=](Canvas& k, const FillStyle& s) { scn::fillBar(k, a, b, c, d, s); }});
        shapes.push_back({"fillEllipse" + at, [=](Canvas& k, Color f) { scn::fillEllipse(k, a, b, rx, ry, f, pen); },
                          [=](Canvas& k, const FillStyle& s) { scn::fillEllipse(k, a, b, rx, ry, s, pen); }});
        shapes.push_back(
            {"fillSector" + at, [=](Canvas& k, Color f) { scn::fillSector(k, a, b, deg1, deg2, rx, ry, f, pen); },
             [=](Canvas& k, const FillStyle& s) { scn::fillSector(k, a, b, deg1, deg2, rx, ry, s, pen); }});
        shapes.push_back({"fillPolygon" + at, [=](Canvas& k, Color f) { scn::fillPolygon(k, points, f, pen); },
                          [=](Canvas& k, const FillStyle& s) { scn::fillPolygon(k, points, s, pen); }});
        shapes.push_back({"fillPolygonInside" + at, [=](Canvas& k, Color f) { scn::fillPolygonInside(k, points, f); },
                          [=](Canvas& k, const FillStyle& s) { scn::fillPolygonInside(k, points, s); }});
        // A region behind a wall the shape above would draw: the surface fill.
        shapes.push_back({"floodFill" + at,
                          [=](Canvas& k, Color f) {
                              scn::drawRectangle(k, a, b, c, d, pen);
                              scn::floodFill(k, (a + c) / 2, (b + d) / 2, kPaper, f);
                          },
                          [=](Canvas& k, const FillStyle& s) {
                              scn::drawRectangle(k, a, b, c, d, pen);
                              scn::floodFill(k, (a + c) / 2, (b + d) / 2, kPaper, s);
                          }});
    }
    return shapes;
}

PatternRows randomRows(std::mt19937& random) {
    PatternRows rows;
    for (auto& row : rows) row = static_cast<std::uint8_t>(random());
    return rows;
}

// A patterned fill paints the pixels its solid twin fills, each in the
// pattern's colour there, and leaves every other pixel as the twin does:
// the outline on top, the canvas around.
TEST(PatternedFill, IsTheSolidFillsPixelsColouredByThePattern) {
    std::mt19937 random(27);
    for (const FillShape& shape : randomShapes(random, 60)) {
        const PatternRows rows =
            random() % 3 == 0 ? scn::builtInPattern(static_cast<int>(random() % 12)) : randomRows(random);
        const FillStyle style{rows, kFill, kBackground};
        const Canvas solid = drawn(40, 30, [&](Canvas& k) { shape.solid(k, kMarker); });
        const Canvas patterned = drawn(40, 30, [&](Canvas& k) { shape.patterned(k, style); });
        const Canvas expected = scn::test::patternedFromSolid(solid, kMarker, reference(rows, kFill, kBackground));
        ASSERT_EQ(patterned.pixels(), expected.pixels()) << shape.name;
    }
}

// Pattern 1, and any style of one colour, is the solid fill itself, byte
// for byte, whatever the shape.
TEST(PatternedFill, SolidPatternIsTheSolidFill) {
    std::mt19937 random(2027);
    for (const FillShape& shape : randomShapes(random, 30)) {
        const Canvas solid = drawn(40, 30, [&](Canvas& k) { shape.solid(k, kFill); });
        const FillStyle styles[] = {{scn::kSolidRows, kFill, kBackground},
                                    {scn::builtInPattern(scn::kSolidPattern), kFill, kBackground},
                                    {randomRows(random), kFill, kFill},
                                    {scn::builtInPattern(scn::kEmptyPattern), kBackground, kFill}};
        for (const FillStyle& style : styles)
            ASSERT_EQ(drawn(40, 30, [&](Canvas& k) { shape.patterned(k, style); }).pixels(), solid.pixels())
                << shape.name;
    }
}

// Every built-in pattern, filling a whole canvas: each pixel is the
// pattern's at its canvas position, by docs/viewer.md's rule, and neither
// colour is missing but in patterns 0 and 1.
TEST(PatternedFill, BuiltInPatternsPaintTheirBitsAnchoredToTheCanvas) {
    for (int number = 0; number < scn::kUserPattern; ++number) {
        const PatternRows& rows = scn::builtInPattern(number);
        const Canvas c = drawn(19, 13, [&](Canvas& k) {
            scn::fillBar(k, -3, -3, 30, 30, FillStyle{rows, kFill, kBackground});
        });
        int fills = 0, backgrounds = 0;
        for (int y = 0; y < c.height(); ++y) {
            for (int x = 0; x < c.width(); ++x) {
                ASSERT_EQ(c.get(x, y), scn::test::patternColour(reference(rows, kFill, kBackground), x, y))
                    << "pattern " << number << " at " << x << "," << y;
                (c.get(x, y) == kFill ? fills : backgrounds) += 1;
            }
        }
        EXPECT_EQ(fills == 0, number == scn::kEmptyPattern) << number;
        EXPECT_EQ(backgrounds == 0, number == scn::kSolidPattern) << number;
    }
}

// Fills side by side line up: two bars that share no pixel, and one bar
// over both, paint the same.
TEST(PatternedFill, NeighbouringFillsLineUp) {
    const FillStyle style{scn::builtInPattern(4), kFill, kBackground};
    const Canvas two = drawn(30, 20, [&](Canvas& k) {
        scn::fillBar(k, 3, 2, 13, 17, style);
        scn::fillBar(k, 14, 2, 27, 17, style);
    });
    const Canvas one = drawn(30, 20, [&](Canvas& k) { scn::fillBar(k, 3, 2, 27, 17, style); });
    EXPECT_EQ(two.pixels(), one.pixels());
}

// Huge shapes cost the canvas, not their size, patterned as solid.
TEST(PatternedFill, HugeShapesReturn) {
    const FillStyle style{scn::builtInPattern(8), kFill, kBackground};
    const int64_t far = kMax32;
    const Canvas c = drawn(64, 64, [&](Canvas& k) {
        scn::fillEllipse(k, 32, 32, far, far, style, ink());
        scn::fillSector(k, 32, 32, 0, 90, far, far, style, ink());
        const Point points[] = {{kMin32, kMin32}, {kMax32, 0}, {kMin32, kMax32}};
        scn::fillPolygon(k, points, style, ink());
        scn::fillBar(k, kMin32, kMin32, kMax32, kMax32, style);
    });
    EXPECT_EQ(c.get(0, 0), scn::test::patternColour(reference(style.rows, kFill, kBackground), 0, 0));
}

}  // namespace
