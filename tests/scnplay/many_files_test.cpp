// Many files in one run, as processes: the same pictures as one run each, saves claimed in order, messages in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "processes.h"
#include "support/files.h"

namespace {

using namespace scnplay_test;
using hc::test::Exit;
using hc::test::readFile;
using hc::test::writeFile;

// A small drawing of its own for each number, with text, saved as `save`.
std::string drawing(int n, const std::string& save) {
    return "initgraph 160 120\nsetbkcolor 16579836\nsetcolor " + std::to_string(n * 40) + "\ncircle 80 60 " +
           std::to_string(10 + n) + "\nsetfillcolor 43008\nbar 5 5 " + std::to_string(20 + n) +
           " 30\nfill 150 110 16579836 11010048\nsetfont 16 0 DejaVu Sans\nouttextxy 10 90 student " +
           std::to_string(n) + "\nsaveimg " + save + "\n";
}

class ManyFiles : public Processes {};

TEST_F(ManyFiles, PicturesAreTheBytesOfOneRunEach) {
    std::vector<std::string> args = {"-j", "3", "--beside"};
    for (int n = 0; n < 7; ++n) {
        const fs::path folder = work_ / ("s" + std::to_string(n));
        fs::create_directory(folder);
        writeFile(folder / "plot.txt", drawing(n, "plot.png"));
        args.push_back("s" + std::to_string(n) + "/plot.txt");
    }
    const Exit many = scnplay(args);
    ASSERT_EQ(many.code, 0) << many.err;
    for (int n = 0; n < 7; ++n) {
        const fs::path folder = work_ / ("s" + std::to_string(n));
        const std::string together = readFile(folder / "plot.png");
        ASSERT_FALSE(together.empty());
        const Exit one = scnplay({"--beside", "s" + std::to_string(n) + "/plot.txt"});
        ASSERT_EQ(one.code, 0) << one.err;
        EXPECT_EQ(readFile(folder / "plot.png"), together) << n;
    }
    EXPECT_EQ(many.out.substr(many.out.rfind('\n', many.out.size() - 2) + 1),
              "7 files: 7 ok, 0 with errors, 0 unreadable; 7 pictures saved\n");
}

TEST_F(ManyFiles, TheLaterOfTwoFilesSavingOnePathFailsNamingTheFirst) {
    // b.txt and c.txt both save out.png in the working folder, by other
    // spellings; whichever thread gets there first, c.txt (named first) wins.
    fs::create_directory(work_ / "sub");
    writeFile(work_ / "b.txt", drawing(1, "out.png"));
    writeFile(work_ / "c.txt", drawing(2, "sub/../out.png"));
    writeFile(work_ / "d.txt", drawing(3, "other.png"));
    for (int round = 0; round < 3; ++round) {
        const Exit exit = scnplay({"-j", "3", "c.txt", "b.txt", "d.txt"});
        EXPECT_EQ(exit.code, 1);
        EXPECT_EQ(exit.err,
                  "scnplay: b.txt:10: cannot save 'out.png': 'c.txt' saves the same file; --beside saves "
                  "each file's pictures beside it\n"
                  "scnplay: b.txt: 1 bad line\n");
        EXPECT_EQ(exit.out,
                  "c.txt: ok, saved sub/../out.png\nb.txt: 1 error, nothing saved\nd.txt: ok, saved other.png\n"
                  "3 files: 2 ok, 1 with errors, 0 unreadable; 2 pictures saved\n");
    }
}

TEST_F(ManyFiles, BesideKeepsEachFilesSavesBeneathItsFolder) {
    fs::create_directories(work_ / "a");
    fs::create_directories(work_ / "b");
    writeFile(work_ / "a" / "t.txt", drawing(1, "pic.png"));
    writeFile(work_ / "b" / "t.txt", drawing(2, "../escape.png"));
    const Exit exit = scnplay({"--beside", "a/t.txt", "b/t.txt"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_TRUE(fs::exists(work_ / "a" / "pic.png"));
    EXPECT_FALSE(fs::exists(work_ / "escape.png"));
    EXPECT_EQ(exit.err,
              "scnplay: b/t.txt:10: cannot save '../escape.png': outside the output folder; --allow-any-path "
              "permits it\n"
              "scnplay: b/t.txt: 1 bad line\n");
}

TEST_F(ManyFiles, TheExitStatusIsTheWorstOfTheFiles) {
    writeFile(work_ / "good.txt", drawing(1, "good.png"));
    writeFile(work_ / "bad.txt", "initgraph 10 10\ncirle 1 1 1\nsaveimg bad.png\n");
    EXPECT_EQ(scnplay({"good.txt", "good.txt"}).code, 1);  // the second cannot save good.png again
    EXPECT_EQ(scnplay({"--output-dir", ".", "good.txt", "bad.txt"}).code, 1);
    const Exit missing = scnplay({"bad.txt", "missing.txt", "good.txt"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.out,
              "bad.txt: 1 error, saved bad.png\nmissing.txt: No such file or directory\ngood.txt: ok, saved "
              "good.png\n3 files: 1 ok, 1 with errors, 1 unreadable; 2 pictures saved\n");
}

TEST_F(ManyFiles, EachFilesMessagesComeTogetherInArgumentOrder) {
    // Files of many bad lines, the first the longest, on as many threads as
    // files; each file's messages capped on their own (or, with
    // --max-errors 0, all of them), then its own summary line.
    std::vector<std::string> files;
    for (int n = 0; n < 6; ++n) {
        std::string bad = "initgraph 10 10\nsaveimg f" + std::to_string(n) + ".png\n";
        for (int i = 0; i < (n == 0 ? 3000 : 200); ++i) bad += "cirle 1 1 1\n";
        writeFile(work_ / ("f" + std::to_string(n) + ".txt"), bad);
        files.push_back("f" + std::to_string(n) + ".txt");
    }
    // 100 is the default cap.
    for (const std::int64_t cap : {std::int64_t{0}, std::int64_t{100}, std::int64_t{7}}) {
        SCOPED_TRACE(cap);
        std::vector<std::string> args = {"-j", "6"};
        if (cap != 100) args.insert(args.end(), {"--max-errors", std::to_string(cap)});
        args.insert(args.end(), files.begin(), files.end());
        const Exit exit = scnplay(args);
        EXPECT_EQ(exit.code, 1);
        // The messages, file by file: each file's lines in order, no other file's among them.
        std::string expected;
        std::string results;
        for (int n = 0; n < 6; ++n) {
            const std::string name = "f" + std::to_string(n) + ".txt";
            const std::int64_t bad = n == 0 ? 3000 : 200;
            const std::int64_t shown = cap == 0 ? bad : std::min(bad, cap);
            for (std::int64_t i = 0; i < shown; ++i)
                expected += "scnplay: " + name + ":" + std::to_string(i + 3) +
                            ": unknown command 'cirle'; did you mean 'circle'?\n";
            expected += "scnplay: " + name + ": " + std::to_string(bad) + " bad lines" +
                        (shown < bad ? " (" + std::to_string(shown) + " shown)" : "") + "\n";
            results += name + ": " + std::to_string(bad) + " errors, saved f" + std::to_string(n) + ".png\n";
        }
        EXPECT_TRUE(exit.err == expected) << exit.err.substr(0, 2000);
        EXPECT_EQ(exit.out, results + "6 files: 0 ok, 6 with errors, 0 unreadable; 6 pictures saved\n");
    }
}

// --fonts: each file's list comes whole, in its lines' order, just before
// its result line, however the files' replays overlap; and it is the list a
// run of that file alone gives.
TEST_F(ManyFiles, EachFilesFontListComesTogetherBeforeItsResultLine) {
    std::vector<std::string> args = {"-j", "4", "--fonts"};
    std::string expected;
    for (int n = 0; n < 4; ++n) {
        const std::string name = "f" + std::to_string(n) + ".txt";
        std::string lines = "initgraph 80 40\nsetfont 12 0 DejaVu Sans\n";
        for (int i = 0; i < 400; ++i)
            lines += "outtextxy 1 " + std::to_string(i % 50) + " line " + std::to_string(i) + "\n";
        lines += "saveimg f" + std::to_string(n) + ".png\n";
        writeFile(work_ / name, lines);
        args.push_back(name);
        const Exit alone = scnplay({"--fonts", name});
        ASSERT_EQ(alone.code, 0) << alone.err;
        EXPECT_TRUE(std::regex_match(alone.out.substr(0, alone.out.find('\n') + 1),
                                     std::regex(name + ":3: /[^,\n]*/DejaVuSans\\.ttf\n")))
            << alone.out.substr(0, 200);
        expected += alone.out + name + ": ok, saved f" + std::to_string(n) + ".png\n";
    }
    const Exit many = scnplay(args);
    ASSERT_EQ(many.code, 0) << many.err;
    EXPECT_TRUE(many.out == expected + "4 files: 4 ok, 0 with errors, 0 unreadable; 4 pictures saved\n")
        << many.out.substr(0, 2000);
}

// Past the 1 MiB a file's messages are held to until it is said, the rest
// are counted; the file's summary line still ends them.
TEST_F(ManyFiles, AFilesSummaryLineFollowsMessagesPastTheHeldBound) {
    // Some 1.4 MiB of messages (each command shown cut to 40 bytes), printed
    // in full with --max-errors 0.
    writeFile(work_ / "good.txt", drawing(1, "good.png"));
    std::string many = "initgraph 10 10\nsaveimg m.png\n";
    const std::string word(200, 'q');
    for (int i = 0; i < 16000; ++i) many += word + "\n";
    writeFile(work_ / "many.txt", many);
    const Exit exit = scnplay({"--max-errors", "0", "good.txt", "many.txt"});
    EXPECT_EQ(exit.code, 1);
    const std::string summary = "scnplay: many.txt: 16000 bad lines\n";
    ASSERT_GE(exit.err.size(), summary.size());
    EXPECT_EQ(exit.err.substr(exit.err.size() - summary.size()), summary);
    EXPECT_NE(exit.err.find(" more messages not shown: a file's messages are held to 1 MiB"), std::string::npos);
    EXPECT_LE(exit.err.size(), std::size_t{1} << 21);
}

}  // namespace
