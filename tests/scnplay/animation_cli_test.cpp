// scnplay's animations as files: saveanim and --animation write where saveimg would, confined the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "processes.h"
#include "support/apng_reader.h"
#include "support/files.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::writeFile;

const std::string kFrames =
    "initgraph 40 30\nsetbkcolor 16579836\nsetfillcolor 11010048\ncleardevice\nfillellipse 8 8 5 5\ndelay 80\n"
    "cleardevice\nfillellipse 20 15 5 5\ndelay 80\ncleardevice\nfillellipse 32 22 5 5\ndelay 80\n";

void expectThreeFrames(const fs::path& file) {
    const hc::test::ApngFile apng = hc::test::readApngFile(file);
    ASSERT_TRUE(apng.ok()) << apng.error;
    EXPECT_EQ(apng.frames.size(), 3u);
    EXPECT_DOUBLE_EQ(apng.frames[2].delayMs(), 80);
}

TEST_F(Processes, SaveanimWritesTheAnimationAndNothingElse) {
    writeFile(work_ / "ball.txt", kFrames + "saveanim ball.png\n");
    const Exit exit = scnplay({"ball.txt"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(listing(), (std::vector<std::string>{"ball.png", "ball.txt"}));
    expectThreeFrames(work_ / "ball.png");
}

TEST_F(Processes, TheAnimationOptionWritesAtTheEndIntoTheOutputFolder) {
    writeFile(work_ / "ball.txt", kFrames);
    fs::create_directory(work_ / "out");
    const Exit exit = scnplay({"--output-dir", "out", "--animation", "ball.apng", "ball.txt"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(listing(work_ / "out"), std::vector<std::string>{"ball.apng"});
    expectThreeFrames(work_ / "out" / "ball.apng");
}

// Confined like a saveimg: a name leading outside is refused, and nothing
// that is not a regular file is replaced, with or without the option.
TEST_F(Processes, AnimationsAreConfinedAsPicturesAre) {
    writeFile(work_ / "ball.txt", kFrames + "saveanim ../up.png\nsaveanim /dev/null\n");
    const Exit exit = scnplay({"--animation", "../end.png", "ball.txt"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.err,
              "scnplay: ball.txt:13: cannot save '../up.png': outside the output folder; --allow-any-path permits it\n"
              "scnplay: ball.txt:14: cannot save '/dev/null': outside the output folder; --allow-any-path permits it\n"
              "scnplay: ball.txt: cannot save the animation '../end.png': outside the output folder; "
              "--allow-any-path permits it\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"ball.txt"});
    EXPECT_FALSE(fs::exists(root_ / "up.png"));
    EXPECT_FALSE(fs::exists(root_ / "end.png"));
    const Exit anyPath = scnplay({"--allow-any-path", "ball.txt"});
    EXPECT_EQ(anyPath.code, 1);
    EXPECT_NE(anyPath.err.find("scnplay: ball.txt:14: cannot save '/dev/null': not a regular file\n"),
              std::string::npos)
        << anyPath.err;
    expectThreeFrames(root_ / "up.png");
}

}  // namespace
