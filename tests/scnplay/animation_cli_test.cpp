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
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(apng.ok()) << apng.error;
    EXPECT_EQ(apng.frames.size(), 3u);
    EXPECT_DOUBLE_EQ(apng.frames[2].delayMs(), 80);
}

TEST_F(Processes, SaveanimWritesTheAnimationAndNothingElse) {
    writeFile(work_ / "ball.txt", kFrames + "saveanim ball.png\n");
    const Exit exit = scnplay({"ball.txt"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.err, "");
    // The whole listing is compared, so any extra file left beside the animation fails the test.
    EXPECT_EQ(listing(), (std::vector<std::string>{"ball.png", "ball.txt"}));
    expectThreeFrames(work_ / "ball.png");
}

TEST_F(Processes, TheAnimationOptionWritesAtTheEndIntoTheOutputFolder) {
    // The script has no saveanim line, so the file can come only from the option.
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
    // The option's failure names no line, having none in the script, and is not counted among the
    // bad lines: three refusals, but 2 bad lines.
    EXPECT_EQ(exit.err,
              "scnplay: ball.txt:13: cannot save '../up.png': outside the output folder; --allow-any-path permits it\n"
              "scnplay: ball.txt:14: cannot save '/dev/null': outside the output folder; --allow-any-path permits it\n"
              "scnplay: ball.txt: cannot save the animation '../end.png': outside the output folder; "
              "--allow-any-path permits it\n"
              "scnplay: ball.txt: 2 bad lines\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"ball.txt"});
    // The refused names lead one folder above the listed one, so that folder has to be checked
    // separately.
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

namespace {

// Many files: saveanim lines and --animation claim their paths as saveimg
// lines do, the first file in argument order keeping one; with --beside
// each file's animation goes beside it.
TEST_F(Processes, ManyFilesClaimTheirAnimationsAsTheirPictures) {
    writeFile(work_ / "a.txt", kFrames + "saveanim ball.png\n");
    writeFile(work_ / "b.txt", kFrames + "saveanim ball.png\n");
    // b.txt is named first, so it keeps ball.png although a.txt comes first by name; the report on
    // standard output follows the argument order too.
    const Exit lines = scnplay({"-j", "2", "b.txt", "a.txt"});
    EXPECT_EQ(lines.code, 1);
    EXPECT_EQ(lines.err,
              "scnplay: a.txt:13: cannot save 'ball.png': 'b.txt' saves the same file; --beside saves each file's "
              "pictures beside it\n"
              "scnplay: a.txt: 1 bad line\n");
    // An animation counts as a picture in the summary.
    EXPECT_EQ(lines.out,
              "b.txt: ok, saved ball.png\na.txt: 1 error, nothing saved\n"
              "2 files: 1 ok, 1 with errors, 0 unreadable; 1 picture saved\n");
    expectThreeFrames(work_ / "ball.png");

    // The first run's file has to go, or the last check of the next run could pass on it. The
    // scripts are rewritten without saveanim, so both claims come from the option alone.
    fs::remove(work_ / "ball.png");
    writeFile(work_ / "a.txt", kFrames);
    writeFile(work_ / "b.txt", kFrames);
    const Exit atEnd = scnplay({"--animation", "end.apng", "a.txt", "b.txt"});
    EXPECT_EQ(atEnd.code, 1);
    // Again no line number, and no count of bad lines follows, as no script line was at fault.
    EXPECT_EQ(atEnd.err,
              "scnplay: b.txt: cannot save the animation 'end.apng': 'a.txt' saves the same file; --beside saves "
              "each file's pictures beside it\n");
    EXPECT_EQ(atEnd.out,
              "a.txt: ok, saved end.apng\nb.txt: 1 error, nothing saved\n"
              "2 files: 1 ok, 1 with errors, 0 unreadable; 1 picture saved\n");
    expectThreeFrames(work_ / "end.apng");

    // Both scripts and both animations share a name, so only the folders keep them apart. Without
    // --beside the second would be refused, as above. The option is also given in its = form here.
    fs::create_directories(work_ / "x");
    fs::create_directories(work_ / "y");
    writeFile(work_ / "x" / "t.txt", kFrames);
    writeFile(work_ / "y" / "t.txt", kFrames);
    const Exit beside = scnplay({"--beside", "--animation=end.apng", "x/t.txt", "y/t.txt"});
    EXPECT_EQ(beside.code, 0) << beside.err;
    EXPECT_EQ(beside.err, "");
    expectThreeFrames(work_ / "x" / "end.apng");
    expectThreeFrames(work_ / "y" / "end.apng");
}

// --compare and --blame save nothing: no picture, no animation.
TEST_F(Processes, CompareAndBlameWriteNoAnimation) {
    // The two scripts are the same, so --compare has no difference to report and exits with 0.
    // Each would save both an animation and a picture if run plainly.
    writeFile(work_ / "a.txt", kFrames + "saveanim ball.png\nsaveimg a.png\n");
    writeFile(work_ / "b.txt", kFrames + "saveanim ball.png\nsaveimg a.png\n");
    const Exit compared = scnplay({"--compare", "a.txt", "b.txt"});
    EXPECT_EQ(compared.code, 0) << compared.err;
    const Exit blamed = scnplay({"--blame", "1,1", "a.txt"});
    EXPECT_EQ(blamed.code, 0) << blamed.err;
    // One listing after both runs covers them both: a file written by either would still be there.
    EXPECT_EQ(listing(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
