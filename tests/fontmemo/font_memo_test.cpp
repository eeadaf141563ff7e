// The font memo: its file format and when it counts as current.
// Fonts: none; these tests never ask fontconfig for a font.
#include "fontmemo/font_memo.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"

#include "font_world_p.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;
using hc::test::TempFolder;
using hc::test::writeFile;
using scn::Coverage;
using scn::FontCandidate;
using scn::FontMemo;
using scn::FontStamp;
using scn::FontWorld;

// Pages must be listed with ascending bases, since addPage refuses a base that repeats or goes
// back. A refused page fails the test through EXPECT_TRUE, but the loop goes on and the coverage
// comes back without it.
std::shared_ptr<const Coverage> coverageWith(std::initializer_list<std::pair<std::uint32_t, Coverage::Page>> pages) {
    auto c = std::make_shared<Coverage>();
    for (const auto& [base, bits] : pages) EXPECT_TRUE(c->addPage(base, bits));
    return c;
}

// Two answers sharing a font; names with spaces, a line end and non-ASCII bytes.
void sampleMemo(FontWorld& world, std::vector<FontMemo::Entry>& entries) {
    // The damage tests below search the formatted text for pieces that come from these values,
    // such as "version 21401" and "env 4c", so a change here must be carried into their rows.
    world.version = 21401;
    world.environment = "LANG=C.UTF-8\nHOME unset\n";
    // The long time is above 2^53, so its last digit would be lost on a trip through a double. The
    // other two stamps try a missing file, a negative time and a line end within a path.
    world.stamps = {{"/etc/fonts/fonts.conf", true, 1675203848000000001, 2940, 676},
                    {"/home/a b/.fonts.conf", false, 0, 0, 0},
                    {"/odd\nname", true, -5, 0, 1}};
    // Word i of a page covers the 32 code points from base + 32 * i, lowest bit first. Words 1 and
    // 2 are full, giving U+0020 to U+005F, and word 3 lacks its top bit, giving U+0060 to U+007E
    // without U+007F.
    const auto latin = coverageWith({{0, {0, 0xFFFFFFFF, 0xFFFFFFFF, 0x7FFFFFFF, 0, 0, 0, 0}}});
    // Two pages and, below, face index 2 make this the font whose line starts "font 2 2 ", which
    // many damage rows look for. The second page is the last one in Unicode.
    const auto han = coverageWith({{0x4E00, {1, 2, 3, 4, 5, 6, 7, 0x80000000}}, {0x10FF00, {0, 0, 0, 0, 0, 0, 0, 1}}});
    const FontCandidate sans{"/usr/share/fonts/DejaVu Sans.ttf", 0, latin};
    const FontCandidate ming{"/usr/share/fonts/uming.ttc", 2, han};
    // A null coverage must survive the round trip as null; the file marks it with "-" where a page
    // count would stand.
    const FontCandidate bare{"/usr/share/fonts/\xe5\xae\x8b.pcf", 0, nullptr};
    // Five listings of three fonts. The file numbers the fonts and lets queries refer to them, so
    // the first answer's line ends in " 3 0 1 2": a count, then the numbers.
    entries = {{{"sans-serif", false}, {sans, ming, bare}}, {{"\xe5\xae\x8b\xe4\xbd\x93", true}, {ming, sans}}};
}

// ---------------------------------------------------------------- coverage

TEST(Coverage, AnswersByPageAndBit) {
    // 0x41 is 65 = 2 * 32 + 1, so 'A' is bit 1 of word 2, which is 0x2. U+4EFF lies 255 = 7 * 32 +
    // 31 past its base, the top bit of word 7. The rows probe the neighbours of both, pages never
    // added, and a value beyond Unicode.
    Coverage c;
    ASSERT_TRUE(c.addPage(0, {0, 0, 0x2, 0, 0, 0, 0, 0}));              // 'A' (0x41) only
    ASSERT_TRUE(c.addPage(0x4E00, {0, 0, 0, 0, 0, 0, 0, 0x80000000}));  // U+4EFF only
    const struct {
        char32_t c;
        bool has;
    } cases[] = {{U'A', true},    {U'B', false},  {U'@', false},     {0x4EFF, true},     {0x4EFE, false},
                 {0x4F00, false}, {0x100, false}, {0x10FFFF, false}, {0x7FFFFFFF, false}};
    for (const auto& row : cases) EXPECT_EQ(c.has(row.c), row.has) << std::hex << std::uint32_t{row.c};
}

