// A line laid out: each character's font, the runs of one face and script shaped by HarfBuzz, every glyph's pen.
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>

#include "text_impl_p.h"

namespace scn {
namespace {

using textline::kFarAway;
using textline::kFixedOne;
using textline::roundToPixel;

// Stands for bytes that were not text: drawn as the box, and no font's fault.
constexpr char32_t kReplacement = 0xFFFD;

// The pen of a line, from its start, in 1/65536 pixel, and the glyphs put down.
struct Pen {
    std::vector<PlacedGlyph>& placed;
    LaidOut& out;
    const std::int64_t lowest;  // however far the line runs left, its pen stops here

    void put(std::int64_t glyph, std::int64_t xOffset, std::int64_t yOffset, std::int64_t advance) {
        const std::int64_t rise = std::clamp<std::int64_t>(
            roundToPixel(yOffset), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
        placed.push_back(
            PlacedGlyph{static_cast<std::uint32_t>(glyph), static_cast<std::int32_t>(rise), out.pen + xOffset});
        out.pen += advance;
        if (out.pen < lowest) {
            out.pen = lowest;
            out.heldBack = true;
        }
    }
};

}  // namespace

// A glyph's advance as HarfBuzz scales the font's own (its unhinted
// advance), so that a run that needs no shaping goes as far as shaped.
std::int64_t TextRenderer::Impl::nominalAdvance(GlyphRef ref, const SizedFace& sized) {
    hb_font_t* font = faces.shapingFont(ref.face, sized);
    if (font == nullptr) return glyphs.advance(ref, sized);
    return std::int64_t{hb_font_get_glyph_h_advance(font, ref.glyph)} * (std::int64_t{1} << sized.shapingShift);
}

// The glyph that shaping put in a character's place, numbered in the strike
// the first time it comes.
std::int64_t TextRenderer::Impl::shapedGlyph(Strike& strike, GlyphRef ref, const SizedFace& sized) {
    if (const std::int64_t known = strike.findShaped(ref); known >= 0) return known;
    StrikeGlyph g;
    g.ref = ref;
    g.sized = &sized;
    g.advance = nominalAdvance(ref, sized);
    return strikes.addShaped(strike, g);
}

// True when shaping the run whose glyphs are `numbers` (of one face) would leave
// each character its own glyph at its own advance: a plain script, plain
// characters, none of whose glyphs shaping reads (FaceCache::shapingPlan).
// Most runs of hanzi are.
bool TextRenderer::Impl::isPlainRun(Strike& strike, const hb_set_t* shaped, hb_script_t script) {
    if (shaped == nullptr || !isPlainScript(script)) return false;
    for (const std::int64_t number : numbers) {
        StrikeGlyph& g = strike.at(number);
        if (!g.plainCharacter) return false;
        // A strike's language is its choice's: the script alone may change.
        if (g.plainIn != script) {
            g.plainIn = script;
            g.plainGlyph = !hb_set_has(shaped, g.ref.glyph);
        }
        if (!g.plainGlyph) return false;
    }
    return true;
}

// The run of `text` that starts at `from`: a character whose face cannot be
// sized, one drawn as the box, or characters of one face and one script
// (their glyphs into `numbers`), spaces and other characters of no script
// of their own going with the run around them, at most kMostMarksInARow
// marks in a row and kMostRunLength characters.
TextRenderer::Impl::RunAt TextRenderer::Impl::runAt(const Prepared& p, std::u32string_view text, std::size_t from) {
    RunAt run;
    run.end = from + 1;
    Strike& strike = *p.strike;
    const std::int64_t number = glyphOf(strike, *p.choice, text[from], run.why);
    if (number < 0) return run;
    const GlyphRef ref = strike.at(number).ref;
    numbers.assign(1, number);
    if (ref.glyph == 0) {
        run.kind = RunAt::Box;
        return run;
    }
    run.kind = RunAt::Glyphs;
    hb_script_t script = strike.at(number).script;
    std::size_t marks = strike.at(number).mark ? 1 : 0;
    std::size_t afterSpace = 0;  // where the run may be cut: past its last space
    for (; run.end < text.size(); ++run.end) {
        if (text[run.end - 1] == U' ') afterSpace = run.end;
        if (run.end - from == kMostRunLength) {
            if (afterSpace != 0) {
                run.end = afterSpace;
                numbers.resize(afterSpace - from);
            }
            break;
        }
        Status ignored;  // said when its character's turn comes
        const std::int64_t next = glyphOf(strike, *p.choice, text[run.end], ignored);
        if (next < 0) break;
        const StrikeGlyph& g = strike.at(next);
        if (g.ref.face != ref.face || g.ref.glyph == 0) break;
        if (isOwnScript(g.script) && isOwnScript(script) && g.script != script) break;
        marks = g.mark ? marks + 1 : 0;
        if (marks > kMostMarksInARow) break;
        if (isOwnScript(g.script)) script = g.script;
        numbers.push_back(next);
    }
    run.script = isOwnScript(script) ? script : HB_SCRIPT_COMMON;
    run.face = ref.face;
    run.sized = strike.at(number).sized;
    return run;
}

// How a run of glyphs (runAt's, its glyphs in `numbers`) is to be shaped:
// its font for HarfBuzz, none when there is none or when shaping would
// leave the run as it is.
TextRenderer::Impl::RunShaping TextRenderer::Impl::shapingOf(const Prepared& p, const RunAt& run) {
    RunShaping how;
    how.language = p.choice->query.chinese ? Shaper::chinese() : HB_LANGUAGE_INVALID;
    hb_font_t* font = faces.shapingFont(run.face, *run.sized);
    if (font == nullptr) return how;
    const FaceCache::ShapingPlan plan = faces.shapingPlan(run.face, run.script, how.language);
    if (isPlainRun(*p.strike, plan.shapedGlyphs, run.script)) return how;
    how.font = font;
    how.plan = plan.plan;
    return how;
}

// Puts down the glyphs of a run of one face: HarfBuzz's, where the run
// needs shaping (shaped ahead on the team's threads, or here), else each
// character's own. A glyph that is its character's own keeps that
// character's number, so that drawing it needs no lookup.
void TextRenderer::Impl::layOutRun(const Prepared& p, std::u32string_view text, std::size_t from, const RunAt& run,
                                   std::int64_t lowestPen, LaidOut& out) {
    Strike& strike = *p.strike;
    Pen pen{laidOut, out, lowestPen};
    const RunShaping how = shapingOf(p, run);
    if (how.font == nullptr) {
        // What HarfBuzz would give, without asking it.
        for (const std::int64_t number : numbers) pen.put(number, 0, 0, strike.at(number).advance);
        return;
    }
    ShapedRun shaped;
    if (!(shapingAhead && shapesAhead.take(aheadLine, from, run.end, how.font, run.script, how.language, shaped))) {
        shaped =
            shaper.shape(how.font, how.plan, run.sized->shapingShift, text, from, run.end, run.script, how.language);
    }
    for (unsigned i = 0; i < shaped.count; ++i) {
        const std::uint32_t glyph = shaped.glyphs[i].glyph;
        std::int64_t number = numbers[shaped.glyphs[i].cluster - from];
        if (strike.at(number).ref.glyph != glyph) number = shapedGlyph(strike, GlyphRef{run.face, glyph}, *run.sized);
        pen.put(number, shaped.xOffset(i), shaped.yOffset(i), shaped.advance(i));
    }
}

// Lays `text` out into laidOut from a start at x, run by run, so that
// kerning and ligatures never cross from one font to another. A character
// drawn as the missing-glyph box is a run of its own, unshaped, at its own
// advance. Past stopX the rest is left unlaid.
LaidOut TextRenderer::Impl::layOut(const Prepared& p, std::u32string_view text, std::int64_t x, std::int64_t stopX) {
    LaidOut out;
    // Room for a glyph a character, made once; what a far longer line took goes.
    constexpr std::size_t kKept = 4096;
    if (laidOut.capacity() > 4 * std::max(text.size(), kKept)) std::vector<PlacedGlyph>().swap(laidOut);
    laidOut.clear();
    laidOut.reserve(text.size());
    // |x| <= 2^40 keeps this far from overflow.
    const std::int64_t lowestPen = -(kFarAway + x) * kFixedOne;
    for (std::size_t i = 0; i < text.size();) {
        RunAt run = runAt(p, text, i);
        switch (run.kind) {
        case RunAt::Unsized:
            if (out.problem.ok()) out.problem = std::move(run.why);
            break;
        case RunAt::Box:
            out.missing = out.missing || text[i] != kReplacement;
            Pen{laidOut, out, lowestPen}.put(numbers.front(), 0, 0, p.strike->at(numbers.front()).advance);
            break;
        case RunAt::Glyphs: layOutRun(p, text, i, run, lowestPen, out); break;
        }
        i = run.end;
        if (i < text.size() && x + roundToPixel(out.pen) >= stopX) {
            out.whole = false;
            break;
        }
    }
    return out;
}

// Finds the runs of queued line `line` that will need HarfBuzz, to be
// shaped ahead, as the line's layout will find them: all of them, or, for a
// line laid out from its start at `x` (left-justified, unturned), those
// before its characters' own advances take it well past the right edge of
// a canvas `width` wide (a run the layout then needs after all is shaped
// where it is laid out).
void TextRenderer::Impl::orderShapes(const Prepared& p, std::size_t line, const std::u32string& text,
                                     std::optional<std::int64_t> x, std::int64_t width) {
    const std::int64_t pastTheEdge = width + 4 * std::int64_t{size.height};
    std::int64_t pen = 0;  // the characters' own advances, in 1/65536 pixel
    for (std::size_t i = 0; i < text.size();) {
        const RunAt run = runAt(p, text, i);
        if (run.kind == RunAt::Glyphs) {
            if (const RunShaping how = shapingOf(p, run); how.font != nullptr) {
                shapesAhead.add(ShapesAhead::Run{line, &text, i, run.end, how.font, how.plan, run.sized->shapingShift,
                                                 run.script, how.language});
            }
            for (const std::int64_t number : numbers) pen += p.strike->at(number).advance;
        }
        i = run.end;
        if (x && *x + roundToPixel(pen) >= pastTheEdge) break;
    }
}

// How far the pen goes over `text`, in whole pixels; no glyph is rendered for it.
Status TextRenderer::Impl::measureLine(const Prepared& p, std::u32string_view text, std::int64_t& advance) {
    LaidOut laid = layOut(p, text, 0, std::numeric_limits<std::int64_t>::max());
    advance = roundToPixel(laid.pen);
    return std::move(laid.problem);
}

// What a line laid out notes: the characters no installed font has (looked
// for only when the layout met one) and, when fonts are listed, the files
// of the faces its characters came from, every character looked up.
void TextRenderer::Impl::noteLine(const Prepared& p, std::u32string_view text, bool missing, TextNotes* notes) {
    if (notes == nullptr || !(missing || listingFonts)) return;
    std::unordered_set<char32_t> noted;
    std::vector<bool> faceNoted;
    std::vector<std::uint32_t> faceOrder;
    for (const char32_t c : text) {
        std::int64_t number = p.strike->find(c);
        if (number < 0 && listingFonts) {
            Status ignored;  // the draw says why
            number = glyphOf(*p.strike, *p.choice, c, ignored);
        }
        if (number < 0) continue;
        const GlyphRef ref = p.strike->at(number).ref;
        if (ref.glyph == 0 && c != kReplacement && noted.insert(c).second) notes->missing.push_back(c);
        if (listingFonts) {
            if (faceNoted.size() <= ref.face) faceNoted.resize(ref.face + 1);
            if (!faceNoted[ref.face]) faceOrder.push_back(ref.face);
            faceNoted[ref.face] = true;
        }
    }
    for (const std::uint32_t face : faceOrder) notes->fonts.push_back(*faces.source(face).file);
}

// A line left unlaid (wholly off the canvas) is looked up only to list its fonts.
void TextRenderer::Impl::noteUnlaidLine(std::u32string_view text, TextNotes* notes) {
    if (notes == nullptr || !listingFonts || text.empty()) return;
    const Result<Prepared> prepared = prepare(text);
    if (prepared.ok()) noteLine(*prepared, text, false, notes);
}

}  // namespace scn
