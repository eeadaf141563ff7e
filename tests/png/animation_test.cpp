// Animations: every frame of the file is the canvas at its delay, within the limits, the same bytes however made.
#include "png/animation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "animation_fixtures.h"
#include "core/output_folder.h"
#include "support/apng_reader.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace animtest;
using hc::test::readApng;

TEST(Animation, EveryFrameIsTheCanvasAtItsDelay) {
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const Recording r = record(scene);
        expectFrames(readApng(encode(r.animation)), scene, r.expected);
        EXPECT_EQ(r.animation.frameCount(), static_cast<std::int64_t>(r.expected.size()));
    }
}

// Each frame after the first is the least rectangle that holds every pixel
// it changes: none of its four edges could move in.
TEST(Animation, AFrameIsTheRectangleThatChanged) {
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const Recording r = record(scene);
        const hc::test::ApngFile file = readApng(encode(r.animation));
        ASSERT_TRUE(file.ok()) << file.error;
        for (std::size_t i = 1; i < file.frames.size(); ++i) {
            const hc::test::ApngFrame& f = file.frames[i];
            const auto& before = r.expected[i - 1].pixels;
            const auto& now = r.expected[i].pixels;
            if (before == now) {  // a frame that goes on where one frame's delay cannot
                EXPECT_EQ(f.width * f.height, 1u) << "frame " << i;
                continue;
            }
            const auto changed = [&](std::uint32_t x, std::uint32_t y) {
                return before[std::size_t{y} * file.width + x] != now[std::size_t{y} * file.width + x];
            };
            const auto rowChanges = [&](std::uint32_t y) {
                for (std::uint32_t x = f.x; x < f.x + f.width; ++x)
                    if (changed(x, y)) return true;
                return false;
            };
            const auto columnChanges = [&](std::uint32_t x) {
                for (std::uint32_t y = f.y; y < f.y + f.height; ++y)
                    if (changed(x, y)) return true;
                return false;
            };
            EXPECT_TRUE(rowChanges(f.y) && rowChanges(f.y + f.height - 1)) << "frame " << i;
            EXPECT_TRUE(columnChanges(f.x) && columnChanges(f.x + f.width - 1)) << "frame " << i;
        }
    }
}

// The same frames give the same bytes whatever the threads, and whether the
// store stayed in memory or moved to a temporary file at once.
TEST(Animation, TheBytesDependOnTheFramesAlone) {
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const Recording inMemory = record(scene);
        const Recording inFile = record(scene, 0);
        const Recording smallMemory = record(scene, 700);
        const std::vector<unsigned char> bytes = encode(inMemory.animation, 1);
        EXPECT_EQ(encode(inMemory.animation, 8), bytes);
        EXPECT_EQ(encode(inFile.animation, 3), bytes);
        EXPECT_EQ(encode(smallMemory.animation, 2), bytes);
    }
}

// A still picture and the first frame of an animation of it are indexed
// the same, palette and all: the same rows, the same compressor.
TEST(Animation, TheFirstFrameIsStoredAsAStillPictureWouldBe) {
    Canvas canvas(64, 48, 0xFCFCFC);
    disc(canvas, 20, 20, 9, 0xFF0000);
    disc(canvas, 40, 30, 5, 0x0000FF);
    scn::Animation animation;
    ASSERT_EQ(animation.addFrame(canvas, 100).message(), "");
    const hc::test::ApngFile file = readApng(encode(animation));
    ASSERT_TRUE(file.ok()) << file.error;
    EXPECT_EQ((std::vector<std::string>{"IHDR", "PLTE", "acTL", "fcTL", "IDAT", "IEND"}), file.chunks);
    EXPECT_EQ(file.bitDepth, 2);
    EXPECT_EQ(file.palette, (std::vector<hc::test::Argb>{0xFFFCFCFC, 0xFFFF0000, 0xFF0000FF}));
}

TEST(Animation, IsHeldToItsLimits) {
    Canvas canvas(2, 1, 0);
    scn::Animation animation;
    for (int ms : {-1, scn::kMaxFrameDelay + 1}) {
        EXPECT_EQ(animation.addFrame(canvas, ms).message(), "a frame is shown 0..60000 ms, not " + std::to_string(ms));
    }
    EXPECT_TRUE(animation.empty());
    // A frame count past the most: the frame is refused, the rest kept.
    for (std::int64_t k = 0; k < scn::kMaxAnimationFrames; ++k) {
        canvas.set(0, 0, static_cast<Color>(k & 1));
        ASSERT_EQ(animation.addFrame(canvas, 0).message(), "") << k;
    }
    canvas.set(1, 0, 7);
    EXPECT_EQ(animation.addFrame(canvas, 0).message(),
              "the animation has 100000 frames, the most it may; this frame is not kept");
    EXPECT_EQ(animation.frameCount(), scn::kMaxAnimationFrames);
    // An unchanged canvas still lengthens the last frame.
    canvas.set(1, 0, 0);
    EXPECT_EQ(animation.addFrame(canvas, 5).message(), "");
    EXPECT_EQ(animation.lengthMs(), 5);
}