TEST(Coverage, RefusesPagesOutOfOrderOrOutOfRange) {
    Coverage c;
    // Each later call breaks one rule alone: 0x280 and 0x110000 both come after 0x100, so order is
    // not what refuses them, and 0x110000 is a multiple of 256, so its range must be. The final
    // count shows that a refused page adds nothing.
    ASSERT_TRUE(c.addPage(0x100, {}));
    EXPECT_FALSE(c.addPage(0x100, {}));     // repeated
    EXPECT_FALSE(c.addPage(0, {}));         // backwards
    EXPECT_FALSE(c.addPage(0x280, {}));     // not a page start
    EXPECT_FALSE(c.addPage(0x110000, {}));  // past Unicode
    EXPECT_EQ(c.pageCount(), 1u);
}

// ---------------------------------------------------------------- the file

TEST(FontMemoFile, RoundTripsEveryField) {
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    sampleMemo(world, entries);
    const std::string text = FontMemo::format(world, entries);
    // The world and the entries are read into fresh objects, so a field that parse forgot to fill
    // would differ from the sample.
    FontWorld world2;
    std::vector<FontMemo::Entry> entries2;
    ASSERT_TRUE(FontMemo::parse(text, world2, entries2)) << text;
    EXPECT_EQ(world2, world);
    EXPECT_EQ(entries2, entries);
    // A font listed by two answers is written once.
    std::size_t fontLines = 0;
    // The search includes the line end before "font ", so it counts lines that start with the
    // word. Stepping on by one character moves past the match just found.
    for (std::size_t at = text.find("\nfont "); at != std::string::npos; at = text.find("\nfont ", at + 1)) ++fontLines;
    EXPECT_EQ(fontLines, 3u);
}

// The text before the end line, which holds the checksum.
std::string bodyOf(const std::string& text) { return text.substr(0, text.rfind("end ")); }

// Each row changes one line of a good file into something parse must
// refuse, and seals it again: the checksum cannot be what refuses it.
TEST(FontMemoFile, RefusesDamagedFiles) {
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    sampleMemo(world, entries);
    // The old end line is cut off so that sealed() can add one whose checksum fits the damaged
    // text.
    const std::string good = bodyOf(FontMemo::format(world, entries));
    // Changes the first occurrence of `from` in a copy of the good body. A pattern that is not
    // found fails the test by name, as the row would otherwise damage nothing; the unchanged text
    // is then sealed, because replace() at npos would throw.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return FontMemo::sealed(at == std::string::npos ? good : t.replace(at, from.size(), to));
    };
    // Rows aim at one rule each. For example, page 00004d00 is a valid page start within Unicode,
    // but it follows 00004e00, so order alone is wrong; 99999999999 is all digits, but more than
    // 32 bits can hold.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", FontMemo::sealed("")},
        {"another magic", replaced("scnplay font memo 2", "scnplay font memo 1")},
        {"a line cut off before the end line", FontMemo::sealed(good.substr(0, good.size() - 1))},
        {"an end line in the body", replaced("\nversion", "\nend\nversion")},
        {"unknown line", replaced("\nversion", "\nvintage")},
        {"version not a number", replaced("version 21401", "version 2x")},
        {"odd hex", replaced("env ", "env 4")},
        {"hex not lower case", replaced("env 4c", "env 4C")},
        {"stamp with a field missing", replaced("stamp 1 1675203848000000001 2940 676 ", "stamp 1 2940 676 ")},
        {"stamp exists flag 2", replaced("stamp 1 1675203848000000001", "stamp 2 1675203848000000001")},
        {"font with a negative index", replaced("font 2 ", "font -2 ")},
        {"fewer pages than said", replaced("font 2 2 ", "font 2 3 ")},
        {"pages of a font said to have none", replaced("font 2 2 ", "font 2 - ")},
        {"page out of order", replaced("0010ff00", "00004d00")},
        {"page not at a page start", replaced("0010ff00", "0010ff01")},
        {"page past Unicode", replaced("0010ff00", "00110000")},
        {"page with a digit missing", replaced("0010ff00", "010ff00")},
        {"page with a bad digit", replaced("0010ff00", "0010fg00")},
        {"font line with two fields", replaced("font 2 2 ", "font 2\nfont 2 2 ")},
        {"font line alone", replaced("font 2 2 ", "font\nfont 2 2 ")},
        {"a font listed twice",
         replaced("query ", "font 2 - 2f7573722f73686172652f666f6e74732f756d696e672e747463\nquery ")},
        {"query naming an unknown font", replaced(" 3 0 1 2\n", " 3 0 1 9\n")},
        {"query with fewer fonts than said", replaced(" 3 0 1 2\n", " 3 0 1\n")},
        {"query count far too large", replaced(" 3 0 1 2\n", " 99999999999 0 1 2\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New objects for every row, so nothing parsed for one can bear on the next.
        FontWorld w;
        std::vector<FontMemo::Entry> e;
        EXPECT_FALSE(FontMemo::parse(c.text, w, e));
    }
}

