// text: the renderer, with font lookup through fontconfig and glyphs through FreeType; the decoding is decode.h.
//
// Where each stage of a line is done, and its fast paths (files in src/):
//   face to query   font_query.cpp: Windows names, Chinese text, the fontconfig pattern
//   query to fonts  font_set.cpp: the choices used last, then the memo (fontmemo/), then fontconfig
//                   (fontconfig.cpp); each character's font looked up once a choice
//   faces, sizes    face_cache.cpp over font files mapped whole (mapped_file.cpp)
//   characters      strike.cpp: each character's glyph and advance at one size and turn, ASCII by a table
//   the layout      line_layout.cpp: runs of one face and script shaped by HarfBuzz (shaper.cpp), a line
//                   seen twice kept laid out (shaped_lines.cpp)
//   the line        text.cpp: glyphs placed where the layout put them (text_line_p.h), lines wholly off the
//                   canvas skipped unlaid; turned_text.cpp: the layout turned about the line's point, the turn
//                   as FreeType's 16.16 cosine and sine (turn_p.h)
//   glyphs          glyph_raster.cpp: FreeType's coverage (turned outlines for turned text) kept as runs of
//                   ink (ink_runs.cpp) in the glyph cache (glyph_cache.cpp), rendered once while it keeps them
//   blending        blit.cpp: run by run, straight into the canvas's rows when the glyph lies across it
//   queued lines    text_queue.cpp: their glyphs rendered ahead on threads (glyph_team.cpp), their runs shaped
//                   ahead on the same threads (shapes_ahead.cpp), and blended in bands of rows shared among
//                   them (placed_ink.cpp), in command order; the renderer's state they share is text_impl_p.h
// The decoding of a command file's texts is decode.h (gbk.cpp, utf8.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "fontmemo/font_memo.h"

namespace scn {

// Font heights the viewer accepts, in pixels. Callers validate against this;
// the renderer clamps anything else into range rather than trusting it.
inline constexpr int kMinFontHeight = 1;
inline constexpr int kMaxFontHeight = 2048;
// Average character widths above this are clamped to it: a glyph stretched
// wider than the tallest line would only cost memory, never show more.
inline constexpr int kMaxFontAverageWidth = 2048;

// True when the text holds Han ideographs or CJK punctuation / full-width forms.
bool hasChineseCharacters(std::u32string_view text);

// Maps a face name (Windows names included) and the text to be drawn to the
// family and language that fontconfig is asked for. An empty face is the
// system's sans-serif face.
FontQuery mapFace(std::u32string_view face, std::u32string_view text);

// The fontconfig pattern built for a query, before fontconfig's own
// substitutions, as (object, value) pairs in the pattern's order. For tests
// and diagnostics: it shows exactly which properties a face name set.
std::vector<std::pair<std::string, std::string>> fontPatternFields(const FontQuery& query);

// Where a line of text goes from the point it is drawn at (settextjustify):
// its box is as wide as its advance and as high as the font, and the point
// is the box's left edge, centre or right edge across, and its bottom edge,
// centre or top edge down. The values are the command file's numbers.
enum class JustifyAcross : std::uint8_t { Left = 0, Centre = 1, Right = 2 };
enum class JustifyDown : std::uint8_t { Bottom = 0, Centre = 1, Top = 2 };

struct TextJustify {
    JustifyAcross across = JustifyAcross::Left;
    JustifyDown down = JustifyDown::Top;  // left and top: the point is the box's top-left corner
    bool operator==(const TextJustify&) const = default;
};

// How far the pen's `advance` (in whole pixels, as measure() gives it) moves
// along a baseline turned by `degrees` counter-clockwise (taken modulo 360),
// in whole pixels across and down: at 0 (advance, 0), at 90 (0, -advance),
// other angles rounded to the nearest pixel, halves away from zero.
std::pair<std::int64_t, std::int64_t> turnedAdvance(std::int64_t advance, int degrees);

// What drawing a line of text came to beside its pixels, for the replay to
// report: the characters that no installed font has, each drawn as the
// missing-glyph box, each once in the order they come (U+FFFD, which stands
// for bytes that were not text, is not one of them); and, while the renderer
// lists fonts (listFonts), the font files its characters were drawn from,
// each once in the order first used.
struct TextNotes {
    std::vector<char32_t> missing;
    std::vector<std::string> fonts;
    bool empty() const { return missing.empty() && fonts.empty(); }
};

// Draws lines of text the way the command files expect: a face name, a line
// height and an average width per line, anti-aliased glyphs, characters the
// face lacks taken from the next font in fontconfig's order.
//
// A line is shaped by HarfBuzz with its default features (kerning from GPOS
// or from the older kern table, ligatures, marks placed on their bases),
// run by run: each run of characters drawn from one face in one script on
// its own, so nothing kerns or joins across a change of font.
//
// Limits, candidly: lines are laid out left to right only (no right-to-left
// or vertical layout, no bidirectional reordering); at most 32 combining
// marks in a row are shaped together (text/shaper_p.h); a draw blends at
// most 8 times the canvas's pixels (at least 2^22) and is cut short past
// that; glyphs without outlines (colour emoji) draw nothing, and
// bitmap-only fonts are passed over. Every angle a glyph is turned to is a
// glyph rendered and kept of its own.
// Memory: what the renderer keeps between draws is bounded by its caches,
// about 160 MiB at most: rendered glyphs 128 MiB, the characters' lookups
// 26 MiB, lines shaped before 1.8 MiB (each cache's header says how), and
// for each face shaped with, HarfBuzz's tables and plans. Lines queued take
// up to 1 MiB of text; while they are drawn, the glyphs rendered ahead for
// them take up to a quarter of the glyph cache before they go into it, their
// runs shaped ahead some 20 bytes a glyph (text/shapes_ahead_p.h), and their
// placements 4 MiB (text/placed_ink_p.h); each thread but the caller's keeps
// FreeType faces (text/glyph_team_p.h) and a HarfBuzz buffer of its own.
class TextRenderer {
public:
    // Asks fontconfig for every font.
    TextRenderer();
    // Remembers fontconfig's answers between runs in the file `fontMemoPath`
    // (font_memo.h), so that a run whose queries are all known skips
    // reading fontconfig's configuration; empty for no memo. `threads`: how
    // many may render the glyphs of queued lines at once, the caller's
    // included; 0 for as many as the process has cores to run on (at most
    // 8), 1 to render each glyph where it is first drawn. `glyphCacheBytes`:
    // what the rendered glyphs kept may take, 0 for the 128 MiB below.
    explicit TextRenderer(std::string fontMemoPath, std::size_t threads = 0, std::size_t glyphCacheBytes = 0);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Records the font; nothing is looked up until text is drawn.
    // height: the text line's height in pixels (1..2048); avgWidth: the
    // average character width, 0 for the face's own proportions.
    void setFont(int height, int avgWidth, std::u32string face);

