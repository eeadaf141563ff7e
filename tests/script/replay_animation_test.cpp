// delay and saveanim replayed: each frame is the canvas a saveimg in its place would save; what is said, and when.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "script/replay_support.h"
#include "support/apng_reader.h"

namespace scn {
namespace {

using namespace test;

// `script` with a saveimg line before each delay line: what the canvas is
// at each delay, saved the plain way, to hold each frame to.
std::string withSaveimgAtEachDelay(const std::string& script) {
    // Lines are copied in order and each ends in a newline, even a last one that had none. The
    // saveimg goes above its delay, so both see the same canvas: "putpixel 1 1 255", "delay 5"
    // becomes putpixel, saveimg, delay.
    std::string out;
    for (std::size_t at = 0; at < script.size();) {
        // On a last line without a newline, end is npos; substr then cuts the huge length down to
        // what is left of the script.
        const std::size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        // The space in the prefix keeps a longer word that merely begins with "delay" from
        // matching.
        if (line.starts_with("delay ")) out += "saveimg frame.png\n";
        out += line + "\n";
        // After a final newline, at equals the size and the loop ends, so no empty line is added.
        at = end == std::string::npos ? script.size() : end + 1;
    }
    return out;
}

// The frames of the script's one animation against the canvases a saveimg
// at each delay saves, those that change nothing merged into the one before.
void expectFramesAreTheCanvasesAtTheDelays(const std::string& script) {
    // The script is replayed twice: unchanged for its animation, then with the extra saveimg lines
    // for the canvases to compare with.
    const Outcome run = replayScript(script);
    ASSERT_TRUE(run.good) << run.diag;
    ASSERT_EQ(run.animations.size(), 1u);
    const Outcome plain = replayScript(withSaveimgAtEachDelay(script));
    // These point into plain.saves, so plain must stay alive and unchanged until the comparison is
    // done.
    std::vector<const Canvas*> expected;
    for (const Saved& s : plain.saves) {
        // Leaves out a saveimg the script may hold under another name; a script passed in must not
        // save to frame.png itself.
        if (s.path != "frame.png") continue;
        // Compared with the last canvas kept, not with all of them: canvases A, A, B, A give the
        // three frames A, B, A.
        if (expected.empty() || expected.back()->pixels() != s.canvas.pixels()) expected.push_back(&s.canvas);
    }
    const hc::test::ApngFile file = hc::test::readApng(run.animations[0].file);
    ASSERT_TRUE(file.ok()) << file.error;
    // Must stop on a mismatch, as the loop below indexes file.frames by the positions in expected.
    ASSERT_EQ(file.frames.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Canvas& canvas = *expected[i];
        // The image is read row by row, pixel (x, y) at y * width + x, so a frame must cover the
        // whole canvas even where little changed. The top byte is set to FF because the decoded
        // pixels carry an opaque alpha there. The first differing pixel ends the check, which
        // avoids a message for each pixel of a wrong frame.
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                ASSERT_EQ(file.frames[i].image[static_cast<std::size_t>(y * canvas.width() + x)],
                          0xFF000000u | canvas.get(x, y))
                    << "frame " << i << " at (" << x << ", " << y << ")";
    }
}

// The three scripts cover frames that all differ, queued text, and merging. In the last, five
// delays make three frames: delays 10 and 20 share the blank canvas, 30 has the pixel, 40 and 0
// share the cleared one.
TEST(ReplayAnimation, EachFrameIsTheCanvasAtItsDelay) {
    // A ball bouncing off the walls, as a game loop draws it.
    std::string ball = "initgraph 120 80\nsetbkcolor 16579836\nsetfillcolor 11010048\n";
    // The step turns only once the centre has passed a bound, and that position is still drawn: x
    // runs 10, 17, ... 108, 115, then back to 108. With radius 8 the ball at 115 reaches 123 on a
    // canvas 120 wide, so clipped shapes are compared too.
    for (int k = 0, x = 10, y = 10, dx = 7, dy = 5; k < 40; ++k, x += dx, y += dy) {
        if (x < 10 || x > 110) dx = -dx;
        if (y < 10 || y > 70) dy = -dy;
        ball += "cleardevice\nfillellipse " + std::to_string(x) + " " + std::to_string(y) + " 8 8\ndelay 50\n";
    }
    expectFramesAreTheCanvasesAtTheDelays(ball + "saveanim ball.png\n");
    // Text queued before a delay is drawn before the frame is taken.
    expectFramesAreTheCanvasesAtTheDelays(
        "initgraph 80 40\nsetcolor 16777215\nouttextxy 2 2 tick\ndelay 500\nsetcolor 43008\n"
        "outtextxy 2 20 tock\ndelay 500\nsaveanim clock.png\n");
    // Frames that change nothing, and a canvas cleared in another colour.
    expectFramesAreTheCanvasesAtTheDelays(
        "initgraph 30 30\ndelay 10\ndelay 20\nputpixel 3 3 255\ndelay 30\nsetbkcolor 65280\ncleardevice\ndelay 40\n"
        "delay 0\nsaveanim still.png\n");
}

TEST(ReplayAnimation, EverySaveanimWritesTheFramesSoFar) {
    // The first saveanim leaves the frames in place, so b.png holds the two of a.png and the one
    // taken after it. The pixel at 3 3 has no delay after it and is in neither file.
    const Outcome run = replayScript(
        "initgraph 10 10\ndelay 100\nputpixel 1 1 255\ndelay 100\nsaveanim a.png\nputpixel 2 2 255\ndelay 100\n"
        "saveanim b.png\nputpixel 3 3 255\n");
    ASSERT_TRUE(run.good) << run.diag;
    ASSERT_EQ(run.animations.size(), 2u);
    EXPECT_EQ(run.animations[0].path, "a.png");
    EXPECT_EQ(hc::test::readApng(run.animations[0].file).frames.size(), 2u);
    EXPECT_EQ(run.animations[1].path, "b.png");
    EXPECT_EQ(hc::test::readApng(run.animations[1].file).frames.size(), 3u);
}

// A new canvas starts a new animation, of its own size.
TEST(ReplayAnimation, ANewCanvasStartsANewAnimation) {
    const Outcome run = replayScript(
        "initgraph 10 10\ndelay 100\nsaveanim a.png\ninitgraph 20 5\ndelay 7\nputpixel 0 0 1\ndelay 8\n"
        "saveanim b.png\n");
    ASSERT_TRUE(run.good) << run.diag;
    ASSERT_EQ(run.animations.size(), 2u);
    const hc::test::ApngFile second = hc::test::readApng(run.animations[1].file);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_EQ(second.width, 20u);
    // Two frames, not three: the one taken on the 10 x 10 canvas is not carried over. The putpixel
    // between the delays keeps these two from merging.
    ASSERT_EQ(second.frames.size(), 2u);
    EXPECT_DOUBLE_EQ(second.frames[0].delayMs(), 7);
}

// --animation NAME saves what a last line saveanim NAME would.
TEST(ReplayAnimation, TheAnimationOptionSavesAtTheEnd) {
    const std::string frames = "initgraph 10 10\ndelay 100\nputpixel 1 1 255\ndelay 100\n";
    ReplayOptions options;
    options.animation = "end.png";
    // The last pixel is drawn after the final delay in one script and after saveanim in the other;
    // equal files show that it reaches no frame either way.
    const Outcome atEnd = replayScript(frames + "putpixel 5 5 255\n", options);
    const Outcome byLine = replayScript(frames + "saveanim end.png\nputpixel 5 5 255\n");
    EXPECT_TRUE(atEnd.good) << atEnd.diag;
    // The option counts as saving, so the warning about delay lines without a saveanim line must
    // not appear.
    EXPECT_EQ(atEnd.diag, "");
    ASSERT_EQ(atEnd.animations.size(), 1u);
    ASSERT_EQ(byLine.animations.size(), 1u);
    EXPECT_EQ(atEnd.animations[0].path, "end.png");
    EXPECT_EQ(atEnd.animations[0].file, byLine.animations[0].file);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. diag is the complete output, compared exactly; good
// stays true when there are only warnings.
struct Said {
    const char* name;
    std::string script;
    std::string animation;  // --animation's name, or none
    bool good;
    std::string diag;
};

// gtest finds this through Said's namespace, so it must stay beside the type; failures then show
// the row's name instead of the raw bytes of the struct.
[[maybe_unused]] void PrintTo(const Said& c, std::ostream* os) { *os << c.name; }

class AnimationMessages : public testing::TestWithParam<Said> {};

TEST_P(AnimationMessages, SayWhatHappenedAndWhatToDo) {
    ReplayOptions options;
    options.animation = GetParam().animation;
    // Two names pick a saver that fails. It serves the script's saveanim lines as well as the
    // option, so those rows expect two messages, one with a line number and one without.
    if (GetParam().animation == "refused.png") {
        options.saveAnimation = [](const Animation&, const std::string&) {
            return Status::failure("Permission denied");
        };
    } else if (GetParam().animation == "blocked.png") {
        // A reason may quote a name from the disk, control bytes and all.
        options.saveAnimation = [](const Animation&, const std::string&) {
            // The escape and bell bytes must come out as the visible text \x1B and \x07 in the
            // expected message.
            return Status::failure("cannot make folder '\x1B]0;x\x07': a file is in the way");
        };
    }
    const Outcome run = replayScript(GetParam().script, options);
    EXPECT_EQ(run.diag, GetParam().diag);
    EXPECT_EQ(run.good, GetParam().good);
}

INSTANTIATE_TEST_SUITE_P(
    Animation, AnimationMessages,
    testing::Values(
        Said{"saveanimBeforeAnyFrame", "initgraph 4 4\nsaveanim a.png\ndelay 5\nsaveanim b.png\n", "", false,
             "scnplay: t.txt:2: no frame to save yet: saveanim writes the frames that delay lines take; draw a frame, "
             "then 'delay MS', before it\n" +
                 summary("1 bad line")},
        Said{"delayAndSaveanimNeedACanvas", "delay 5\nsaveanim a.png\ninitgraph 2 2\ndelay 1\nsaveanim a.png\n", "",
             false,
             "scnplay: t.txt:1: no canvas yet: initgraph must come first\n"
             "scnplay: t.txt:1: 1 more line before the first initgraph was skipped: it needs a canvas\n" +
                 summary("2 bad lines")},
        Said{"anotherExtension", "initgraph 2 2\ndelay 5\nsaveanim a.gif\nsaveanim b.APNG\nsaveanim c.Png\n", "", true,
             "scnplay: t.txt:3: warning: file name 'a.gif' does not end in .png or .apng, but the file is written as "
             "an animated PNG\n" +
                 summary("no bad lines, 1 warning")},
        Said{"aLeadingSpace", "initgraph 2 2\ndelay 5\nsaveanim  a.png\n", "", true,
             "scnplay: t.txt:3: warning: file name ' a.png' starts with a space, which is part of it: one space "
             "follows saveanim\n" +
                 summary("no bad lines, 1 warning")},
        Said{"aSaveThatFails", "initgraph 2 2\ndelay 5\nsaveanim a.png\n", "refused.png", false,
             "scnplay: t.txt:3: cannot save 'a.png': Permission denied\n"
             "scnplay: t.txt: cannot save the animation 'refused.png': Permission denied\n" +
                 summary("1 bad line")},
        Said{"aReasonIsShownEscaped", "initgraph 2 2\ndelay 5\nsaveanim a.png\n", "blocked.png", false,
             "scnplay: t.txt:3: cannot save 'a.png': cannot make folder '\\x1B]0;x\\x07': a file is in the way\n"
             "scnplay: t.txt: cannot save the animation 'blocked.png': cannot make folder '\\x1B]0;x\\x07': a file "
             "is in the way\n" +
                 summary("1 bad line")},
        Said{"framesButNoSaveanim", "initgraph 2 2\ndelay 5\n", "", true,
             "scnplay: t.txt: warning: nothing was saved: the file has delay lines but no saveanim line; add one, or "
             "run scnplay --animation NAME\n" +
                 summary("no bad lines, 1 warning")},
        Said{"framesAndSaveimgButNoSaveanim", "initgraph 2 2\ndelay 5\nsaveimg a.png\n", "", true,
             "scnplay: t.txt: warning: the frames of the delay lines were not saved: the file has no saveanim line; "
             "add one, or run scnplay --animation NAME\n" +
                 summary("no bad lines, 1 warning")},
        Said{"theAnimationOptionWithoutFrames", "initgraph 2 2\nsaveimg a.png\n", "a.png", false,
             "scnplay: t.txt: cannot save the animation 'a.png': no frame to save: no delay line took one (of the last "
             "canvas)\n"},
        Said{"anInitgraphDropsUnsavedFrames",
             "initgraph 2 2\ndelay 5\nputpixel 0 0 9\ndelay 5\ninitgraph 3 3\ndelay 5\nsaveanim a.png\ninitgraph 3 3\n",
             "", true,
             "scnplay: t.txt:5: warning: the animation's 2 frames are dropped unsaved: a new canvas starts a new "
             "animation; put saveanim before this initgraph to keep them\n" +
                 summary("no bad lines, 1 warning")},
        Said{"aFailedInitgraphKeepsTheFrames", "initgraph 2 2\ndelay 5\ninitgraph 0 0\nsaveanim a.png\n", "", false,
             "scnplay: t.txt:3: canvas 0 x 0 is out of range: each side must be 1..32768, at most 268435456 pixels in "
             "all\n" +
                 summary("1 bad line")},
        Said{"aFrameThatLengthensTheLastIsStillUnsaved",
             "initgraph 2 2\ndelay 5\nsaveanim a.png\ndelay 5\n"
             "initgraph 2 2\n",
             "", true,
             "scnplay: t.txt:5: warning: the animation's 1 frame is dropped unsaved: a new canvas starts a new "
             "animation; put saveanim before this initgraph to keep them\n" +
                 summary("no bad lines, 1 warning")}),
    [](const testing::TestParamInfo<Said>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scn
