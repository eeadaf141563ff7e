// Text: lines shaped by HarfBuzz, measured and drawn, against HarfBuzz's own shaping of the same strings.
// Fonts: DejaVu Sans and WenQuanYi Micro Hei (what 黑体 reaches); the reference finds their files through
// fontconfig itself, sizes them with FreeType as text.h says (the line height is the face's ascender minus
// descender) and shapes each string whole with HarfBuzz, apart from the renderer.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "text/decode.h"
#include "text/text.h"

namespace {

using scn::Canvas;
using scn::TextNotes;
using scn::TextRenderer;

// The file and face index fontconfig matches for a pattern such as "DejaVu Sans".
std::pair<std::string, int> matchedFont(const char* pattern) {
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, asked, &result);
    std::pair<std::string, int> found;
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        found.first = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.second);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(asked);
    return found;
}

// One glyph as HarfBuzz shaped it: its index, where its origin is from the
// line's start and above the baseline, in 1/65536 pixel.
struct Placed {
    unsigned glyph;
    std::int64_t x;
    std::int64_t y;
};

// A font file's face sized as the renderer sizes it, and shaped by HarfBuzz
// at the same scale: FreeType's, from font units to pixels.
class ReferenceFace {
public:
    ReferenceFace(const std::pair<std::string, int>& font, int height) {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, font.first.c_str(), font.second, &face_) != 0) return;
        FT_Size_RequestRec cell{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long{height} * 64, 0, 0};
        FT_Request_Size(face_, &cell);
        hb_blob_t* blob = hb_blob_create_from_file(font.first.c_str());
        hbFace_ = hb_face_create(blob, static_cast<unsigned>(font.second));
        hb_blob_destroy(blob);
        hbFont_ = hb_font_create(hbFace_);
        const auto em = [&](FT_Fixed scale) {
            return static_cast<int>((std::int64_t{hb_face_get_upem(hbFace_)} * scale + 32) / 64);
        };
        hb_font_set_scale(hbFont_, em(face_->size->metrics.x_scale), em(face_->size->metrics.y_scale));
    }
    ~ReferenceFace() {
        if (hbFont_ != nullptr) hb_font_destroy(hbFont_);
        if (hbFace_ != nullptr) hb_face_destroy(hbFace_);
        if (face_ != nullptr) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    bool ok() const { return hbFont_ != nullptr; }
    std::int64_t ascender() const { return (face_->size->metrics.ascender + 63) >> 6; }

    // The string shaped whole, its script guessed by HarfBuzz; `pen` gets
    // where the pen ends.
    std::vector<Placed> shape(std::u32string_view text, const char* language, std::int64_t& pen) const {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                            0, -1);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        if (language != nullptr) hb_buffer_set_language(buffer, hb_language_from_string(language, -1));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(hbFont_, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        std::vector<Placed> placed;
        pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            placed.push_back(Placed{infos[i].codepoint, pen + positions[i].x_offset, positions[i].y_offset});
            pen += positions[i].x_advance;
        }
        hb_buffer_destroy(buffer);
        return placed;
    }

    // Adds glyph `index`'s coverage, its origin at (x, baseline), to `ink`
    // (the most of any glyph) and `glyphs` (how many cover each pixel), as
    // the renderer loads and renders glyphs: light hinting, 256 greys.
    void addInk(unsigned index, std::int64_t x, std::int64_t baseline, std::vector<int>& ink, std::vector<int>& glyphs,
                int width) const {
        ASSERT_EQ(FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT), 0);
        ASSERT_EQ(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), 0);
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        const int height = static_cast<int>(ink.size()) / width;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int value = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
                const std::int64_t px = x + face_->glyph->bitmap_left + column;
                const std::int64_t py = baseline - face_->glyph->bitmap_top + row;
                if (value == 0 || px < 0 || py < 0 || px >= width || py >= height) continue;
                const auto at = static_cast<std::size_t>(py * width + px);
                ink[at] = std::max(ink[at], value);
                ++glyphs[at];
            }
        }
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
};

