// The text renderer's state, shared by its line drawing and its queue (private to text).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "text/text.h"

#include "face_cache_p.h"
#include "font_set_p.h"
#include "glyph_raster_p.h"
#include "glyph_team_p.h"
#include "shaped_lines_p.h"
#include "strike_p.h"
#include "text_line_p.h"

namespace scn {
namespace textqueue {

// The font a line is drawn in.
struct LineFont {
    FontSize size;
    FontQuery query;
};

// A line queued, its font numbered in the queue's list of fonts.
struct QueuedLine {
    std::int64_t x;
    std::int64_t y;
    std::u32string text;
    Color color;
    TextJustify justify;
    std::size_t font;
    std::int64_t tag;
};

// The glyphs a go of rendering ahead has ordered so far, and the bytes
// their bitmaps may still take (about: a glyph counted as wide as high).
struct GlyphOrders {
    std::vector<GlyphOrder> orders;  // room reserved once: the team renders them while more come
    std::unordered_set<GlyphKey, GlyphKeyHash> keys;
    std::size_t bytes = 0;
    std::uint64_t go = 0;  // marks the strike glyphs this go has looked at
};

}  // namespace textqueue

struct TextRenderer::Impl {
    // The font as last set.
    FontSize size{textline::kDefaultHeight, 0};
    FontQuery faceQuery = mapFace(U"", U"");

    std::vector<textqueue::QueuedLine> queued;
    std::vector<textqueue::LineFont> queuedFonts;
    std::size_t queuedCharacters = 0;

    // Each part starts when first needed: FreeType on the first draw that
    // may reach the canvas, fontconfig on the first query the memo cannot answer.
    FaceCache faces;
    FontSet fonts;
    GlyphRasteriser glyphs;
    StrikeSet strikes;
    ShapedLines shapes;
    GlyphTeam team;
    PlacedInk* placing = nullptr;  // while queued lines are drawn on several threads
    std::uint64_t aheadGos = 0;    // the goes of rendering ahead so far

    Impl(std::string memoPath, std::size_t threads, std::size_t cacheBytes)
        : fonts(faces, std::move(memoPath)),
          glyphs(faces, cacheBytes != 0 ? cacheBytes : GlyphRasteriser::kCacheBytes),
          team(threads) {}

    // What drawing or measuring a line needs: its fonts, the primary face
    // sized (for the baseline) and the strike of its characters.
    struct Prepared {
        FontChoice* choice = nullptr;
        const SizedFace* primary = nullptr;
        Strike* strike = nullptr;
    };

    Result<FontChoice*> chooseFonts(std::u32string_view text);
    Result<Prepared> prepare(std::u32string_view text);
    Status measureLine(const Prepared& p, std::u32string_view text, std::int64_t& advance);
    std::int64_t glyphOf(Strike& strike, FontChoice& choice, char32_t c, Status& why);
    bool drawGlyph(textline::Line& line, StrikeGlyph& g, std::int64_t penX);
    Status drawAndShape(textline::Line& line, Strike& strike, FontChoice& choice, std::u32string_view text, bool keep);
    Status drawShaped(textline::Line& line, Strike& strike, const std::vector<PlacedGlyph>& placed);
    Status drawLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                    TextJustify justify);
    void use(const textqueue::LineFont& font) {
        size = font.size;
        faceQuery = font.query;
    }
    void orderGlyphs(const Canvas& canvas, const textqueue::QueuedLine& q, textqueue::GlyphOrders& ahead);
    void renderAhead(const Canvas& canvas, const std::vector<textqueue::QueuedLine>& lines,
                     const std::vector<textqueue::LineFont>& lineFonts);
};

}  // namespace scn
