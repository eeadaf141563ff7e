// Small filled polygons, which take the row masks: at the masks' limits and with edges far taller than the canvas.
#include "raster/shapes.h"
#include "raster_checks.h"
#include "support/reference_shapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace rastertest;
using scn::Point;

constexpr Pen kNoOutline{kInk, 1, 0};

Canvas referenceFill(int w, int h, const std::vector<Point>& points) {
    std::vector<scn::test::Vertex> vertices;
    for (const Point& p : points) vertices.push_back({p.x, p.y});
    return drawn(w, h, [&](Canvas& k) { scn::test::referenceFillPolygon(k, vertices, kFill); });
}

// A polygon of at most 64 columns and 64 canvas rows is filled by row masks,
// a larger one by scanlines: each way, at the limits and one past them, on
// the canvas and cut by it, the same pixels as the reference.
TEST(FillPolygon, SmallAndLargeFollowTheReferenceAtTheMasksLimits) {
    struct Case {
        int64_t left, top, width, height;  // the box the points lie in: x in left .. left + width - 1
    };
    const Case cases[] = {{3, 2, 64, 64},    {3, 2, 65, 64},   {3, 2, 64, 65},  {3, 2, 65, 66},  {-30, 5, 64, 20},
                          {50, -40, 64, 64}, {50, 60, 64, 64}, {80, 5, 64, 30}, {-61, 5, 64, 30}};
    std::mt19937_64 rng(66);
    for (const Case& t : cases) {
        for (int i = 0; i < 40; ++i) {
            std::uniform_int_distribution<int64_t> x(t.left, t.left + t.width - 1), y(t.top, t.top + t.height - 1);
            std::vector<Point> points(3 + i % 8);
            for (Point& p : points) p = {x(rng), y(rng)};
            // The box's corners, so that the points span it whole.
            points[0] = {t.left, t.top};
            points[1] = {t.left + t.width - 1, t.top + t.height - 1};
            const Canvas c = drawn(100, 80, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
            ASSERT_EQ(c.pixels(), referenceFill(100, 80, points).pixels())
                << "box at " << t.left << "," << t.top << " of " << t.width << " x " << t.height << ", case " << i;
        }
    }
}

// A polygon within the masks' 64 columns, up to far taller than the canvas:
// its edges' crossings, stepped from rows far above it, at rises either side
// of where one multiply a row stops being exact, and out to int32's ends.
TEST(FillPolygon, NarrowButTallFollowsTheReference) {
    const int64_t rises[] = {63, 4095, 8191, 8192, 8193, 65535, 1 << 20, kMax32};
    std::mt19937_64 rng(67);
    std::uniform_int_distribution<int64_t> x(-10, 53);
    for (const int64_t rise : rises) {
        for (int i = 0; i < 30; ++i) {
            std::uniform_int_distribution<int64_t> y(-rise / 2, rise / 2);
            std::vector<Point> points(3 + i % 6);
            for (Point& p : points) p = {x(rng), y(rng) + 20};
            points[0].y = 20 - rise / 2;
            points[1] = {x(rng), points[0].y + rise};
            const Canvas c = drawn(60, 40, [&](Canvas& k) { scn::fillPolygon(k, points, kFill, kNoOutline); });
            ASSERT_EQ(c.pixels(), referenceFill(60, 40, points).pixels()) << "rise " << rise << ", case " << i;
        }
    }
}

}  // namespace