// Whole pixels, halves up, as the renderer rounds its pens.
std::int64_t pixels(std::int64_t fixed16) { return (fixed16 + 0x8000) >> 16; }

struct Font {
    const char* name;
    std::u32string face;   // as a command file names it
    const char* pattern;   // what fontconfig is asked for the same face
    const char* language;  // as the renderer shapes its text
};

const Font kDejaVu{"DejaVu Sans", U"DejaVu Sans", "DejaVu Sans", nullptr};
const Font kHei{"WenQuanYi Micro Hei", U"黑体", "sans-serif:lang=zh-cn", "zh-cn"};

// Kerning pairs, ligatures (ffi, fi), a mark placed on its base, digits and
// punctuation; and hanzi, alone and among Latin letters, in 黑体.
TEST(Shaping, MeasuresAndDrawsWhatHarfBuzzShapes) {
    const struct {
        const Font* font;
        std::u32string text;
    } cases[] = {
        {&kDejaVu, U"AV"},
        {&kDejaVu, U"To Wa. LT"},
        {&kDejaVu, U"office fifty"},
        {&kDejaVu, U"e\u0301q\u0323\u0307"},
        {&kDejaVu, U"Kerning 1/2 \"Yo\""},
        {&kDejaVu, U"VAVAVAV"},
        {&kHei, U"AV"},
        {&kHei, U"你好，世界。"},
        {&kHei, U"Hello 世界 AV"},
        {&kHei, U"(测试) Tao"},
    };
    for (const auto& c : cases) {
        for (const int height : {13, 24, 100}) {
            SCOPED_TRACE(testing::Message() << c.font->name << " " << scn::toUtf8(c.text) << " at " << height);
            const ReferenceFace reference(matchedFont(c.font->pattern), height);
            ASSERT_TRUE(reference.ok());
            std::int64_t pen = 0;
            const std::vector<Placed> glyphs = reference.shape(c.text, c.font->language, pen);

            TextRenderer r("", 1);
            r.setFont(height, 0, c.font->face);
            std::int64_t measured = -1;
            ASSERT_EQ(r.measure(c.text, measured).message(), "");
            EXPECT_EQ(measured, pixels(pen));

            // Ink where HarfBuzz's glyphs at HarfBuzz's pens put it, and nowhere else.
            const int width = 40 + 6 * height * static_cast<int>(c.text.size()) / 5;
            const int canvasHeight = 2 * height + 20;
            const std::int64_t x = 10, y = 10;
            Canvas drawn(width, canvasHeight, 0xFFFFFF);
            ASSERT_EQ(r.draw(drawn, x, y, c.text, 0).message(), "");
            std::vector<int> ink(static_cast<std::size_t>(width * canvasHeight), 0);
            std::vector<int> covering(ink.size(), 0);
            for (const Placed& g : glyphs) {
                reference.addInk(g.glyph, x + pixels(g.x), y + reference.ascender() - pixels(g.y), ink, covering,
                                 width);
            }
            int inked = 0;
            for (int py = 0; py < canvasHeight; ++py) {
                for (int px = 0; px < width; ++px) {
                    const auto at = static_cast<std::size_t>(py * width + px);
                    const int coverage = 255 - static_cast<int>(drawn.get(px, py) & 0xFF);
                    inked += coverage > 0;
                    if (covering[at] <= 1) {
                        ASSERT_EQ(coverage, ink[at]) << "pixel " << px << "," << py;
                    } else {
                        ASSERT_GE(coverage, ink[at]) << "pixel " << px << "," << py << ", where glyphs overlap";
                    }
                }
            }
            EXPECT_GT(inked, 2 * height);
        }
    }
}