// The checksum and the stamps: what makes a memo whole and tied to a world.
TEST(FontMemoFile, RefusesAMemoNotWholeOrWithoutStamps) {
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    sampleMemo(world, entries);
    const std::string good = FontMemo::format(world, entries);
    const std::string body = bodyOf(good);
    // The text ends in a line end, so the last checksum digit is the second character from the
    // back.
    const std::size_t digit = good.size() - 2;  // the checksum's last digit
    std::string otherDigit = good;
    // Swapping in another valid digit keeps the end line well formed, so that the checksum's value
    // is what is wrong.
    otherDigit[digit] = otherDigit[digit] == '0' ? '1' : '0';
    std::string changedByte = good;
    // "version " is 8 characters long, so this turns 21401 into 31401, still a proper number. The
    // offset found in body holds in good too, as body is its beginning.
    changedByte[body.find("version 21401") + 8] = '3';
    // This memo is formatted afresh and so carries a matching checksum; the lack of stamps is what
    // must refuse it.
    FontWorld bare = world;
    bare.stamps.clear();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a wrong checksum", otherDigit},
        {"a byte changed under the old checksum", changedByte},
        {"cut off anywhere", good.substr(0, good.size() / 2)},
        {"no line end at the end", good.substr(0, good.size() - 1)},
        {"something after the end line", good + "query 0 - 0\n"},
        {"the end line of old, without a checksum", body + "end\n"},
        {"no stamps", FontMemo::format(bare, entries)},
    };
    FontWorld w;
    std::vector<FontMemo::Entry> e;
    // The unchanged text has to parse first, or the refusals below would prove nothing about the
    // changes.
    ASSERT_TRUE(FontMemo::parse(good, w, e));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FontMemo::parse(c.text, w, e));
    }
}

// A memo of 32 answers that each list one font with a long name 1024 times
// would hold that name 32768 times if each listing copied it.
TEST(FontMemoFile, AFontListedManyTimesIsStoredOnce) {
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    sampleMemo(world, entries);
    // The name is 256 KB long, so 32768 copies of it would take some 8 GB; a reader that copied
    // per listing would show it plainly.
    const FontCandidate font{"/" + std::string(256 << 10, 'n'), 0, nullptr};
    std::vector<FontMemo::Entry> many;
    for (std::size_t i = 0; i < FontMemo::kMaxQueries; ++i) {
        // The number in the family keeps the queries distinct, while every answer repeats the same
        // font.
        many.push_back(
            {{"family " + std::to_string(i), false}, std::vector<FontCandidate>(FontMemo::kMaxCandidates, font)});
    }
    const std::string text = FontMemo::format(world, many);
    FontWorld read;
    std::vector<FontMemo::Entry> entriesRead;
    ASSERT_TRUE(FontMemo::parse(text, read, entriesRead));
    ASSERT_EQ(entriesRead.size(), FontMemo::kMaxQueries);
    // Addresses are compared, not contents, because separate copies would have equal contents.
    // entriesRead must stay unchanged while this pointer is in use.
    const std::string* stored = &entriesRead[0].answer[0].file.str();
    EXPECT_EQ(*stored, font.file.str());
    for (const FontMemo::Entry& e : entriesRead) {
        // ASSERT rather than EXPECT: the first copy found ends the test instead of reporting
        // thousands of failures.
        ASSERT_EQ(e.answer.size(), FontMemo::kMaxCandidates);
        for (const FontCandidate& c : e.answer) ASSERT_EQ(&c.file.str(), stored);
    }
}

