// The font memo: text drawn through it is text drawn through fontconfig.
// Fonts: DejaVu Sans (Debian's fonts-dejavu-core) and a face with the
// ideographs, AR PL UMing (fonts-arphic-uming), so that the line takes a
// fallback font as well; scripts/setup installs both.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fontmemo/font_memo.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "text/text.h"

#include "font_world_p.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;
using hc::test::TempFolder;
using hc::test::writeFile;
using scn::FontCandidate;
using scn::FontMemo;
using scn::FontWorld;

// Latin, and Han characters that come from a fallback font.
const std::u32string kMixedText = U"hc27dem 宋体 X";

scn::Canvas drawnWith(scn::TextRenderer& r, const std::u32string& face = U"DejaVu Sans") {
    scn::Canvas c(260, 40, 0xFFFFFF);
    r.setFont(20, 0, face);
    EXPECT_EQ(r.draw(c, 4, 6, kMixedText, 0x204060).message(), "");
    return c;
}

bool samePixels(const scn::Canvas& a, const scn::Canvas& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.get(x, y) != b.get(x, y)) return false;
        }
    }
    return true;
}

// Each test compares with what a renderer without a memo draws.
class FontMemoDrawing : public ::testing::Test {
protected:
    static scn::Canvas drawnWithoutMemo() {
        scn::TextRenderer plain;
        return drawnWith(plain);
    }
    // The answers a renderer that drew the usual text left in `memo`, read back.
    static void rememberedAnswers(const fs::path& memo, FontWorld& world, std::vector<FontMemo::Entry>& entries) {
        {
            scn::TextRenderer writer(memo.string());
            drawnWith(writer);
        }
        ASSERT_TRUE(FontMemo::parse(readFile(memo), world, entries));
    }
    TempFolder folder{"font-memo-test"};
    const scn::Canvas expected = drawnWithoutMemo();
};

TEST_F(FontMemoDrawing, RememberedAnswersDrawWhatFontconfigsDo) {
    const fs::path memo = folder / "cache/scnplay/font-memo";
    fs::create_directory(folder / "cache");

    {
        scn::TextRenderer first(memo.string());
        EXPECT_TRUE(samePixels(drawnWith(first), expected));
        EXPECT_FALSE(fs::exists(memo)) << "written once, when the renderer goes";
    }
    ASSERT_TRUE(fs::exists(memo)) << "the first run writes the memo, and its folder in the cache folder";
    EXPECT_EQ(fs::status(memo.parent_path()).permissions(), fs::perms::owner_all);
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    ASSERT_TRUE(FontMemo::parse(readFile(memo), world, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].query.family, "DejaVu Sans");
    EXPECT_TRUE(scn::stillCurrent(world));

    scn::TextRenderer second(memo.string());
    EXPECT_TRUE(samePixels(drawnWith(second), expected)) << "drawn from the memo";
}

TEST_F(FontMemoDrawing, AMemoWhoseFontsAreGoneFallsBackToFontconfig) {
    const fs::path memo = folder / "font-memo";
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    rememberedAnswers(memo, world, entries);
    for (FontCandidate& c : entries[0].answer) c.file = (folder / "gone.ttf").string();
    writeFile(memo, FontMemo::format(world, entries));

    {
        scn::TextRenderer reader(memo.string());
        EXPECT_TRUE(samePixels(drawnWith(reader), expected));
    }
    ASSERT_TRUE(FontMemo::parse(readFile(memo), world, entries));
    EXPECT_NE(entries[0].answer[0].file, (folder / "gone.ttf").string()) << "fontconfig's answer replaced it";
}

