// --compare and --blame as processes: verdicts, the lines named, tolerance, PNGs, sizes, the diff picture, JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "processes.h"
#include "support/files.h"
#include "support/png_reader.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::readPngFile;
using hc::test::writeFile;

const std::string kHead = "initgraph 100 80\nsetbkcolor 16579836\nsetcolor 168\n";

// Exit codes carry the verdict in these tests: 0 for same, 1 for differ, 2 when no comparison
// could be made or the diff picture could not be saved.
class Compare : public Processes {
protected:
    // Writes both drawings into the work folder and compares them there, `a` as the reference and
    // `b` as the file judged against it. Each call overwrites a.txt and b.txt, so a test may call
    // it again with other options.
    Exit compare(const std::string& a, const std::string& b, std::vector<std::string> options = {}) {
        writeFile(work_ / "a.txt", a);
        writeFile(work_ / "b.txt", b);
        // `options` is taken by value, so it can grow into the whole argument list: --compare, the
        // caller's options, then the two files with the reference first.
        options.insert(options.begin(), "--compare");
        options.push_back("a.txt");
        options.push_back("b.txt");
        return scnplay(options);
    }
};

// The line covers x 10 to 20 at y 10 and the circle starts at x 30, so drawing order cannot
// matter. Swapping the line's ends must not matter either.
TEST_F(Compare, TheSameDrawingIsSameWhateverItsLines) {
    // The same pixels by other commands, one line moved where nothing overlaps it.
    const Exit exit = compare(kHead + "line 10 10 20 10\ncircle 50 40 10\nsaveimg a.png\n",
                              kHead + "circle 50 40 10\n# a comment\nline 20 10 10 10\nsaveimg b.png\n");
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.out, "same: 100 x 80 pixels\n");
    EXPECT_EQ(exit.err, "");
    EXPECT_FALSE(fs::exists(work_ / "a.png"));  // a comparison saves nothing
}

// Where only the 20 ring is drawn, b.txt still shows its background, so its setbkcolor is named
// against the reference's circle; where only the 19 ring is drawn it is the other way round. 112 +
// 108 = 220, and the box is the larger ring's extent, 50 ± 20 by 40 ± 20.
TEST_F(Compare, NamesTheLinesBehindEachDifference) {
    const Exit exit = compare(kHead + "circle 50 40 20\nsaveimg a.png\n", kHead + "circle 50 40 19\nsaveimg b.png\n");
    EXPECT_EQ(exit.code, 1);
    // The two rings share no pixel: each pair is one ring, and they add up.
    EXPECT_EQ(exit.out,
              "differ: 220 of 8000 pixels, in (30, 20) to (70, 60)\n"
              "b.txt:2: setbkcolor 16579836: 112 pixels differ from a.txt:4: circle 50 40 20\n"
              "b.txt:4: circle 50 40 19: 108 pixels differ from a.txt:2: setbkcolor 16579836\n");
}

// Both files hold the same commands in another order. The line rises less than one row per column,
// so inside the bar it has one pixel for each x from 0 to 30, which makes 31. Those show the bar
// in a.txt, where it is painted last, and the line in b.txt.
TEST_F(Compare, AMovedLineIsNamedWhereItNowPaintsOverOthers) {
    const std::string bar = "setfillcolor 43008\nbar 0 0 30 30\n";
    const std::string line = "line 0 0 99 79\n";
    const Exit exit = compare(kHead + line + bar + "saveimg a.png\n", kHead + bar + line + "saveimg b.png\n");
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.out.find("\nb.txt:6: line 0 0 99 79: 31 pixels differ from a.txt:6: bar 0 0 30 30\n"),
              std::string::npos)
        << exit.out;
}

TEST_F(Compare, SourceCommentsNameTheProgramsLines) {
    const Exit exit = compare(kHead + "# at ref.cpp:10\ncircle 50 40 20\nsaveimg a.png\n",
                              kHead + "# at prog.cpp:42\n\ncircle 50 40 19\nsaveimg b.png\n");
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.out.find("b.txt:6: circle 50 40 19 (at prog.cpp:42): 108 pixels differ from a.txt:2: setbkcolor "
                            "16579836\n"),
              std::string::npos)
        << exit.out;
    EXPECT_NE(exit.out.find("from a.txt:5: circle 50 40 20 (at ref.cpp:10)\n"), std::string::npos) << exit.out;
}

