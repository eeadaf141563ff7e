// The animation tests' scenes, recorded with the canvas kept at each frame, and their files checked frame by frame.
#include "animation_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace animtest {
namespace {

// Draws small generated animations, records them through scn::Animation and checks the decoded
// file against what the canvas held. A scene from scenes() carries its own drawing and delay
// functions; record() runs them for k = 0, 1, 2 and so on over one canvas, so what a frame leaves
// is there for the next. The expected frames come from full copies of that canvas, not from the
// encoder. encode() then gives the file's bytes, and expectFrames() compares them, once read, with
// those copies.
std::vector<Color> pixelsOf(const Canvas& canvas) {
    const scn::CanvasPixels pixels = canvas.pixels();
    return {pixels.begin(), pixels.end()};
}

void fill(Canvas& canvas, Color c) {
    for (int y = 0; y < canvas.height(); ++y) canvas.span(0, canvas.width() - 1, y, c);
}

// A ball bouncing in the box, at frame k.
void bouncingBall(Canvas& canvas, int k, Color background, Color ball) {
    fill(canvas, background);
    const int r = 5;
    // The canvas must be larger than 2 * r both ways: at exactly that size the remainders below
    // would divide by zero.
    const int spanX = canvas.width() - 2 * r;
    const int spanY = canvas.height() - 2 * r;
    const int x = (3 * k) % (2 * spanX);
    const int y = (2 * k) % (2 * spanY);
    // The second half of each cycle is folded back: on a canvas 64 wide spanX is 54, so k = 20
    // gives x = 60, folded to 48, and the centre stands at 53.
    disc(canvas, r + (x < spanX ? x : 2 * spanX - x), r + (y < spanY ? y : 2 * spanY - y), r, ball);
}

// The multiplier is odd, so two different k below 2^24 give different colours; the scenes' bit
// depths count on that.
Color shade(std::uint32_t k) { return (k * 0x3B1D5u + 0x102030u) & 0xFFFFFF; }

}  // namespace

void disc(Canvas& canvas, int cx, int cy, int r, Color c) {
    for (int dy = -r; dy <= r; ++dy) {
        // Grows to the widest half-row within the radius: for r = 5 and dy = 3 it stops at 4, as
        // 16 + 9 is 25, and the row is 9 pixels long.
        int dx = 0;
        while ((dx + 1) * (dx + 1) + dy * dy <= r * r) ++dx;
        canvas.span(cx - dx, cx + dx, cy + dy, c);
    }
}

std::vector<Scene> scenes() {
    const auto every = [](int ms) { return [ms](int) { return ms; }; };
    std::vector<Scene> all;
    all.push_back({"ball, two colours", 64, 48, 40, [](Canvas& c, int k) { bouncingBall(c, k, 0xFCFCFC, 0xFF0000); },
                   every(50), 3, 1});
    all.push_back({"ball and a bar, four colours", 70, 40, 30,
                   [](Canvas& c, int k) {
                       bouncingBall(c, k, 0x000000, 0x00FF00);
                       // The bar's colour alternates, so a single frame holds at most three
                       // colours; it is the palette shared by all frames that needs four, and so 2
                       // bits.
                       c.span(0, k % 70, 39, k % 2 ? 0x0000FF : 0xFFFF00);
                   },
                   every(40), 3, 2});
    all.push_back({"bars of sixteen colours sliding", 50, 30, 25,
                   [](Canvas& c, int k) {
                       // Bars four pixels wide move one pixel left each frame. The first frame
                       // shows 13 shades, as 49 / 4 is 12; later ones bring in the rest of the
                       // sixteen.
                       for (int y = 0; y < c.height(); ++y)
                           for (int x = 0; x < c.width(); ++x)
                               c.set(x, y, shade(static_cast<std::uint32_t>((x + k) / 4 % 16)));
                   },
                   every(20), 3, 4});
    all.push_back({"the whole canvas each frame", 40, 30, 60,
                   [](Canvas& c, int k) {
                       // Sixty backgrounds and sixty stripe shades make 120 colours: too many for
                       // 4 bits, few enough for a palette.
                       fill(c, shade(static_cast<std::uint32_t>(100 + k)));
                       for (int y = k % 3; y < c.height(); y += 3)
                           c.span(0, c.width() - 1, y, shade(static_cast<std::uint32_t>(k)));
                   },
                   every(33), 3, 8});
    // k / 4 holds the ball still for four frames, so k = 0 to 3 merge into one shown for 10 + 11 +
    // 12 + 13 = 46 ms.
    all.push_back({"frames that change nothing", 48, 32, 30,
                   [](Canvas& c, int k) { bouncingBall(c, k / 4, 0x202020, 0xFFFFFF); }, [](int k) { return 10 + k; },
                   3, 1});
    all.push_back({"more than 256 colours in all", 60, 40, 20,
                   [](Canvas& c, int k) {
                       for (int i = 0; i < 20; ++i)
                           c.set((k * 7 + i * 3) % 60, (k + i) % 40, shade(static_cast<std::uint32_t>(k * 20 + i)));
                   },
                   every(25), 2, 8});
    all.push_back({"frames longer than a frame can say", 16, 16, 6,
                   [](Canvas& c, int k) {
                       // Only k = 4 changes the canvas, yet all six frames stay apart: two delays
                       // of 60000 ms are more than one frame's 65535.
                       if (k == 4) c.set(3, 3, 0xFF00FF);
                   },
                   every(scn::kMaxFrameDelay), 3, 1});
    all.push_back({"two corners far apart", 90, 70, 12,
                   [](Canvas& c, int k) {
                       // Both corners change at every step, so the changed rectangle is the whole
                       // canvas though only two pixels differ.
                       c.set(0, 0, shade(static_cast<std::uint32_t>(k % 3)));
                       c.set(89, 69, shade(static_cast<std::uint32_t>(k % 5)));
                   },
                   [](int k) { return k % 2 == 0 ? 0 : 100; }, 3, 4});
    all.push_back({"one frame", 7, 5, 1, [](Canvas& c, int) { c.set(2, 2, 0x123456); }, every(1000), 3, 1});
    return all;
}