// A long run is shaped a thousand characters or so at a time, cut after a
// space: what a line of text measures is what HarfBuzz gives it whole.
TEST(Shaping, ALongLineIsShapedInPiecesCutAtSpaces) {
    std::u32string text;
    while (text.size() < 5000) text += U"To AV, Wa. office ";
    const ReferenceFace reference(matchedFont(kDejaVu.pattern), 17);
    std::int64_t pen = 0;
    reference.shape(text, nullptr, pen);
    TextRenderer r("", 1);
    r.setFont(17, 0, kDejaVu.face);
    std::int64_t measured = 0;
    ASSERT_EQ(r.measure(text, measured).message(), "");
    EXPECT_EQ(measured, pixels(pen));
}

// WenQuanYi Micro Hei keeps its kerning in GPOS alone: "AV" at 100 is 100
// pixels unkerned, its letters measured apart.
TEST(Shaping, AVInHeiTiIsKernedFromGpos) {
    TextRenderer r("", 1);
    r.setFont(100, 0, U"黑体");
    std::int64_t av = 0, a = 0, v = 0;
    ASSERT_EQ(r.measure(U"AV", av).message(), "");
    ASSERT_EQ(r.measure(U"A", a).message(), "");
    ASSERT_EQ(r.measure(U"V", v).message(), "");
    EXPECT_EQ(av, 95);
    EXPECT_EQ(a + v, 100);
}

// A character the face lacks comes from the next font that has it, and each
// run of one font is shaped on its own: the line is the sum of its runs,
// each as HarfBuzz shapes it in its own font, and its notes name both files.
TEST(Shaping, ACharacterFromAnotherFontIsARunOfItsOwn) {
    const int height = 40;
    TextRenderer r("", 1);
    r.listFonts(true);
    r.setFont(height, 0, U"DejaVu Sans");
    Canvas canvas(400, 100, 0xFFFFFF);
    TextNotes notes;
    ASSERT_EQ(r.draw(canvas, 5, 5, U"AV宋AV", 0, {}, &notes).message(), "");
    const std::pair<std::string, int> dejaVu = matchedFont("DejaVu Sans");
    ASSERT_EQ(notes.fonts.size(), 2u);
    EXPECT_EQ(notes.fonts[0], dejaVu.first);
    EXPECT_NE(notes.fonts[1], dejaVu.first);
    EXPECT_TRUE(notes.missing.empty());

    const ReferenceFace latin(dejaVu, height);
    // The other file's first face holds the hanzi in the fonts this suite runs with.
    const ReferenceFace hanzi({notes.fonts[1], 0}, height);
    std::int64_t av = 0, song = 0;
    latin.shape(U"AV", nullptr, av);
    hanzi.shape(U"宋", "zh-cn", song);
    std::int64_t measured = 0;
    ASSERT_EQ(r.measure(U"AV宋AV", measured).message(), "");
    EXPECT_EQ(measured, pixels(2 * av + song));
}

// What a line notes: each character no installed font has, once and in
// order, not U+FFFD (bytes that were not text); and only when listing, its
// fonts, also for a line wholly off the canvas.
TEST(Shaping, NotesNameCharactersInNoFontAndTheFontsOfEachLine) {
    TextRenderer r("", 1);
    r.setFont(20, 0, U"DejaVu Sans");
    Canvas canvas(100, 40, 0xFFFFFF);
    TextNotes notes;
    const std::u32string text = U"a\U00100000b\uFFFD\U00100001\U00100000";
    ASSERT_EQ(r.draw(canvas, 0, 0, text, 0, {}, &notes).message(), "");
    EXPECT_EQ(notes.missing, (std::vector<char32_t>{0x100000, 0x100001}));
    EXPECT_TRUE(notes.fonts.empty()) << "fonts are listed only when asked";

    TextNotes off;
    ASSERT_EQ(r.draw(canvas, 0, 500, text, 0, {}, &off).message(), "");
    EXPECT_TRUE(off.empty()) << "a line off the canvas is not looked at";
    r.listFonts(true);
    ASSERT_EQ(r.draw(canvas, 0, 500, U"ab", 0, {}, &off).message(), "");
    EXPECT_EQ(off.fonts, std::vector<std::string>{matchedFont("DejaVu Sans").first});
}

}  // namespace
