// Text: GBK decoding, font lookup through fontconfig and glyphs through FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "fontmemo/query.h"

namespace scn {

// Font heights the viewer accepts, in pixels. Callers validate against this;
// the renderer clamps anything else into range rather than trusting it.
inline constexpr int kMinFontHeight = 1;
inline constexpr int kMaxFontHeight = 2048;
// Average character widths above this are clamped to it: a glyph stretched
// wider than the tallest line would only cost memory, never show more.
inline constexpr int kMaxFontAverageWidth = 2048;

struct DecodedText {
    std::u32string text;
    bool hadInvalidBytes = false;  // each invalid byte became U+FFFD
};

// Decodes GBK bytes as GB18030, its superset. Each byte that does not start a
// complete, valid sequence becomes U+FFFD and decoding goes on at the next byte.
DecodedText decodeGbk(std::string_view bytes);

// UTF-8 for handing names to fontconfig; code points that are not Unicode
// scalar values become U+FFFD.
std::string toUtf8(std::u32string_view text);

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

// Draws lines of text the way the command files expect: a face name, a line
// height and an average width per line, anti-aliased glyphs, characters the
// face lacks taken from the next font in fontconfig's order.
//
// Limits, candidly: one line is laid out left to right with kerning but no
// shaping (no ligatures, no right-to-left, no combining of marks beyond
// drawing them where they fall); a draw blends at most 8 times the canvas's
// pixels (at least 2^22) and is cut short past that; glyphs without
// outlines (colour emoji) draw nothing, and bitmap-only fonts are passed over.
// Memory: what the renderer keeps between draws is bounded by its caches,
// about 150 MiB at most: rendered glyphs 128 MiB, the characters' lookups
// 22 MiB, lines shaped before 1.3 MiB (each cache's header says how).
class TextRenderer {
public:
    // Asks fontconfig for every font.
    TextRenderer();
    // Remembers fontconfig's answers between runs in the file `fontMemoPath`
    // (font_memo.h), so that a run whose queries are all known skips
    // reading fontconfig's configuration; empty for no memo.
    explicit TextRenderer(std::string fontMemoPath);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Records the font; nothing is looked up until text is drawn.
    // height: the text line's height in pixels (1..2048); avgWidth: the
    // average character width, 0 for the face's own proportions.
    void setFont(int height, int avgWidth, std::u32string face);

    // Draws `text` with its top-left corner at (x, y), anti-aliased over
    // what is there. Fails with what kept the text, or part of it, from
    // being drawn (no font at all, a glyph that would not render, a line
    // cut short); whatever could be drawn is drawn all the same.
    Status draw(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace scn
