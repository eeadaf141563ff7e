// What the replay says beyond one line's fault: text encodings, lines skipped for want of a canvas, saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "script/replay_support.h"

namespace scn {
namespace {

using namespace test;

// 宋 as UTF-8 and as GBK, and the face name 宋体 both ways.
const std::string kSongUtf8 = "\xE5\xAE\x8B";
// Doubles as invalid UTF-8 in the invalidUtf8AfterTheMark case: CB opens a two-byte sequence, and
// CE is not a continuation byte.
const std::string kSongGbk = "\xCB\xCE";
const std::string kSongTiUtf8 = "\xE5\xAE\x8B\xE4\xBD\x93";
const std::string kSongTiGbk = "\xCB\xCE\xCC\xE5";
// Case scripts put it at the very start of the file, where it switches texts to UTF-8, except
// markAfterTheFirstLine, which puts it before a later line and expects an error.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// One replay and all it must say. The message texts are part of the tested behaviour, so rewording
// a message or changing when it is given means changing the rows here too.
struct Messages {
    // Becomes the last part of the test's name, so gtest needs it to be unique within its
    // instantiation and made of letters, digits and underscores.
    const char* name;
    // The whole command file, line ends included. Messages call it t.txt and number its lines from
    // 1; a byte-order mark does not shift the numbers.
    std::string script;
    // A single bad line makes this false, even when the lines after it are replayed and saved.
    bool good;         // no error, warnings allowed
    // Includes the closing summary line. It is empty when there was neither an error nor a
    // warning, as the summary is then left out as well.
    std::string diag;  // everything said, exactly
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const Messages& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state. Four instantiations below feed the same test body, so a new message
// is covered by adding a row to the group it belongs to.
class ReplayMessages : public testing::TestWithParam<Messages> {};

// Both checks are EXPECTs, so a case that gets its text wrong still shows whether the verdict was
// wrong too. Comparing the whole text also catches messages that are extra, repeated or out of
// order.
TEST_P(ReplayMessages, SayWhatHappenedAndWhatToDo) {
    const Outcome run = replayScript(GetParam().script);
    EXPECT_EQ(run.diag, GetParam().diag);
    EXPECT_EQ(run.good, GetParam().good);
}

const std::string kNotUtf8 = "has bytes that are not UTF-8; each is drawn as the font's missing-glyph box\n";
const std::string kLooksUtf8 =
    "looks like UTF-8 but is read as GBK: save the file as GBK, or start it with a UTF-8 byte-order mark "
    "(said once a file)\n";

// Without a mark at the start, texts and face names are read as GBK; with it, as UTF-8. Doubtful
// bytes only warn, so the replay stays good, while a mark on a later line becomes part of the
// command word and makes the line bad.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ReplayMessages,
    testing::Values(
        Messages{"byteOrderMarkMakesTextsUtf8",
                 kByteOrderMark + "initgraph 40 30\nsetfont 16 0 " + kSongTiUtf8 + "\nouttextxy 1 1 " + kSongUtf8 +
                     "\nsaveimg a.png\n",
                 true, ""},
        Messages{
            "invalidUtf8AfterTheMark",
            kByteOrderMark + "initgraph 40 30\nouttextxy 1 1 a\xFF\nouttextxy 1 1 " + kSongGbk + "\nsaveimg a.png\n",
            true,
            "scnplay: t.txt:2: warning: text " + kNotUtf8 + "scnplay: t.txt:3: warning: text " + kNotUtf8 +
                summary("no bad lines, 2 warnings")},
        // 十 and 匹 in GBK (CA AE, C6 A5) are also valid UTF-8: a GBK file's
        // one-character labels must not be taken for UTF-8.
        Messages{"gbkLabelsThatAreValidUtf8AreNotWarnedOf",
                 "initgraph 40 30\nouttextxy 1 1 \xCA\xAE\nouttextxy 1 1 \xC6\xA5\nsaveimg a.png\n", true, ""},
        Messages{"utf8WithoutTheMarkIsWarnedOfOnce",
                 "initgraph 40 30\nouttextxy 1 1 ok\nsetfont 16 0 " + kSongTiUtf8 + "\nouttextxy 1 1 " + kSongUtf8 +
                     "\nsaveimg a.png\n",
                 true, "scnplay: t.txt:3: warning: face name " + kLooksUtf8 + summary("no bad lines, 1 warning")},
        Messages{"gbkIsNotTakenForUtf8",
                 "initgraph 40 30\nsetfont 16 0 " + kSongTiGbk + "\nouttextxy 1 1 " + kSongGbk + "\nsaveimg a.png\n",
                 true, ""},
        Messages{"markAfterTheFirstLine", "initgraph 4 4\n" + kByteOrderMark + "setcolor 1\nsaveimg a.png\n", false,
                 "scnplay: t.txt:2: unknown command '" + kByteOrderMark +
                     "setcolor'; the line starts with a UTF-8 byte-order mark, which only the file's start may "
                     "have\n" +
                     summary("1 bad line")}),
    [](const testing::TestParamInfo<Messages>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayMessages,
    testing::Values(Messages{"commentsAreSkipped",
                             "# drawn by hand\ninitgraph 4 4\n   # indented\n#setcolor x\nsaveimg a.png\n", true, ""},
                    Messages{"aTabIsNamed", "initgraph 4 4\nline 0\t0 3 3\nsaveimg a.png\n", false,
                             "scnplay: t.txt:2: a tab at column 7: fields are separated by spaces, not tabs\n" +
                                 summary("1 bad line")},
                    Messages{"aHexColourIsTranslated", "initgraph 4 4\nsetcolor #FF0000\nsaveimg a.png\n", false,
                             "scnplay: t.txt:2: 'c' must be a decimal colour: write 16711680 for #FF0000\n" +
                                 summary("1 bad line")},
                    Messages{
                        "aSlipOfTheCommandWord", "initgraph 4 4\ncirle 1 1 1\nsaveimg a.png\n", false,
                        "scnplay: t.txt:2: unknown command 'cirle'; did you mean 'circle'?\n" + summary("1 bad line")}),
    [](const testing::TestParamInfo<Messages>& info) { return std::string(info.param.name); });

// Good lines without a canvas are gathered into one message, given at the next initgraph or at the
// end of the file, yet each adds to the bad lines. In the first case the failed initgraph and the
// three commands after it make 4; the blank line is not counted. Before any initgraph, the first
// line gets its own message and only the rest are gathered, so three lines give "2 more" and a
// total of 3. As the count comes late, a bad line in between is reported ahead of it, although the
// count carries the earlier line number.
INSTANTIATE_TEST_SUITE_P(
    NoCanvas, ReplayMessages,
    testing::Values(
        Messages{"linesAfterAFailedInitgraphAreCountedAgainstIt",
                 "initgraph 0 5\nsetcolor 1\n\nline 0 0 1 1\nsaveimg a.png\ninitgraph 2 2\nsaveimg b.png\n", false,
                 "scnplay: t.txt:1: canvas 0 x 5 is out of range: each side must be 1..32768, at most 268435456 "
                 "pixels in all\n"
                 "scnplay: t.txt:1: 3 lines after this failed initgraph were skipped: each needs a canvas\n" +
                     summary("4 bad lines")},
        Messages{"oneLineAfterAFailedInitgraphAtTheEnd", "initgraph 5 0\nsaveimg a.png\n", false,
                 "scnplay: t.txt:1: canvas 5 x 0 is out of range: each side must be 1..32768, at most 268435456 "
                 "pixels in all\n"
                 "scnplay: t.txt:1: 1 line after this failed initgraph was skipped: it needs a canvas\n" +
                     summary("2 bad lines")},
        Messages{"linesBeforeAnyInitgraph", "setcolor 1\nline 0 0 1 1\ncircle 1 1 1\ninitgraph 2 2\nsaveimg a.png\n",
                 false,
                 "scnplay: t.txt:1: no canvas yet: initgraph must come first\n"
                 "scnplay: t.txt:1: 2 more lines before the first initgraph were skipped: each needs a canvas\n" +
                     summary("3 bad lines")},
        Messages{"oneLineBeforeAnyInitgraph", "setcolor 1\ninitgraph 2 2\nsaveimg a.png\n", false,
                 "scnplay: t.txt:1: no canvas yet: initgraph must come first\n" + summary("1 bad line")},
        // Bad lines are still reported one by one; only good ones are counted.
        Messages{"badLinesWithoutACanvasAreStillReported", "initgraph 0 0\nbogus 1\nsetcolor 1\nsaveimg a.png\n", false,
                 "scnplay: t.txt:1: canvas 0 x 0 is out of range: each side must be 1..32768, at most 268435456 "
                 "pixels in all\n"
                 "scnplay: t.txt:2: unknown command 'bogus'\n"
                 "scnplay: t.txt:1: 2 lines after this failed initgraph were skipped: each needs a canvas\n" +
                     summary("4 bad lines")},
        // Each initgraph settles the count of the one before; a second failure starts its own.
        Messages{"twoFailedInitgraphs",
                 "setcolor 1\nsetcolor 2\ninitgraph 0 1\nsetcolor 3\ninitgraph 1 0\nsaveimg a.png\n", false,
                 "scnplay: t.txt:1: no canvas yet: initgraph must come first\n"
                 "scnplay: t.txt:1: 1 more line before the first initgraph was skipped: it needs a canvas\n"
                 "scnplay: t.txt:3: canvas 0 x 1 is out of range: each side must be 1..32768, at most 268435456 "
                 "pixels in all\n"
                 "scnplay: t.txt:3: 1 line after this failed initgraph was skipped: it needs a canvas\n"
                 "scnplay: t.txt:5: canvas 1 x 0 is out of range: each side must be 1..32768, at most 268435456 "
                 "pixels in all\n"
                 "scnplay: t.txt:5: 1 line after this failed initgraph was skipped: it needs a canvas\n" +
                     summary("6 bad lines")},
        // A failed initgraph keeps the canvas there was: nothing is skipped.
        Messages{"aFailedInitgraphKeepsTheOldCanvas", "initgraph 2 2\ninitgraph 0 0\nsetcolor 16\nsaveimg a.png\n",
                 false,
                 "scnplay: t.txt:2: canvas 0 x 0 is out of range: each side must be 1..32768, at most 268435456 "
                 "pixels in all\n" +
                     summary("1 bad line")}),
    [](const testing::TestParamInfo<Messages>& info) { return std::string(info.param.name); });

// An odd file name only warns, and the name is used as written. The extension is compared without
// regard to case. 'a.png ' gets the warning about its space but not a second one about its
// extension. A file without any saveimg line is a warning too, whereas a saveimg with an empty
// name is an error.
INSTANTIATE_TEST_SUITE_P(
    Saves, ReplayMessages,
    testing::Values(
        Messages{"pngInAnyCase", "initgraph 2 2\nsaveimg a.png\nsaveimg B.PNG\nsaveimg c.Png\n", true, ""},
        Messages{"anotherExtension", "initgraph 2 2\nsaveimg enc.jpg\nsaveimg a.png.bak\nsaveimg noextension\n", true,
                 "scnplay: t.txt:2: warning: file name 'enc.jpg' does not end in .png, but the file is written as "
                 "PNG\n"
                 "scnplay: t.txt:3: warning: file name 'a.png.bak' does not end in .png, but the file is written as "
                 "PNG\n"
                 "scnplay: t.txt:4: warning: file name 'noextension' does not end in .png, but the file is written "
                 "as PNG\n" +
                     summary("no bad lines, 3 warnings")},
        Messages{"aLeadingSpace", "initgraph 2 2\nsaveimg  a.png\n", true,
                 "scnplay: t.txt:2: warning: file name ' a.png' starts with a space, which is part of it: one space "
                 "follows saveimg\n" +
                     summary("no bad lines, 1 warning")},
        Messages{"aTrailingSpace", "initgraph 2 2\nsaveimg a.png \n", true,
                 "scnplay: t.txt:2: warning: file name 'a.png ' ends with a space, which is part of it\n" +
                     summary("no bad lines, 1 warning")},
        Messages{"noSaveimgAtAll", "initgraph 2 2\nsetcolor 16\n", true,
                 kNothingSaved + summary("no bad lines, 1 warning")},
        Messages{"anEmptyFile", "", true, kNothingSaved + summary("no bad lines, 1 warning")},
        // A saveimg line, bad or without a canvas, is not missing.
        Messages{"aBadSaveimgIsNotNone", "initgraph 2 2\nsaveimg \n", false,
                 "scnplay: t.txt:2: 'saveimg' needs a file name, got an empty one\n" + summary("1 bad line")},
        Messages{"aSaveimgWithoutCanvasIsNotNone", "saveimg a.png\n", false,
                 "scnplay: t.txt:1: no canvas yet: initgraph must come first\n" + summary("1 bad line")}),
    [](const testing::TestParamInfo<Messages>& info) { return std::string(info.param.name); });

// Past the cap, errors and warnings are counted, each on its own, and the
// summary says how many there were and how many were shown; 0 is no cap.
TEST(ReplayCaps, MessagesPastTheCapAreCountedNotPrinted) {
    const auto script = [](int bad, int warned) {
        std::string lines = "initgraph 2 2\n";
        for (int i = 0; i < bad; ++i) lines += "bogus\n";
        for (int i = 0; i < warned; ++i) lines += "saveimg a.jpg\n";
        return lines;
    };
    // Errors and warnings each have the full cap to themselves: with a cap of 5, 10 bad lines and
    // 8 warnings show 5 of each. "(n shown)" appears only when something was held back, so 100 bad
    // lines under the default cap go without it.
    const struct {
        std::int64_t cap;
        int bad, warned;
        int badShown, warnedShown;
        std::string summary;  // empty: none at all
    } cases[] = {
        {kDefaultMaxMessages, 150, 3, 100, 3, "150 bad lines (100 shown), 3 warnings"},
        {kDefaultMaxMessages, 100, 100, 100, 100, "100 bad lines, 100 warnings"},
        {5, 10, 8, 5, 5, "10 bad lines (5 shown), 8 warnings (5 shown)"},
        {5, 0, 8, 0, 5, "no bad lines, 8 warnings (5 shown)"},
        {5, 7, 0, 5, 0, "7 bad lines (5 shown)"},
        {1, 1, 1, 1, 1, "1 bad line, 1 warning"},
        {0, 150, 120, 150, 120, "150 bad lines, 120 warnings"},
        {0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // Names the failing row by its cap and its two counts, for example "5 10 8".
        SCOPED_TRACE(std::to_string(c.cap) + " " + std::to_string(c.bad) + " " + std::to_string(c.warned));
        ReplayOptions options;
        options.maxMessages = c.cap;
        options.save = saveNothing;
        std::ostringstream diag;
        // The closing saveimg keeps the warning that nothing was saved out of rows without warned
        // lines, such as {5, 7, 0}, whose summary has no warnings.
        replayMemory(script(c.bad, c.warned) + "saveimg a.png\n", diag, options);
        std::string expected;
        // The messages shown are the first ones in the file, not the last.
        for (int i = 0; i < c.badShown; ++i)
            expected += "scnplay: t.txt:" + std::to_string(i + 2) + ": unknown command 'bogus'\n";
        for (int i = 0; i < c.warnedShown; ++i) {
            expected += "scnplay: t.txt:" + std::to_string(c.bad + i + 2) +
                        ": warning: file name 'a.jpg' does not end in .png, but the file is written as PNG\n";
        }
        // A replay with nothing to report must leave the output empty, without even a summary
        // saying so.
        if (!c.summary.empty()) expected += summary(c.summary);
        EXPECT_EQ(diag.str(), expected);
    }
}

// Lines skipped for want of a canvas count as bad lines, and as shown when
// the message that counts them is.
TEST(ReplayCaps, SkippedLinesCountInTheSummary) {
    ReplayOptions options;
    options.maxMessages = 1;
    std::ostringstream diag;
    replayMemory("setcolor 1\nsetcolor 2\nsetcolor 3\nbogus\n", diag, options);
    EXPECT_EQ(diag.str(),
              "scnplay: t.txt:1: no canvas yet: initgraph must come first\n"
              "scnplay: t.txt: warning: nothing was saved: the file has no saveimg line\n" +
                  summary("4 bad lines (1 shown), 1 warning"));
}

// The byte-order mark changes how texts are read, and nothing else: a UTF-8
// file with it draws what its GBK twin draws.
TEST(ReplayEncodings, AUtf8FileWithTheMarkDrawsLikeItsGbkTwin) {
    // The commands are plain ASCII, the same bytes in either encoding, so the scenes differ only
    // in the face name and the text.
    const auto scene = [](const std::string& face, const std::string& text) {
        return "initgraph 64 40\nsetfont 24 0 " + face + "\nouttextxy 4 4 " + text + "\nsaveimg a.png\n";
    };
    const Outcome gbk = replayScript(scene(kSongTiGbk, kSongGbk + "x"));
    const Outcome utf8 = replayScript(kByteOrderMark + scene(kSongTiUtf8, kSongUtf8 + "x"));
    // Read as GBK, the text's bytes E5 AE 8B 78 pair up as E5AE and 8B78, so even the "x" is
    // swallowed into a second character.
    const Outcome unmarked = replayScript(scene(kSongTiUtf8, kSongUtf8 + "x"));
    // These must stop the test on failure, as saves[0] is read below.
    ASSERT_EQ(gbk.saves.size(), 1u);
    ASSERT_EQ(utf8.saves.size(), 1u);
    ASSERT_EQ(unmarked.saves.size(), 1u);
    // Guards the comparison that follows: two canvases left blank would be equal as well.
    EXPECT_FALSE(everyPixelIs(gbk.saves[0].canvas, 0));
    EXPECT_EQ(utf8.saves[0].canvas.pixels(), gbk.saves[0].canvas.pixels());
    // Without the mark the same bytes are GBK: other characters, other pixels.
    EXPECT_NE(unmarked.saves[0].canvas.pixels(), gbk.saves[0].canvas.pixels());
}

}  // namespace
}  // namespace scn