TEST_F(FontMemoDrawing, DamagedOrUnwritableMemosCostNothingButTime) {
    const fs::path damaged = folder / "damaged";
    writeFile(damaged, "scnplay font memo 1\nfont 0 99999 -\n");
    const fs::path blocked = folder / "a-file/font-memo";  // its folder is a file
    writeFile(folder / "a-file", "");
    for (const fs::path& path : {damaged, blocked}) {
        SCOPED_TRACE(path.string());
        scn::TextRenderer r(path.string());
        EXPECT_TRUE(samePixels(drawnWith(r), expected));
    }
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    EXPECT_TRUE(FontMemo::parse(readFile(damaged), world, entries)) << "the damaged memo was rewritten";
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind(".font-memo-", 0), std::string::npos)
            << "a temporary file was left behind";
    }
}

}  // namespace
namespace {

// ---------------------------------------------------------------- trust

// The memo these tests read says that "DejaVu Sans" is DejaVu Serif: a
// renderer that trusts it draws serif letters, one that ignores it draws
// what fontconfig gives, sans-serif ones.
class MemoTrust : public FontMemoDrawing {
protected:
    void SetUp() override {
        fs::create_directory(folder / "cache");
        fs::remove(memo_);
        {
            scn::TextRenderer writer(memo_.string());
            serif_ = drawnWith(writer, U"DejaVu Serif");
        }
        ASSERT_FALSE(samePixels(serif_, expected)) << "the two faces must look different";
        FontWorld world;
        std::vector<FontMemo::Entry> entries;
        ASSERT_TRUE(FontMemo::parse(readFile(memo_), world, entries));
        ASSERT_EQ(entries.size(), 1u);
        entries[0].query.family = "DejaVu Sans";
        writeLie(world, entries);
    }

    void writeLie(const FontWorld& world, const std::vector<FontMemo::Entry>& entries) {
        lie_ = FontMemo::format(world, entries);
        fs::remove(memo_);
        writeFile(memo_, lie_);
        ASSERT_EQ(::chmod(memo_.c_str(), 0600), 0);
    }

    // Whether the memo at its place is still exactly the lie, as a regular file.
    bool lieKept() const { return fs::is_regular_file(fs::symlink_status(memo_)) && readFile(memo_) == lie_; }

    // Whether it was replaced by fontconfig's answer.
    bool rewritten() const {
        FontWorld world;
        std::vector<FontMemo::Entry> entries;
        if (!fs::is_regular_file(fs::symlink_status(memo_)) || !FontMemo::parse(readFile(memo_), world, entries)) {
            return false;
        }
        return entries.size() == 1 && entries[0].query.family == "DejaVu Sans" && readFile(memo_) != lie_;
    }

    const fs::path memo_ = folder / "cache/scnplay/font-memo";
    scn::Canvas serif_{1, 1, 0};
    std::string lie_;
};

// Each row does something to the memo, or its folder, then draws once.
TEST_F(MemoTrust, AMemoIsReadOnlyWhenItIsTheUsersOwnAndWhole) {
    const fs::path folderOfMemo = memo_.parent_path();
    const struct Case {
        const char* what;
        bool needsRoot;
        std::function<void()> damage;
        bool read;       // drawn from the memo
        bool rewritten;  // replaced by fontconfig's answer (else left exactly as it was)
    } cases[] = {
        {"intact, the user's own", false, [] {}, true, false},
        {"writable by its group", false, [&] { ::chmod(memo_.c_str(), 0620); }, false, false},
        {"writable by others", false, [&] { ::chmod(memo_.c_str(), 0602); }, false, false},
        {"in a folder its group may write", false, [&] { ::chmod(folderOfMemo.c_str(), 0770); }, false, false},
        {"another user's", true, [&] { ASSERT_EQ(::chown(memo_.c_str(), 4321, 4321), 0); }, false, false},
        {"a FIFO in its place", false,
         [&] {
             fs::remove(memo_);
             ASSERT_EQ(::mkfifo(memo_.c_str(), 0600), 0);
         },
         false, false},
        {"a link in its place, to a copy", false,
         [&] {
             fs::rename(memo_, folder / "copy");
             fs::create_symlink(folder / "copy", memo_);
         },
         false, false},
        {"a wrong checksum", false,
         [&] {
             std::string text = lie_;
             text[text.size() - 2] = text[text.size() - 2] == '0' ? '1' : '0';
             writeFile(memo_, text);
         },
         false, true},
        {"no stamps", false,
         [&] {
             FontWorld world;
             std::vector<FontMemo::Entry> entries;
             ASSERT_TRUE(FontMemo::parse(lie_, world, entries));
             world.stamps.clear();
             writeFile(memo_, FontMemo::format(world, entries));
         },
         false, true},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        SCOPED_TRACE(c.what);
        SetUp();
        c.damage();
        if (!c.rewritten) lie_ = fs::is_regular_file(fs::symlink_status(memo_)) ? readFile(memo_) : lie_;
        const bool wasFifo = fs::is_fifo(fs::symlink_status(memo_));
        scn::Canvas drawn(1, 1, 0);
        {
            scn::TextRenderer reader(memo_.string());
            drawn = drawnWith(reader);
        }
        EXPECT_TRUE(samePixels(drawn, c.read ? serif_ : expected)) << (c.read ? "not drawn from it" : "drawn from it");
        if (c.rewritten) {
            EXPECT_TRUE(rewritten());
        } else if (wasFifo) {
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(memo_))) << "the FIFO was replaced";
        } else {
            EXPECT_TRUE(fs::is_symlink(memo_) || lieKept()) << "it was written through";
        }
        // Put the folder and the file back for the next row.
        ::chmod(folderOfMemo.c_str(), 0700);
        fs::remove(memo_);
        fs::remove(folder / "copy");
    }
}

