// The font memo: text drawn through it is text drawn through fontconfig.
// Fonts: DejaVu Sans (Debian's fonts-dejavu-core) and a face with the
// ideographs, AR PL UMing (fonts-arphic-uming), so that the line takes a
// fallback font as well; scripts/setup installs both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fontmemo/font_memo.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "text/text.h"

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

scn::Canvas drawnWith(scn::TextRenderer& r) {
    scn::Canvas c(260, 40, 0xFFFFFF);
    r.setFont(20, 0, U"DejaVu Sans");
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
    TempFolder folder{"font-memo-test"};
    const scn::Canvas expected = drawnWithoutMemo();
};

TEST_F(FontMemoDrawing, RememberedAnswersDrawWhatFontconfigsDo) {
    const fs::path memo = folder / "cache/scnplay/font-memo";

    scn::TextRenderer first(memo.string());
    EXPECT_TRUE(samePixels(drawnWith(first), expected));
    ASSERT_TRUE(fs::exists(memo)) << "the first run writes the memo, folders and all";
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
    {
        scn::TextRenderer writer(memo.string());
        drawnWith(writer);
    }
    FontWorld world;
    std::vector<FontMemo::Entry> entries;
    ASSERT_TRUE(FontMemo::parse(readFile(memo), world, entries));
    for (FontCandidate& c : entries[0].answer) c.file = (folder / "gone.ttf").string();
    writeFile(memo, FontMemo::format(world, entries));

    scn::TextRenderer reader(memo.string());
    EXPECT_TRUE(samePixels(drawnWith(reader), expected));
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