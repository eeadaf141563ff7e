// Canvas images: the part of a rectangle on the canvas with its offset, and each way of putting it back.
#include "raster/image.h"
#include "raster_checks.h"
#include "support/reference_styles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace rastertest;
using scn::CanvasImage;
using scn::ImageOp;

Canvas noise(int width, int height, std::mt19937& random) {
    Canvas c(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) c.set(x, y, random() & 0xFFFFFF);
    return c;
}

// Taken from one canvas and put on another at random places, by every op,
// as the reference takes and puts pixel by pixel: rectangles in either
// corner order, partly or wholly off the canvas, put partly off it too.
TEST(CanvasImages, TakeAndPutAsTheReferenceDoes) {
    std::mt19937 random(27);
    const auto coordinate = [&] { return std::uniform_int_distribution<int64_t>(-20, 45)(random); };
    for (int i = 0; i < 400; ++i) {
        const Canvas from = noise(30, 20, random);
        const int64_t l = coordinate(), t = coordinate(), r = coordinate(), b = coordinate();
        const CanvasImage image = scn::takeImage(from, l, t, r, b);
        const scn::test::ReferenceImage expected = scn::test::referenceTakeImage(from, l, t, r, b);
        ASSERT_EQ(image.width, expected.width);
        ASSERT_EQ(image.height, expected.height);
        ASSERT_EQ(image.offsetX, expected.left);
        ASSERT_EQ(image.offsetY, expected.top);
        ASSERT_EQ(image.pixels, expected.pixels);
        ASSERT_EQ(scn::imagePixels(from, l, t, r, b), static_cast<int64_t>(image.pixels.size()));

        const int op = static_cast<int>(random() % 5);
        const int64_t x = coordinate(), y = coordinate();
        Canvas onto = noise(25, 35, random);
        Canvas reference = onto;
        scn::putImage(onto, x, y, image, static_cast<ImageOp>(op));
        scn::test::referencePutImage(reference, x, y, expected, op);
        ASSERT_EQ(onto.pixels(), reference.pixels())
            << "op " << op << " rectangle " << l << "," << t << " " << r << "," << b << " put at " << x << "," << y;
    }
}

// Put back where it was taken, a copy changes nothing; Xor twice is nothing,
// and Not twice the original.
TEST(CanvasImages, PutBackWhereTakenIsTheRectangleAgain) {
    std::mt19937 random(2027);
    const Canvas canvas = noise(30, 20, random);
    const CanvasImage image = scn::takeImage(canvas, 25, 15, -4, -6);  // partly off the canvas
    Canvas copy = canvas;
    scn::putImage(copy, -4, -6, image, ImageOp::Copy);
    EXPECT_EQ(copy.pixels(), canvas.pixels());
    Canvas flipped = canvas;
    scn::putImage(flipped, -4, -6, image, ImageOp::Xor);
    EXPECT_EQ(flipped.get(0, 0), 0u);  // d ^ d
    scn::putImage(flipped, -4, -6, image, ImageOp::Xor);
    EXPECT_EQ(flipped.pixels(), canvas.pixels()) << "the second flip undoes the first";
    Canvas inverted = canvas;
    scn::putImage(inverted, -4, -6, image, ImageOp::Not);
    EXPECT_EQ(inverted.get(3, 3), canvas.get(3, 3) ^ 0xFFFFFFu);
    const CanvasImage negative = scn::takeImage(inverted, -4, -6, 25, 15);
    scn::putImage(inverted, -4, -6, negative, ImageOp::Not);
    EXPECT_EQ(inverted.pixels(), canvas.pixels());
}

// Rectangles and places out to the int32 limits cost only the canvas.
TEST(CanvasImages, HugeRectanglesAndPlaces) {
    std::mt19937 random(7);
    const Canvas canvas = noise(16, 12, random);
    const CanvasImage all = scn::takeImage(canvas, kMin32, kMax32, kMax32, kMin32);
    EXPECT_EQ(all.width, 16);
    EXPECT_EQ(all.height, 12);
    EXPECT_EQ(all.offsetX, -kMin32);
    EXPECT_EQ(all.offsetY, -kMin32);
    Canvas onto(16, 12, kPaper);
    scn::putImage(onto, kMin32, kMin32, all, ImageOp::Copy);
    EXPECT_EQ(onto.pixels(), canvas.pixels()) << "put back at the rectangle's own corner";
    scn::putImage(onto, kMax32, kMax32, all, ImageOp::Or);
    EXPECT_EQ(onto.pixels(), canvas.pixels());
    const CanvasImage none = scn::takeImage(canvas, 16, 0, kMax32, 5);
    EXPECT_TRUE(none.pixels.empty());
    EXPECT_EQ(scn::imagePixels(canvas, 16, 0, kMax32, 5), 0);
    scn::putImage(onto, 0, 0, none, ImageOp::Copy);
    EXPECT_EQ(onto.pixels(), canvas.pixels());
}

}  // namespace