Recording record(const Scene& scene, std::size_t memoryBound) {
    Recording r{scn::Animation(memoryBound), {}};
    Canvas canvas(scene.width, scene.height, 0);
    for (int k = 0; k < scene.frames; ++k) {
        scene.draw(canvas, k);
        const int ms = scene.ms(k);
        EXPECT_EQ(r.animation.addFrame(canvas, ms).message(), "") << "frame " << k;
        std::vector<Color> now = pixelsOf(canvas);
        if (!r.expected.empty() && r.expected.back().pixels == now && r.expected.back().ms + ms <= 65535) {
            r.expected.back().ms += ms;
        } else {
            r.expected.push_back({std::move(now), static_cast<double>(ms)});
        }
    }
    return r;
}

void expectFrames(const hc::test::ApngFile& file, const Scene& scene, const std::vector<Shown>& expected) {
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ(file.width, static_cast<std::uint32_t>(scene.width));
    EXPECT_EQ(file.height, static_cast<std::uint32_t>(scene.height));
    EXPECT_EQ(file.colorType, scene.colourType);
    EXPECT_EQ(file.bitDepth, scene.bitDepth);
    EXPECT_TRUE(file.animated);
    EXPECT_EQ(file.plays, 0u);
    EXPECT_TRUE(file.defaultIsFirstFrame);
    ASSERT_EQ(file.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const hc::test::ApngFrame& frame = file.frames[i];
        // In APNG, dispose 0 leaves the canvas as it is and blend 0 overwrites, so each frame
        // builds on the one before.
        EXPECT_EQ(frame.dispose, 0) << "frame " << i;
        EXPECT_EQ(frame.blend, 0) << "frame " << i;
        EXPECT_DOUBLE_EQ(frame.delayMs(), expected[i].ms) << "frame " << i;
        ASSERT_EQ(frame.image.size(), expected[i].pixels.size());
        for (std::size_t p = 0; p < frame.image.size(); ++p) {
            // Canvas colours carry no alpha but the reader's pixels do, so full opacity is added:
            // 0xFF0000 becomes 0xFFFF0000.
            ASSERT_EQ(frame.image[p], 0xFF000000u | expected[i].pixels[p])
                << "frame " << i << ", pixel (" << p % file.width << ", " << p / file.width << ")";
        }
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(file.defaultImage.size(), expected[0].pixels.size());
    for (std::size_t p = 0; p < file.defaultImage.size(); ++p)
        ASSERT_EQ(file.defaultImage[p], 0xFF000000u | expected[0].pixels[p]);
}

std::vector<unsigned char> encode(const scn::Animation& animation, std::size_t workers) {
    scn::Result<std::vector<unsigned char>> bytes = animation.encode(workers);
    EXPECT_EQ(bytes.status().message(), "");
    return bytes.ok() ? std::move(bytes).value() : std::vector<unsigned char>();
}

}  // namespace animtest
