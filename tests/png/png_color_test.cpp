// PNG output: the colour type and bit depth each canvas gets, its palette, and every pixel read back.
#include "png_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace pngtest;

// ------------------------------------------------------------ colour type

struct ColorCase {
    std::uint32_t colors;
    int width;
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << c.colors << " colours, " << c.width << " wide";
}

class ColorTypeTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTypeTest, PicksTheSmallestFormAndRoundTripsEveryPixel) {
    const ColorCase c = GetParam();
    const int height = std::max<int>(5, static_cast<int>((c.colors + c.width - 1) / c.width));
    const Canvas canvas = fixture(c.width, height, c.colors);
    const Decoded d = encodeAndDecode(canvas);

    EXPECT_EQ(d.colorType, c.colorType);
    EXPECT_EQ(d.bitDepth, c.bitDepth);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        EXPECT_EQ(d.palette.size(), c.colors);  // every colour used, none twice
        ASSERT_GE(d.chunks.size(), 4u);
        EXPECT_EQ(d.chunks[1], "PLTE");
    } else {
        EXPECT_EQ(std::count(d.chunks.begin(), d.chunks.end(), "PLTE"), 0);
    }
    // Nothing but the image: IHDR, PLTE for indexed, IDAT..., IEND.
    ASSERT_FALSE(d.chunks.empty());
    EXPECT_EQ(d.chunks.front(), "IHDR");
    EXPECT_EQ(d.chunks.back(), "IEND");
    for (const std::string& type : d.chunks) {
        EXPECT_TRUE(type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND") << type;
    }
    expectSamePixels(canvas, d);
}

// Widths 1, 8 and 37 put the row end on, and off, a byte boundary at every depth.
INSTANTIATE_TEST_SUITE_P(Boundaries, ColorTypeTest,
                         ::testing::Values(ColorCase{1, 37, kP, 1}, ColorCase{2, 37, kP, 1}, ColorCase{2, 8, kP, 1},
                                           ColorCase{3, 37, kP, 2}, ColorCase{4, 1, kP, 2}, ColorCase{5, 37, kP, 4},
                                           ColorCase{16, 8, kP, 4}, ColorCase{16, 37, kP, 4}, ColorCase{17, 37, kP, 8},
                                           ColorCase{255, 37, kP, 8}, ColorCase{256, 37, kP, 8},
                                           ColorCase{256, 1, kP, 8}, ColorCase{257, 37, kRgb, 8},
                                           ColorCase{257, 1, kRgb, 8}, ColorCase{5000, 37, kRgb, 8}),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                             return std::to_string(info.param.colors) + "colours_width" +
                                    std::to_string(info.param.width);
                         });

TEST(PngEncode, AColourFirstSeenAtTheLastPixelStillCounts) {
    // 256 colours everywhere but the last pixel, which brings the 257th.
    Canvas canvas = fixture(40, 30, 256);
    canvas.set(39, 29, 0xFEDCBA);
    const Decoded d = encodeAndDecode(canvas);
    EXPECT_EQ(d.colorType, kRgb);
    expectSamePixels(canvas, d);
}

TEST(PngEncode, OnePixelCanvasKeepsItsChannelOrder) {
    const Canvas canvas(1, 1, 0x123456);
    const Decoded d = encodeAndDecode(canvas);
    EXPECT_EQ(d.colorType, kP);
    EXPECT_EQ(d.bitDepth, 1);
    ASSERT_EQ(d.pixels.size(), 1u);
    EXPECT_EQ(d.pixels[0], 0x123456u);
}

TEST(PngEncode, ChannelsLandInTheirPlaceInBothForms) {
    // Pure primaries at known corners; the rest of the canvas decides the form.
    for (const std::uint32_t background : {1u, 1000u}) {
        SCOPED_TRACE(background == 1 ? "indexed" : "rgb");
        Canvas canvas = fixture(40, 30, background);
        canvas.set(0, 0, 0xFF0000);
        canvas.set(39, 0, 0x00FF00);
        canvas.set(0, 29, 0x0000FF);
        const Decoded d = encodeAndDecode(canvas);
        ASSERT_EQ(d.pixels.size(), 40u * 30u);
        EXPECT_EQ(d.pixels[0], 0xFF0000u);
        EXPECT_EQ(d.pixels[39], 0x00FF00u);
        EXPECT_EQ(d.pixels[29 * 40], 0x0000FFu);
        expectSamePixels(canvas, d);
    }
}

struct ShapeCase {
    int width;
    int height;
    std::uint32_t colors;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height << ", " << c.colors << " colours";
}

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The widest row, the tallest column, and a canvas past kPngTrialPixels,
// which takes the single-pass road.
TEST_P(ShapeTest, ExtremeShapesRoundTrip) {
    const ShapeCase c = GetParam();
    const Canvas canvas = fixture(c.width, c.height, c.colors);
    expectSamePixels(canvas, encodeAndDecode(canvas));
}

INSTANTIATE_TEST_SUITE_P(Extremes, ShapeTest,
                         ::testing::Values(ShapeCase{scn::kMaxSide, 2, 3}, ShapeCase{scn::kMaxSide, 1, 300},
                                           ShapeCase{1, 5000, 17}, ShapeCase{1025, 1025, 2},
                                           ShapeCase{1025, 1025, 40000}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    std::to_string(info.param.colors) + "colours";
                         });

// ---------------------------------------------------------- palette bands

// The palette is gathered in bands of rows by several threads and merged:
// it must still be in order of first appearance, reading rows top to
// bottom, and a colour repeated in later bands must not come twice.
TEST(PngEncode, ThePaletteFollowsFirstAppearanceAcrossBands) {
    Canvas canvas(50, 2000, 0x000001);
    std::vector<Color> expected{0x000001};
    for (std::uint32_t k = 0; k < 200; ++k) {
        const Color c = distinctColor(k + 7);
        const int y = 1999 - static_cast<int>(k) * 9;  // later colours higher up: bands finish out of order
        canvas.set(static_cast<int>(k % 50), y, c);
        canvas.set(static_cast<int>((k + 1) % 50), y - 4, c);  // again, in the same or the band above
    }
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Color c = canvas.get(x, y);
            if (std::find(expected.begin(), expected.end(), c) == expected.end()) expected.push_back(c);
        }
    }
    const Decoded d = decode(encode(canvas, 8));
    EXPECT_EQ(d.palette, expected);
    expectSamePixels(canvas, d);
}

// No band alone has more than 256 colours, but together they do: the
// picture must be RGB.
TEST(PngEncode, ColoursOfAllBandsCountTogether) {
    Canvas canvas(40, 1000, 0);
    for (std::uint32_t k = 0; k < 300; ++k)
        canvas.set(static_cast<int>(k % 40), static_cast<int>(k * 3), distinctColor(k + 1));
    for (const std::size_t workers : {std::size_t{1}, std::size_t{8}}) {
        const Decoded d = decode(encode(canvas, workers));
        EXPECT_EQ(d.colorType, kRgb) << workers << " workers";
        expectSamePixels(canvas, d);
    }
}

}  // namespace