    // Text drawn from now on is turned counter-clockwise by `degrees`, taken
    // modulo 360 (90 reads upwards), about the point it is drawn at: its
    // box is placed from the point as justified, then the whole line turned.
    // Each glyph's origin is its unturned pen position turned about the
    // point: the vector to it in 26.6 fixed point (the pen's 1/65536 pixel
    // rounded halves up), turned with 16.16 cosine and sine (each product
    // rounded halves away from zero; exact at multiples of 90), then
    // rounded to a whole pixel, halves up; its image is the glyph's outline
    // turned by FreeType, anti-aliased at that angle. 0, the default, draws
    // as text was always drawn.
    void setAngle(int degrees);

    // While on, every line drawn is looked up, also one wholly off the
    // canvas, and its notes list the font files it was drawn from.
    void listFonts(bool on);

    // Draws `text` anti-aliased over what is there, its box placed from
    // (x, y) as `justify` says: by default its top-left corner is (x, y).
    // The box is [left, left + advance) x [top, top + lineHeight()), where
    // across, left is x, x - floor(advance / 2) or x - advance, and down,
    // top is y - lineHeight(), y - floor(lineHeight() / 2) or y; then, at an
    // angle (setAngle), the line is turned about (x, y). Fails with what
    // kept the text, or part of it, from being drawn (no font at all, a
    // glyph that would not render, a line cut short); whatever could be
    // drawn is drawn all the same. `notes`, when given, gets what the line
    // came to beside its pixels.
    Status draw(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                TextJustify justify = {}, TextNotes* notes = nullptr);

    // Queues draw(canvas, x, y, text, color, justify) with the font and
    // angle as set now, for drawQueued(); `tag` comes back with its failure
    // and its notes, if any.
    // Limits: at most kQueuedLines lines and kQueuedCharacters characters
    // (4 bytes each, so 1 MiB), where queueFull() says to draw them.
    static constexpr std::size_t kQueuedLines = 4096;
    static constexpr std::size_t kQueuedCharacters = std::size_t{1} << 18;
    void queue(std::int64_t x, std::int64_t y, std::u32string text, Color color, TextJustify justify, std::int64_t tag);
    bool queueFull() const;
    bool queueEmpty() const;

    // Draws the queued lines in order onto `canvas`, the same bytes as
    // draw() called for each in turn would give, and empties the queue. The
    // glyphs they need that are not rendered yet are first rendered on
    // several threads, when there are enough of them to share out.
    // `failed(tag, why)` is called for each line that failed, in order, and
    // then, if given, `noted(tag, notes)` for each line with notes.
    // Anything else that draws on or reads the canvas comes after this.
    void drawQueued(Canvas& canvas, const std::function<void(std::int64_t tag, Status why)>& failed,
                    const std::function<void(std::int64_t tag, const TextNotes& notes)>& noted = {});

    // How far drawing `text` moves the pen, as shaped (kerning included),
    // in whole pixels: the width of its box, the same whatever the angle.
    // Glyphs may ink a little beyond it (a slanted letter's overhang).
    // Fails like draw(); `advance` then counts what could be measured.
    Status measure(std::u32string_view text, std::int64_t& advance);

    // The height of a line of text, in pixels: the height the font was set to.
    int lineHeight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace scn
