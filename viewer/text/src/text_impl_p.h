// The text renderer's state, shared by its line drawing and its queue (private to text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "text/text.h"

#include "face_cache_p.h"
#include "font_set_p.h"
#include "glyph_raster_p.h"
#include "glyph_team_p.h"
#include "shaped_lines_p.h"
#include "shaper_p.h"
#include "shapes_ahead_p.h"
#include "strike_p.h"
#include "text_line_p.h"

namespace scn {
namespace textqueue {

// The font a line is drawn in, and its turn.
struct LineFont {
    FontSize size;
    FontQuery query;
    int angle = 0;
    bool operator==(const LineFont&) const = default;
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

// How a line came out of its layout (line_layout.cpp): where its pen ends,
// in 1/65536 pixel (its advance), and what kept it from being whole.
struct LaidOut {
    std::int64_t pen = 0;
    bool whole = true;      // false: stopped past the right edge
    bool heldBack = false;  // the pen was held at its leftmost: the pens are not the line's own
    bool missing = false;   // a character that no installed font has is drawn as the box
    Status problem;         // a character whose face could not be sized
};

struct TextRenderer::Impl {
    // The font and turn as last set.
    FontSize size{textline::kDefaultHeight, 0};
    FontQuery faceQuery = mapFace(U"", U"");
    int angle = 0;
    bool listingFonts = false;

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
    Shaper shaper;
    ShapesAhead shapesAhead;            // the runs of the queue being drawn, shaped ahead
    bool shapingAhead = false;          // while its lines are laid out, the one...
    std::size_t aheadLine = 0;          // ...numbered so in the queue
    std::vector<PlacedGlyph> laidOut;   // the line being laid out, kept for the next
    std::vector<std::int64_t> numbers;  // its characters' glyphs in the strike, while a run is shaped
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
    std::int64_t glyphOf(Strike& strike, FontChoice& choice, char32_t c, Status& why);
    // line_layout.cpp
    struct RunAt {
        enum Kind { Unsized, Box, Glyphs } kind = Unsized;
        std::size_t end = 0;  // one past its last character
        Status why;           // Unsized: why its face could not be sized
        hb_script_t script = HB_SCRIPT_COMMON;
        std::uint32_t face = 0;
        const SizedFace* sized = nullptr;
    };
    struct RunShaping {
        hb_font_t* font = nullptr;  // none: the run is laid out as its characters' own glyphs
        hb_shape_plan_t* plan = nullptr;
        hb_language_t language = HB_LANGUAGE_INVALID;
    };
    RunAt runAt(const Prepared& p, std::u32string_view text, std::size_t from);
    RunShaping shapingOf(const Prepared& p, const RunAt& run);
    LaidOut layOut(const Prepared& p, std::u32string_view text, std::int64_t x, std::int64_t stopX);
    void layOutRun(const Prepared& p, std::u32string_view text, std::size_t from, const RunAt& run,
                   std::int64_t lowestPen, LaidOut& out);
    void orderShapes(const Prepared& p, std::size_t line, const std::u32string& text, std::optional<std::int64_t> x,
                     std::int64_t width);
    std::int64_t shapedGlyph(Strike& strike, GlyphRef ref, const SizedFace& sized);
    std::int64_t nominalAdvance(GlyphRef ref, const SizedFace& sized);
    bool isPlainRun(Strike& strike, const hb_set_t* shapedGlyphs, hb_script_t script);
    Status measureLine(const Prepared& p, std::u32string_view text, std::int64_t& advance);
    void noteLine(const Prepared& p, std::u32string_view text, bool missing, TextNotes* notes);
    void noteUnlaidLine(std::u32string_view text, TextNotes* notes);
    // text.cpp
    bool drawGlyph(textline::Line& line, StrikeGlyph& g, std::int64_t penX, std::int64_t baseline, int glyphAngle);
    Status drawPlaced(textline::Line& line, Strike& strike, const std::vector<PlacedGlyph>& placed);
    Status drawLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                    TextJustify justify, TextNotes* notes);
    // turned_text.cpp
    Status drawTurnedLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                          TextJustify justify, TextNotes* notes);
    void use(const textqueue::LineFont& font) {
        size = font.size;
        faceQuery = font.query;
        angle = font.angle;
    }
    bool mayDraw(const Canvas& canvas, const textqueue::QueuedLine& q) const;
    void orderGlyphs(const Canvas& canvas, const textqueue::QueuedLine& q, std::size_t line,
                     textqueue::GlyphOrders& ahead);
    void renderAhead(const Canvas& canvas, const std::vector<textqueue::QueuedLine>& lines,
                     const std::vector<textqueue::LineFont>& lineFonts);
};

}  // namespace scn
