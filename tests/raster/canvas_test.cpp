// The canvas: colour replacement over every pixel, and pixel memory of every size, large or small.
#include "raster_checks.h"
#include "core/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace rastertest;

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

}  // namespace