TEST(FontMemoFile, RefusesMoreAnswersThanItKeeps) {
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    sampleMemo(world, entries);
    std::vector<FontMemo::Entry> many;
    // The <= makes one answer more than the limit. All of them reuse the same three fonts, so the
    // number of answers is the only limit in play.
    for (std::size_t i = 0; i <= FontMemo::kMaxQueries; ++i) {
        many.push_back({{"family " + std::to_string(i), false}, entries[0].answer});
    }
    FontWorld w;
    std::vector<FontMemo::Entry> e;
    EXPECT_FALSE(FontMemo::parse(FontMemo::format(world, many), w, e));
    // With one answer less the count is exactly kMaxQueries, which must still be accepted.
    many.pop_back();
    EXPECT_TRUE(FontMemo::parse(FontMemo::format(world, many), w, e));
}

// Files are named prefix0, prefix1 and so on, without coverage. The same arguments give equal
// answers, and prefixes such as "/a" and "/b" give answers with no font in common.
std::vector<FontCandidate> manyFonts(std::size_t count, const std::string& prefix) {
    std::vector<FontCandidate> fonts;
    for (std::size_t i = 0; i < count; ++i) fonts.push_back({prefix + std::to_string(i), 0, nullptr});
    return fonts;
}

TEST(FontMemoFile, NeverWritesWhatItCouldNotReadBack) {
    TempFolder folder{"font-memo-test"};
    const fs::path path = folder / "font-memo";
    // These basics come without stamps, which parse would refuse, so the first save() must leave
    // no file. The stamp added below removes that obstacle before the next limit is tried.
    FontWorld world = scn::currentFontBasics();
    FontMemo memo(path.string());
    memo.remember({"unstamped", false}, manyFonts(1, "/f"), world);
    memo.save();
    EXPECT_FALSE(fs::exists(path)) << "a world without stamps";
    world.stamps.push_back(scn::stampOf(folder.path()));
    memo.remember({"huge", false}, manyFonts(FontMemo::kMaxCandidates + 1, "/f"), world);
    memo.save();
    EXPECT_FALSE(fs::exists(path)) << "an answer longer than a memo may hold";

    // Two answers of 600 fonts each are more fonts than a memo holds: the older goes.
    memo.remember({"first", false}, manyFonts(600, "/a"), world);
    memo.remember({"second", false}, manyFonts(600, "/b"), world);
    memo.save();
    FontWorld read;
    std::vector<FontMemo::Entry> entries;
    // parse judges the text and not whether its world is current, as the made-up world of
    // sampleMemo shows, so the stamp on the folder does not matter here.
    ASSERT_TRUE(FontMemo::parse(readFile(path), read, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].query.family, "second");
    // The memo in memory must have dropped the older answer as well, not just left it out of the
    // file.
    EXPECT_NE(memo.find({"second", false}), nullptr);
    EXPECT_EQ(memo.find({"first", false}), nullptr);
}