TEST(Animation, LastsAtMostADay) {
    Canvas canvas(1, 1, 0);
    scn::Animation animation;
    for (std::int64_t k = 0; k < scn::kMaxAnimationMs / scn::kMaxFrameDelay; ++k)
        ASSERT_EQ(animation.addFrame(canvas, scn::kMaxFrameDelay).message(), "") << k;
    EXPECT_EQ(animation.lengthMs(), scn::kMaxAnimationMs);
    EXPECT_EQ(animation.addFrame(canvas, 1).message(),
              "the animation would last longer than 86400000 ms (24 hours), the most it may; this frame is not kept");
    EXPECT_EQ(animation.addFrame(canvas, 0).message(), "");
    const hc::test::ApngFile file = readApng(encode(animation));
    ASSERT_TRUE(file.ok()) << file.error;
    double total = 0;
    for (const hc::test::ApngFrame& f : file.frames) total += f.delayMs();
    EXPECT_DOUBLE_EQ(total, static_cast<double>(scn::kMaxAnimationMs));
}

TEST(Animation, KeepsOneCanvasSize) {
    scn::Animation animation;
    ASSERT_EQ(animation.addFrame(Canvas(4, 4, 0), 10).message(), "");
    EXPECT_EQ(animation.addFrame(Canvas(4, 5, 0), 10).message(), "the canvas is no longer the animation's size");
    EXPECT_EQ(animation.frameCount(), 1);
}

// A store that cannot move to a file refuses the frame and keeps the
// animation as it was; once it can, the animation goes on.
TEST(Animation, AFrameThatCannotBeKeptChangesNothing) {
    const hc::test::TempFolder folder("animation_test");
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", (folder / "missing").c_str(), 1);
    scn::Animation animation(16);
    Canvas canvas(8, 8, 0);
    ASSERT_EQ(animation.addFrame(canvas, 10).message(), "");
    canvas.span(0, 7, 0, 0xFFFFFF);
    for (int y = 1; y < 8; ++y) canvas.set(y, y, static_cast<Color>(y * 1000));
    EXPECT_EQ(animation.addFrame(canvas, 10).message(),
              "cannot keep the frames: " + (folder / "missing").string() + ": No such file or directory");
    EXPECT_EQ(animation.frameCount(), 1);
    ::setenv("TMPDIR", folder.path().c_str(), 1);
    EXPECT_EQ(animation.addFrame(canvas, 20).message(), "");
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(folder.path())) << "the temporary file has a name";
    const hc::test::ApngFile file = readApng(encode(animation));
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.frames.size(), 2u);
    EXPECT_DOUBLE_EQ(file.frames[1].delayMs(), 20);
    EXPECT_EQ(file.frames[1].image[7 * 8 + 7], 0xFF000000u | 7000);
}

// Saved as a picture is: the bytes encode() gives, the usual mode, the
// folders a name lacks made on the way, and refused where savePng refuses.
TEST(Animation, SavesAsAPictureIsSaved) {
    const hc::test::TempFolder folder("animation_test");
    const Recording r = record(scenes().front());
    ASSERT_TRUE(r.animation.save(scn::OutputFolder(scn::Confinement::Anywhere), (folder / "a.png").string()).ok());
    EXPECT_EQ(hc::test::readFileBytes(folder / "a.png"), encode(r.animation));
    struct stat st {};
    ASSERT_EQ(::stat((folder / "a.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~static_cast<unsigned>(::umask(022)));
    const scn::Result<scn::OutputFolder> beneath = scn::OutputFolder::open(folder.path(), scn::Confinement::Beneath);
    ASSERT_TRUE(beneath.ok());
    EXPECT_EQ(r.animation.save(*beneath, "../out.png").message(), scn::kOutsideOutputFolder);
    fs::create_directory(folder / "dir");
    EXPECT_EQ(r.animation.save(*beneath, "dir").message(), scn::kNotARegularFile);
    ASSERT_TRUE(r.animation.save(*beneath, "new/a.png").ok());
    EXPECT_EQ(hc::test::readFileBytes(folder / "new" / "a.png"), encode(r.animation));
    EXPECT_EQ(r.animation.save(*beneath, "a.png/b.png").message(), "cannot make folder 'a.png': a file is in the way");
}

}  // namespace