// The channels differ by 3, 2 and 3, so tolerance 3 accepts the pair and 2 does not, though one
// channel is still within it. The bar includes both its corners: 11 x 11 = 121 pixels. The two
// calls also cover both spellings of the option, with a space and with an equals sign.
TEST_F(Compare, ToleranceLetsEachChannelDifferByThatMuch) {
    const std::string a = kHead + "setfillcolor 1056816\nbar 10 10 20 20\nsaveimg a.png\n";  // 0x102030
    const std::string b = kHead + "setfillcolor 1253939\nbar 10 10 20 20\nsaveimg b.png\n";  // 0x132233
    EXPECT_EQ(compare(a, b, {"--tolerance", "3"}).out, "same within tolerance 3: 100 x 80 pixels\n");
    const Exit two = compare(a, b, {"--tolerance=2"});
    EXPECT_EQ(two.code, 1);
    EXPECT_EQ(two.out.substr(0, two.out.find('\n')),
              "differ within tolerance 2: 121 of 8000 pixels, in (10, 10) to (20, 20)");
}

// With unequal sizes there is no pixel count, no box and no command list, only the two sizes.
TEST_F(Compare, SizesThatDifferAreSaidAsSuch) {
    const Exit exit = compare(kHead + "saveimg a.png\n", "initgraph 100 81\nsaveimg b.png\n");
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.out, "differ: sizes 100 x 80 (a.txt) and 100 x 81 (b.txt)\n");
}

