// Tests of the replay's polygons: their points reach the canvas however the parser read them.
#include "script/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "raster/shapes.h"
#include "script/replay_support.h"

namespace scn {
namespace {

using namespace test;

struct PolygonCase {
    const char* name;
    std::string points;  // the line after fillpoly's or drawpoly's n
    std::vector<Point> expected;
};

[[maybe_unused]] void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.name; }

class PolygonPoints : public testing::TestWithParam<PolygonCase> {};

// A short list comes from the parser's numbers, a list with a number too
// long for its quick pass or with more points than it keeps is read again
// from the line: each must be the polygon the line writes, in its order.
TEST_P(PolygonPoints, DrawThePolygonTheLineWrites) {
    const PolygonCase& c = GetParam();
    const std::string n = std::to_string(c.expected.size());
    const Pen pen{kRed, 1, kSolidDash};
    Canvas filled(40, 30, 0), drawn(40, 30, 0);
    fillPolygon(filled, c.expected, kBlue, pen);
    drawPolyline(drawn, c.expected, pen);
    const std::string setup = "initgraph 40 30\nsetcolor 11010048\nsetfillcolor 168\n";
    EXPECT_EQ(replayToCanvas(setup + "fillpoly " + n + c.points).pixels(), filled.pixels());
    EXPECT_EQ(replayToCanvas(setup + "drawpoly " + n + c.points).pixels(), drawn.pixels());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PolygonPoints,
    testing::Values(
        PolygonCase{"kept", " 2 2 36 3 20 27 9 12", {{2, 2}, {36, 3}, {20, 27}, {9, 12}}},
        PolygonCase{"keptAtMost",
                    " 1 1 38 2 30 9 37 28 20 20 11 28 2 19 9 9",
                    {{1, 1}, {38, 2}, {30, 9}, {37, 28}, {20, 20}, {11, 28}, {2, 19}, {9, 9}}},
        PolygonCase{"oneMoreThanKept",
                    " 1 1 38 2 30 9 37 28 20 20 11 28 2 19 9 9 5 3",
                    {{1, 1}, {38, 2}, {30, 9}, {37, 28}, {20, 20}, {11, 28}, {2, 19}, {9, 9}, {5, 3}}},
        PolygonCase{"zeroPadded", " 2 2 36 3 000000000020 27 9 -000000000004", {{2, 2}, {36, 3}, {20, 27}, {9, -4}}},
        PolygonCase{"spacedAndSigned", "   -3  2 36   3 20 27 ", {{-3, 2}, {36, 3}, {20, 27}}},
        PolygonCase{"onePoint", " 7 8", {{7, 8}}}, PolygonCase{"none", "", {}}),
    [](const testing::TestParamInfo<PolygonCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scn
