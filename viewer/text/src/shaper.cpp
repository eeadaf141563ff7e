// Runs shaped by HarfBuzz: one buffer, reused, and each character's script.
#include "shaper_p.h"

#include <new>

namespace scn {

namespace {

hb_unicode_funcs_t* unicode() {
    static hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
    return funcs;
}

}  // namespace

hb_script_t scriptOf(char32_t c) {
    if (c < 0x80) {
        // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The
        // capitals' neighbours stay outside the range: '@' gives 0x60 and '[' gives 0x7B.
        const char32_t letter = c | 0x20;
        return letter >= U'a' && letter <= U'z' ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON;
    }
    return hb_unicode_script(unicode(), c);
}

// A script not listed, Inherited and Hangul among them, counts as one whose shaping may change the
// glyphs.
bool isPlainScript(hb_script_t s) {
    switch (s) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO: return true;
    default: return false;
    }
}

bool isPlainCharacter(char32_t c) {
    if (c < 0x80) return c >= 0x20 && c != 0x7F;
    switch (hb_unicode_general_category(unicode(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
    case HB_UNICODE_GENERAL_CATEGORY_SURROGATE:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK: return false;
    default: break;
    }
    // The Hangul fillers are letters, and default-ignorable.
    return c != 0x115F && c != 0x1160 && c != 0x3164 && c != 0xFFA0;
}

bool isMark(char32_t c, hb_script_t script) {
    if (c < 0x300 || script == HB_SCRIPT_HAN) return false;
    switch (hb_unicode_general_category(unicode(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK: return true;
    default: return false;
    }
}

Shaper::Shaper() : buffer_(hb_buffer_create()) {
    // HarfBuzz gives an inert buffer rather than null when memory runs out, so failure has to be
    // asked for.
    if (!hb_buffer_allocation_successful(buffer_.get())) throw std::bad_alloc();
}

hb_language_t Shaper::chinese() {
    // HarfBuzz interns languages: equal tags give the same pointer, which lets ShapesAhead::take
    // compare them with !=.
    static const hb_language_t zh = hb_language_from_string("zh-cn", -1);
    return zh;
}

ShapedRun Shaper::shape(hb_font_t* font, hb_shape_plan_t* plan, int shift, std::u32string_view line, std::size_t from,
                        std::size_t to, hb_script_t script, hb_language_t language) {
    hb_buffer_t* buffer = buffer_.get();
    // Clearing also drops the last run's direction, script and language, so they are set after it.
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_set_language(buffer, language);
    // At this level a mark keeps its own index instead of being merged into its base's cluster.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
    // Only a run touching an end of the line is flagged so: of 12 characters, [0, 5) gets BOT
    // alone and [5, 12) EOT alone.
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>((from == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                               (to == line.size() ? HB_BUFFER_FLAG_EOT : 0)));
    // The line's characters are Unicode scalar values, as HarfBuzz's UTF-32 takes them.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()), static_cast<int>(line.size()),
                        static_cast<unsigned>(from), static_cast<int>(to - from));
    hb_shape_plan_execute(plan, font, buffer, nullptr, 0);
    // The buffer remembers a failed allocation, so this one check covers both adding the text and
    // shaping it.
    if (!hb_buffer_allocation_successful(buffer)) throw std::bad_alloc();
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    glyphs_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index. Clusters count from the line's start, not
        // the run's: a run from 10 has none below 10.
        glyphs_[i] = ShapedGlyph{infos[i].codepoint, infos[i].cluster, positions[i].x_advance, positions[i].x_offset,
                                 positions[i].y_offset};
    }
    // The positions stay in the font's units until the accessors scale them: an advance of 640
    // with shift 2 reads as 2560.
    return ShapedRun{glyphs_.data(), count, shift};
}

}  // namespace scn