TEST_F(Compare, MissingAndUnreadableFilesAreErrors) {
    writeFile(work_ / "a.txt", kHead + "saveimg a.png\n");
    const Exit missing = scnplay({"--compare", "a.txt", "none.png"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "scnplay: none.png: No such file or directory\n");
    // The explicit length of 18 is the 8 bytes of the PNG signature plus 10 of text. The signature
    // is right, so the file has to be refused for what follows it.
    writeFile(work_ / "broken.png", std::string("\x89PNG\r\n\x1A\nnot really", 18));
    const Exit broken = scnplay({"--compare", "a.txt", "broken.png"});
    EXPECT_EQ(broken.code, 2);
    // Only the first 29 characters are compared, which leaves the rest of the message free to
    // change.
    EXPECT_EQ(broken.err.substr(0, 29), "scnplay: broken.png: not a PN") << broken.err;
    const Exit json = scnplay({"--compare", "--json", "a.txt", "none.png"});
    EXPECT_EQ(json.code, 2);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    // Null rather than false: with a file that cannot be read there is no verdict either way.
    EXPECT_TRUE(report["same"].is_null());
    EXPECT_EQ(report["error"], "none.png: No such file or directory");
    const Exit noSuchSave = scnplay({"--compare", "--save", "2", "a.txt", "a.txt"});
    EXPECT_EQ(noSuchSave.code, 2);
    EXPECT_EQ(noSuchSave.err, "scnplay: a.txt: saves 1 picture; --save 2 asks for picture 2\n");
}

// Each replay's messages are capped and summed up on their own, as any
// replay's are, and change nothing of the verdict.
TEST_F(Compare, EachFilesMessagesAreCappedOnTheirOwn) {
    std::string bad;
    for (int i = 0; i < 150; ++i) bad += "cirle 1 1 1\n";
    const Exit exit = compare(kHead + bad + "saveimg a.png\n", kHead + "saveimg b.png\n", {"--max-errors", "2"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.out, "same: 100 x 80 pixels\n");
    EXPECT_EQ(exit.err,
              "scnplay: a.txt:4: unknown command 'cirle'; did you mean 'circle'?\n"
              "scnplay: a.txt:5: unknown command 'cirle'; did you mean 'circle'?\n"
              "scnplay: a.txt: 150 bad lines (2 shown)\n");
}

TEST_F(Compare, APngAgainstTheCommandFileThatSavedIt) {
    writeFile(work_ / "a.txt", kHead + "circle 50 40 20\nsaveimg a.png\n");
    // This plain run is what puts a.png on disk, since --compare does not save; without it the
    // comparisons below would have no PNG to read.
    ASSERT_EQ(scnplay({"a.txt"}).code, 0);
    writeFile(work_ / "b.txt", kHead + "circle 50 40 21\nsaveimg b.png\n");
    EXPECT_EQ(scnplay({"--compare", "a.png", "a.txt"}).out, "same: 100 x 80 pixels\n");
    // A PNG has no commands to name, so its side of the difference is just the file name.
    const Exit exit = scnplay({"--compare", "a.png", "b.txt"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.out.find("\nb.txt:4: circle 50 40 21: 120 pixels differ from a.png\n"), std::string::npos)
        << exit.out;
}

// The picture chosen is announced only for a.txt, which saves twice; b.txt saves once and gets no
// such line. By default the last save counts, so the circle's 112 pixels differ. With --save 1
// both canvases are still empty and match.
TEST_F(Compare, TheLastSaveOrTheOneAskedForIsCompared) {
    const std::string a = kHead + "saveimg empty.png\ncircle 50 40 20\nsaveimg a.png\n";
    const std::string b = kHead + "saveimg b.png\n";
    EXPECT_EQ(compare(a, b).out.substr(0, 46), "a.txt:6: compared: saveimg a.png\ndiffer: 112 o");
    EXPECT_EQ(compare(a, b, {"--save", "1"}).out, "a.txt:4: compared: saveimg empty.png\nsame: 100 x 80 pixels\n");
}

TEST_F(Compare, TheDiffPictureGreysWhatMatchesAndColoursWhatDiffers) {
    // REF's circle is missing from FILE, FILE's bar is extra.
    const Exit exit = compare(kHead + "circle 50 40 20\nsaveimg a.png\n",
                              kHead + "setfillcolor 168\nbar 0 0 3 3\nsaveimg b.png\n", {"--diff", "d.png"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.out.find("\ndiff picture: d.png\n"), std::string::npos) << exit.out;
    const hc::test::PngFile d = readPngFile(work_ / "d.png");
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.at(70, 40), 0xFF0000u);  // the circle's right end: missing
    EXPECT_EQ(d.at(1, 1), 0x0000FFu);    // the bar: extra
    // The circle is not filled, so its centre is background in both files. A match must come out
    // grey, with three equal channels, and in the lighter half of the range.
    const std::uint32_t grey = d.at(50, 40);
    EXPECT_EQ(grey >> 16, grey & 0xFF);
    EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
    EXPECT_GE(grey & 0xFF, 128u);
    // Confined as saveimg is.
    const Exit outside = compare(kHead + "saveimg a.png\n", kHead + "saveimg b.png\n", {"--diff", "../d.png"});
    EXPECT_EQ(outside.code, 2);
    EXPECT_EQ(outside.err, "scnplay: cannot save '../d.png': outside the output folder; --allow-any-path permits it\n");
}

TEST_F(Compare, JsonSaysTheSameAsOneObject) {
    // A GBK text (not UTF-8) and a quote in the lines named.
    const Exit exit = compare(kHead + "# at \"q\".cpp:3\nouttextxy 5 5 \xC4\xE3\nsaveimg a.png\n",
                              kHead + "cirle 1 1 1\nsaveimg b.png\n", {"--json", "--diff", "d.png"});
    EXPECT_EQ(exit.code, 1);
    nlohmann::json report;
    ASSERT_NO_THROW(report = nlohmann::json::parse(exit.out)) << exit.out;
    EXPECT_EQ(report["same"], false);
    EXPECT_EQ(report["sizes_differ"], false);
    // How many pixels the text covers depends on the font, so only a count above zero is asked
    // for.
    EXPECT_GT(report["pixels"].get<int>(), 0);
    EXPECT_EQ(report["of"], 8000);
    EXPECT_LE(report["box"]["left"].get<int>(), report["box"]["right"].get<int>());
    EXPECT_EQ(report["reference"]["kind"], "commands");
    EXPECT_EQ(report["reference"]["save"]["line"], 6);
    EXPECT_EQ(report["file"]["bad_lines"], true);
    EXPECT_EQ(report["file"]["messages"][0], "scnplay: b.txt:4: unknown command 'cirle'; did you mean 'circle'?");
    const nlohmann::json& first = report["commands"][0];
    EXPECT_EQ(first["file"]["line"], 2);
    EXPECT_EQ(first["reference"]["command"], "outtextxy 5 5 \\xc4\\xe3");
    EXPECT_EQ(first["reference"]["source"], "\"q\".cpp:3");
    EXPECT_EQ(report["more_commands"], 0);
    EXPECT_EQ(report["diff"], "d.png");
}

class Blame : public Processes {};

// 11010048 is 0xA80000 and 255 is 0x0000FF. At the first save the pixel has the bar's colour;
// putpixel then writes that same colour, and the fill from (5, 5) reaches the pixel and recolours
// it, so the second save names the fill.
TEST_F(Blame, NamesTheLastLineThatChangedThePixelAtEachSave) {
    writeFile(work_ / "t.txt", kHead +
                                   "setfillcolor 11010048\nbar 0 0 30 30\nsaveimg one.png\n"
                                   "putpixel 10 20 11010048\nfill 5 5 11010048 255\nsaveimg two.png\n");
    const Exit exit = scnplay({"--blame", "10,20", "t.txt"});
    EXPECT_EQ(exit.code, 0) << exit.err;
    EXPECT_EQ(exit.out,
              "t.txt:6: saveimg one.png: (10, 20) 0xA80000 from t.txt:5: bar 0 0 30 30\n"
              "t.txt:9: saveimg two.png: (10, 20) 0x0000FF from t.txt:8: fill 5 5 11010048 255\n");
    EXPECT_FALSE(fs::exists(work_ / "one.png"));
}

// (70, 40) is the circle's right end, 50 + 20. The second "# at" comment comes after the circle
// and must not replace the one it was drawn under.
TEST_F(Blame, NamesTheSourceLineOfItsAtComment) {
    writeFile(work_ / "t.txt", kHead + "# at prog.cpp:42\ncircle 50 40 20\n# at prog.cpp:43\nsaveimg a.png\n");
    EXPECT_EQ(scnplay({"--blame", "70,40", "t.txt"}).out,
              "t.txt:7: saveimg a.png: (70, 40) 0x0000A8 from t.txt:5: circle 50 40 20 (at prog.cpp:42)\n");
    // Columns run from 0 to 99, so x = 100 is the first one off the canvas.
    EXPECT_EQ(scnplay({"--blame", "100,40", "t.txt"}).out,
              "t.txt:7: saveimg a.png: (100, 40) is off the 100 x 80 canvas\n");
}

TEST_F(Blame, AFileThatSavesNothingIsBlamedAtItsEnd) {
    writeFile(work_ / "t.txt", kHead + "line 0 0 99 0\n");
    const Exit exit = scnplay({"--blame", "3,0", "t.txt"});
    EXPECT_EQ(exit.out, "t.txt: at the end: (3, 0) 0x0000A8 from t.txt:4: line 0 0 99 0\n");
    // Without an initgraph there is no pixel to look up, and the exit code is 1.
    writeFile(work_ / "u.txt", "cirle 1 1 1\n");
    const Exit bad = scnplay({"--blame", "3,0", "u.txt"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "u.txt: at the end: no canvas\n");
}

}  // namespace

namespace {

// Runs the grading shell script rather than scnplay itself, on a reference drawing and a folder
// with one subfolder per student.
class GradingScript : public Processes {};

TEST_F(GradingScript, PrintsATableOfTheClass) {
    writeFile(work_ / "ref.txt", kHead + "circle 50 40 20\nsaveimg plot.png\n");
    for (const char* student : {"ann", "bob", "cy", "dee"}) fs::create_directories(work_ / "class" / student);
    writeFile(work_ / "class/ann/plot.txt", kHead + "circle 50 40 20\nsaveimg plot.png\n");
    writeFile(work_ / "class/bob/plot.txt", kHead + "circle 50 40 19\nsaveimg plot.png\n");
    writeFile(work_ / "class/cy/plot.txt", "initgraph 100 81\nsaveimg plot.png\n");
    // The folder of the built scnplay goes first on PATH, so that a lookup by name finds this
    // build before an installed one. The exit code is 1 because not every student's drawing is the
    // same.
    const Exit exit = run("/bin/sh", {GRADE_SCRIPT, "ref.txt", "class"}, fs::path(SCNPLAY_BIN).parent_path());
    EXPECT_EQ(exit.code, 1) << exit.err;
    EXPECT_EQ(exit.out,
              "student          result    pixels  first differing command\n"
              "ann              same           0  -\n"
              "bob              differ       220  2: setbkcolor 16579836 | ref 4: circle 50 40 20\n"
              "cy               differ      size  -\n"
              "dee              missing        -  no plot.txt\n");
    EXPECT_FALSE(fs::exists(work_ / "class/ann/plot.png"));
}

}  // namespace
