// Runs of one face shaped by HarfBuzz: the glyphs it puts in their place and where they go (private to text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "harfbuzz_p.h"

namespace scn {

// The script a run is shaped as, character by character: spaces, digits,
// punctuation and marks are Common or Inherited, and take the script of
// the run around them.
hb_script_t scriptOf(char32_t c);
inline bool isOwnScript(hb_script_t s) {
    return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN;
}

// What HarfBuzz leaves as it is when no lookup of the font reads its glyph:
// a character of a script that its default shaper takes (no joining,
// reordering or composing of its own), and that is no mark, control or
// format character, nothing unassigned or default-ignorable.
bool isPlainScript(hb_script_t s);
bool isPlainCharacter(char32_t c);

// A combining mark (Unicode's Mn, Mc or Me), `script` being its scriptOf.
bool isMark(char32_t c, hb_script_t script);

// HarfBuzz seeks each mark's base past the marks before it, so that a run
// of n marks costs it n * n steps: no more than this many marks in a row
// are shaped together, and the next starts a run of its own, as Unicode's
// stream-safe text breaks runs of more than 30.
inline constexpr std::size_t kMostMarksInARow = 32;

// A run is shaped at most this many characters at a time, cut after its
// last space within them where it has one: so that HarfBuzz's buffer stays
// small however long the line, and a line running off the canvas is shaped
// little past its edge. A pair that would kern across the cut does not.
inline constexpr std::size_t kMostRunLength = 1024;

// One glyph HarfBuzz gave: its index in the face, the index in the line of
// the character it came from (its cluster), and where it goes, in the
// shaping font's units.
struct ShapedGlyph {
    std::uint32_t glyph;
    std::uint32_t cluster;
    std::int32_t xAdvance;
    std::int32_t xOffset;
    std::int32_t yOffset;
};

// What shaping a run gave, its positions in 1/65536 pixel once shifted left
// by `shift` (SizedFace::shapingShift).
struct ShapedRun {
    const ShapedGlyph* glyphs = nullptr;
    unsigned count = 0;
    int shift = 0;

    std::int64_t advance(unsigned i) const { return std::int64_t{glyphs[i].xAdvance} * (std::int64_t{1} << shift); }
    std::int64_t xOffset(unsigned i) const { return std::int64_t{glyphs[i].xOffset} * (std::int64_t{1} << shift); }
    std::int64_t yOffset(unsigned i) const { return std::int64_t{glyphs[i].yOffset} * (std::int64_t{1} << shift); }
};

// Shapes runs with HarfBuzz's default features (kerning from GPOS or from
// the older kern table, ligatures, contextual forms, marks placed), left to
// right, each character its own cluster where the font allows.
class Shaper {
public:
    Shaper();

    // Shapes line[from, to) in `font` with `plan` (FaceCache::shapingPlan:
    // the font's face, left to right, as `script` in `language`; none: the
    // font's default language system), the rest of the line given as the
    // context it sits in. Valid until the next shape(). Touches only this
    // shaper, the font and the plan, which HarfBuzz lets several threads
    // share; going through the plan itself spares them all taking and
    // giving back a reference to it for every run.
    ShapedRun shape(hb_font_t* font, hb_shape_plan_t* plan, int shift, std::u32string_view line, std::size_t from,
                    std::size_t to, hb_script_t script, hb_language_t language);

    // The language of Chinese text, as fontconfig is asked for it.
    static hb_language_t chinese();

private:
    HbBufferHandle buffer_;
    std::vector<ShapedGlyph> glyphs_;
};

}  // namespace scn
