// Text: glyphs rendered through FreeType into the glyph cache, and rendered again once dropped.
// Fonts: DejaVu Sans (Debian's fonts-dejavu-core), found through fontconfig.
#include "font_set_p.h"
#include "glyph_raster_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using scn::FontSize;
using scn::StrikeGlyph;

std::vector<std::uint8_t> inkBytes(const scn::GlyphView& view, const scn::Glyph& glyph) {
    return std::vector<std::uint8_t>(view.ink, view.ink + glyph.ink.size());
}

TEST(GlyphRasteriser, AGlyphDroppedFromTheCacheIsRenderedAgainTheSame) {
    scn::FaceCache faces;
    ASSERT_EQ(faces.start().message(), "");
    scn::FontSet fonts(faces, "");
    const scn::Result<scn::FontChoice*> chosen = fonts.choose(scn::FontQuery{"DejaVu Sans", false});
    ASSERT_EQ(chosen.status().message(), "");
    scn::FontChoice* const choice = *chosen;
    const FontSize size{40, 0};
    const scn::Result<const scn::SizedFace*> sizedFace = faces.sized(choice->primary, size);
    ASSERT_EQ(sizedFace.status().message(), "");
    const scn::SizedFace* const sized = *sizedFace;
    // Room for a few glyphs of 40 px only.
    scn::GlyphRasteriser glyphs(faces, 16 * 1024);
    const auto glyphOf = [&](char32_t c) {
        StrikeGlyph g;
        g.ref = fonts.glyphFor(*choice, c);
        g.sized = sized;
        return g;
    };

    StrikeGlyph a = glyphOf(U'A');
    ASSERT_EQ(glyphs.imageOf(a, size).message(), "");
    ASSERT_GT(a.view.rows, 20);
    const std::vector<std::uint8_t> first = inkBytes(a.view, *a.image);
    const scn::GlyphView firstView = a.view;
    ASSERT_EQ(glyphs.imageOf(a, size).message(), "");
    EXPECT_EQ(a.view.ink, firstView.ink) << "kept, not rendered again";

    for (char32_t c = U'B'; c <= U'Z'; ++c) {
        StrikeGlyph other = glyphOf(c);
        ASSERT_EQ(glyphs.imageOf(other, size).message(), "");
    }
    ASSERT_EQ(glyphs.imageOf(a, size).message(), "");  // dropped by now: rendered again
    EXPECT_EQ(a.view.rows, firstView.rows);
    EXPECT_EQ(a.view.width, firstView.width);
    EXPECT_EQ(a.view.left, firstView.left);
    EXPECT_EQ(a.view.top, firstView.top);
    EXPECT_EQ(inkBytes(a.view, *a.image), first);
}

}  // namespace