// Every write replaces the file by a rename, so a new inode tells of one.
ino_t inodeOf(const fs::path& path) {
    struct stat info {};
    // lstat looks at the path itself and would not follow a link there. 0 stands for a path that
    // cannot be read.
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A file naming thousands of faces asks fontconfig thousands of times: the
// memo is written once, at the end, with the answers used last.
TEST(FontMemoFile, ManyAnswersAreWrittenOnceWhenTheMemoGoes) {
    TempFolder folder{"font-memo-test"};
    const fs::path path = folder / "font-memo";
    writeFile(folder / "fonts.conf", "<fontconfig/>");
    FontWorld world = scn::currentFontBasics();
    // The stamp is on a file that saving the memo leaves alone. The memos opened later must find
    // the stored world current, and a stamp on the folder would be upset by the rename within it.
    world.stamps.push_back(scn::stampOf((folder / "fonts.conf").string()));
    {
        // The block ends the memo's life, and its destructor does the writing: there is no call to
        // save() here.
        FontMemo memo(path.string());
        for (int i = 0; i < 2000; ++i) {
            memo.remember({"face " + std::to_string(i), false}, manyFonts(3, "/f"), world);
            // Looks at answers 0, 500, 1000 and 1500, enough to catch a memo that writes early or
            // every so often.
            if (i % 500 == 0) {
                ASSERT_FALSE(fs::exists(path)) << "written at answer " << i;
            }
        }
    }
    FontWorld read;
    std::vector<FontMemo::Entry> entries;
    ASSERT_TRUE(FontMemo::parse(readFile(path), read, entries));
    ASSERT_EQ(entries.size(), FontMemo::kMaxQueries);
    // The newest answer comes first. With 32 kept out of 2000, the last one is "face 1968".
    EXPECT_EQ(entries.front().query.family, "face 1999");
    EXPECT_EQ(entries.back().query.family, "face " + std::to_string(2000 - FontMemo::kMaxQueries));

    const ino_t written = inodeOf(path);
    {
        // find() must succeed before the rest means anything: a memo that failed to load would
        // have nothing to compare the repeated answer with.
        FontMemo again(path.string());
        ASSERT_NE(again.find({"face 1999", false}), nullptr);
        again.remember({"face 1999", false}, manyFonts(3, "/f"), world);  // the answer it holds
    }
    EXPECT_EQ(inodeOf(path), written) << "nothing changed, nothing written";
    {
        FontMemo again(path.string());
        // Four fonts instead of three make the answer differ from the stored one, so this time
        // there is something to write.
        again.remember({"face 1999", false}, manyFonts(4, "/f"), world);
        again.save();
        EXPECT_NE(inodeOf(path), written) << "save() writes what changed";
        const ino_t saved = inodeOf(path);
        // A second save() with nothing new in between must keep the inode, so the first has to
        // clear the mark of a pending change.
        again.save();
        EXPECT_EQ(inodeOf(path), saved) << "and only once";
    }
}

// Fonts with every page of Unicode each take some 300 KB to write: eighty of
// them are more than a memo may be, and such a memo is not written at all;
// the file there stays as it was.
TEST(FontMemoFile, AMemoPastItsSizeIsNotWritten) {
    TempFolder folder{"font-memo-test"};
    const fs::path path = folder / "font-memo";
    writeFile(path, "an older memo\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // The fonts share one Coverage in memory, but the file spells out its pages for each font, and
    // that is what makes the text so large.
    auto everything = std::make_shared<Coverage>();
    for (std::uint32_t base = 0; base < Coverage::kCodeSpace; base += 256) {
        ASSERT_TRUE(everything->addPage(base, {1, 2, 3, 4, 5, 6, 7, 8}));
    }
    std::vector<FontCandidate> fonts = manyFonts(80, "/all/");
    for (FontCandidate& f : fonts) f.coverage = everything;
    FontWorld world = scn::currentFontBasics();
    world.stamps.push_back(scn::stampOf(folder.path()));
    // Checks the premise with the same world and answer: should the limit or the format change so
    // that this fits, the test says so here rather than at the end.
    ASSERT_GT(FontMemo::format(world, {{{"all", false}, fonts}}).size(), FontMemo::kMaxFileBytes);
    {
        FontMemo memo(path.string());
        // The write would come when the memo goes at the end of the block; the older text must
        // outlive that.
        memo.remember({"all", false}, fonts, world);
    }
    EXPECT_EQ(readFile(path), "an older memo\n");
}

// ---------------------------------------------------------------- currency

TEST(FontWorldCurrency, ChangesToAStampedFileOrFolderAreNoticed) {
    TempFolder folder{"font-memo-test"};
    const fs::path conf = folder / "fonts.conf";
    const fs::path missing = folder / "user.conf";
    writeFile(conf, "<fontconfig/>");
    FontWorld world = scn::currentFontBasics();
    // A missing file is stamped too, with exists false, so that its later appearance counts as a
    // change.
    world.stamps = {scn::stampOf(conf.string()), scn::stampOf(missing.string())};
    ASSERT_TRUE(world.stamps[0].exists);
    ASSERT_FALSE(world.stamps[1].exists);
    EXPECT_TRUE(scn::stillCurrent(world));

    const auto when = fs::last_write_time(conf);
    // The size and content stay the same, so the time alone must give the change away. Putting the
    // old time back makes the world current again, so stillCurrent compares afresh on each call.
    fs::last_write_time(conf, when + std::chrono::seconds(1));
    EXPECT_FALSE(scn::stillCurrent(world)) << "an edited file";
    fs::last_write_time(conf, when);
    EXPECT_TRUE(scn::stillCurrent(world));

    writeFile(missing, "<fontconfig/>");
    EXPECT_FALSE(scn::stillCurrent(world)) << "a file that appeared";
    // Taking the new file away restores its stamped state, which leaves the loss of conf as the
    // only difference.
    fs::remove(missing);
    fs::remove(conf);
    EXPECT_FALSE(scn::stillCurrent(world)) << "a file that went";
}

TEST(FontWorldCurrency, TheEnvironmentFontconfigReadsCounts) {
    const char* old = std::getenv("FC_LANG");
    // The value is copied before the variable is changed, since setenv and unsetenv may invalidate
    // what getenv returned.
    const std::string saved = old ? old : "";
    ::unsetenv("FC_LANG");
    // Taken while FC_LANG is unset, so every check below compares with that state, and unsetting
    // it again must make the world current.
    const FontWorld world = scn::currentFontBasics();
    EXPECT_TRUE(scn::stillCurrent(world));
    ::setenv("FC_LANG", "", 1);
    EXPECT_FALSE(scn::stillCurrent(world)) << "empty is not unset";
    ::setenv("FC_LANG", "zh-cn", 1);
    EXPECT_FALSE(scn::stillCurrent(world));
    ::unsetenv("FC_LANG");
    EXPECT_TRUE(scn::stillCurrent(world));
    // A variable that was not set before is already unset at this point, so it needs no restoring.
    if (old != nullptr) ::setenv("FC_LANG", saved.c_str(), 1);
}

// HOME counts only when it is a folder of the effective user's own: root
// run with another user's HOME (as after sudo -E) keeps out of it.
TEST(FontMemoPath, FollowsTheCacheFolderRules) {
    // These two pointers serve later only to tell set from unset; the values are restored from the
    // copies, as the loop below changes both variables.
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string xdg = oldXdg ? oldXdg : "", home = oldHome ? oldHome : "";
    TempFolder folder{"font-memo-path"};
    const std::string own = (folder / "own").string();
    const std::string others = (folder / "others").string();
    const std::string file = (folder / "file").string();
    fs::create_directory(own);
    fs::create_directory(others);
    writeFile(file, "");
    // Only root can give a folder to another user, so the row that needs one is skipped for
    // everybody else.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 4321, 4321), 0);
    }
    // An absolute XDG_CACHE_HOME decides alone, even with no HOME. A relative or unset one falls
    // back to HOME, and a HOME that is missing, a plain file, relative or another user's gives the
    // empty path, meaning no memo.
    const struct {
        const char* xdg;
        std::string home;
        std::string path;
        bool needsRoot = false;
    } cases[] = {
        {"/c", own, "/c/scnplay/font-memo"},
        {"/c", "", "/c/scnplay/font-memo"},
        {"relative", own, own + "/.cache/scnplay/font-memo"},
        {nullptr, own, own + "/.cache/scnplay/font-memo"},
        {nullptr, own + "/missing", ""},
        {nullptr, file, ""},
        {nullptr, "relative", ""},
        {nullptr, "", ""},
        {nullptr, others, "", true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue;
        c.xdg ? ::setenv("XDG_CACHE_HOME", c.xdg, 1) : ::unsetenv("XDG_CACHE_HOME");
        // An empty home in a row means HOME is unset, not set to an empty string; a null xdg does
        // the same for XDG_CACHE_HOME.
        !c.home.empty() ? ::setenv("HOME", c.home.c_str(), 1) : ::unsetenv("HOME");
        EXPECT_EQ(scn::defaultFontMemoPath(), c.path) << (c.xdg ? c.xdg : "-") << " " << c.home;
    }
    // Runs after the loop whatever the rows gave, because EXPECT_EQ does not leave the test, so
    // later tests see the environment they started with.
    oldXdg ? ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
    oldHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