// A memo may name any file as a font: one that is no regular file is passed
// over without blocking, and fontconfig is asked instead.
TEST_F(MemoTrust, AFontNamedThatIsAFifoIsPassedOverWithoutWaiting) {
    const fs::path fifo = folder / "font.ttf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    ASSERT_TRUE(FontMemo::parse(lie_, world, entries));
    for (FontCandidate& c : entries[0].answer) c.file = fifo.string();
    writeLie(world, entries);
    {
        scn::TextRenderer reader(memo_.string());
        EXPECT_TRUE(samePixels(drawnWith(reader), expected));
    }
    EXPECT_TRUE(rewritten());
}

// ---------------------------------------------------------------- coverage

constexpr char32_t kSong = U'宋';

// The coverage with the bit of `c` set or cleared, its page added if need be.
std::shared_ptr<const scn::Coverage> withBit(const scn::Coverage& from, char32_t c, bool set) {
    auto to = std::make_shared<scn::Coverage>();
    const std::uint32_t base = static_cast<std::uint32_t>(c) & ~0xFFu;
    const std::uint32_t bit = static_cast<std::uint32_t>(c) & 0xFF;
    bool done = false;
    for (std::size_t p = 0; p <= from.pageCount(); ++p) {
        const bool last = p == from.pageCount();
        if (!done && (last || from.baseAt(p) >= base)) {
            scn::Coverage::Page page{};
            if (!last && from.baseAt(p) == base) page = from.pageAt(p++);
            page[bit / 32] = set ? page[bit / 32] | 1u << bit % 32 : page[bit / 32] & ~(1u << bit % 32);
            EXPECT_TRUE(to->addPage(base, page));
            done = true;
        }
        if (p < from.pageCount()) {
            EXPECT_TRUE(to->addPage(from.baseAt(p), from.pageAt(p)));
        }
    }
    return to;
}

// A memo whose coverage is wrong about one character, under a good
// checksum: the draw is still fontconfig's, and the memo is corrected.
TEST_F(FontMemoDrawing, AWrongCoverageBitIsCheckedWithFontconfigAndMended) {
    const fs::path memo = folder / "font-memo";
    FontWorld world;
    std::vector<FontMemo::Entry> honest;
    rememberedAnswers(memo, world, honest);
    const struct {
        const char* what;
        bool set;  // claim 宋 for the first font, which lacks it; else deny it for every font
    } cases[] = {{"a font claims a character its face lacks", true}, {"no font has a character, says the memo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<FontMemo::Entry> wrong = honest;
        for (std::size_t i = 0; i < wrong[0].answer.size(); ++i) {
            FontCandidate& font = wrong[0].answer[i];
            if (font.coverage != nullptr && (c.set ? i == 0 : font.coverage->has(kSong))) {
                font.coverage = withBit(*font.coverage, kSong, c.set);
            }
        }
        ASSERT_FALSE(wrong == honest);
        writeFile(memo, FontMemo::format(world, wrong));
        {
            scn::TextRenderer reader(memo.string());
            EXPECT_TRUE(samePixels(drawnWith(reader), expected));
        }
        std::vector<FontMemo::Entry> after;
        ASSERT_TRUE(FontMemo::parse(readFile(memo), world, after));
        EXPECT_TRUE(after == honest) << "the memo holds fontconfig's answer again";
    }
}

}  // namespace
