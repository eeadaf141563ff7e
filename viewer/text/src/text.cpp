// Drawing text: the font set, the face cache, strikes and the glyph rasteriser, tied into lines of glyphs.
#include "text/text.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "text_impl_p.h"

namespace scn {

using textline::justifiedLeft;
using textline::justifiedTop;
using textline::Line;
using textline::mayTouch;
using textline::mayTouchRows;
using textline::roundToPixel;

// The face as set, asking for Chinese when the text has Chinese characters.
Result<FontChoice*> TextRenderer::Impl::chooseFonts(std::u32string_view text) {
    FontQuery query = faceQuery;
    query.chinese = query.chinese || hasChineseCharacters(text);
    return fonts.choose(query);
}

// FreeType started, the fonts for `text` chosen, its primary face sized and
// its strike found, with room for the line's glyphs.
Result<TextRenderer::Impl::Prepared> TextRenderer::Impl::prepare(std::u32string_view text) {
    if (Status s = faces.start(); !s.ok()) return s;
    // Here only, so that no size in use during a line goes; the strikes
    // and the lines shaped with them point to the sizes.
    if (faces.dropSizesIfMany()) {
        strikes.clear();
        shapes.clear();
    }
    Result<FontChoice*> choice = chooseFonts(text);
    if (!choice.ok()) return std::move(choice).status();
    Result<const SizedFace*> primary = faces.sized((*choice)->primary, size);
    if (!primary.ok()) return std::move(primary).status();
    Strike& strike = strikes.strikeFor((*choice)->serial, size, angle);
    strikes.makeRoom(strike, text.size());
    return Prepared{*choice, *primary, &strike};
}

// The number of c's glyph in the strike, looked up the first time; -1 when
// its face cannot be sized, with why.
std::int64_t TextRenderer::Impl::glyphOf(Strike& strike, FontChoice& choice, char32_t c, Status& why) {
    if (const std::int64_t known = strike.find(c); known >= 0) return known;
    const GlyphRef ref = fonts.glyphFor(choice, c);
    Result<const SizedFace*> sized = faces.sized(ref.face, size);
    if (!sized.ok()) {
        why = std::move(sized).status();
        return -1;
    }
    StrikeGlyph g;
    g.ref = ref;
    g.sized = *sized;
    g.advance = nominalAdvance(ref, *g.sized);
    g.script = scriptOf(c);
    g.mark = isMark(c, g.script);
    g.plainCharacter = isPlainCharacter(c);
    return strikes.add(strike, c, g);
}

// Draws the glyph with its pen at (penX, baseline), rendering it the first
// time; false once the line's ink is spent.
bool TextRenderer::Impl::drawGlyph(Line& line, StrikeGlyph& g, std::int64_t penX, std::int64_t baseline,
                                   int glyphAngle) {
    line.note(glyphs.imageOf(g, size, glyphAngle, placing));
    return line.blit(g.view, penX, baseline);
}

// Draws a line's glyphs where its layout put them, up to the right edge;
// those left of the canvas are not rendered.
Status TextRenderer::Impl::drawPlaced(Line& line, Strike& strike, const std::vector<PlacedGlyph>& placed) {
    for (const PlacedGlyph& p : placed) {
        const std::int64_t penX = line.penX(p.pen);
        if (line.pastTheRightEdge(penX)) break;
        StrikeGlyph& g = strike.at(p.glyph);
        if (penX + g.sized->inkRight <= 0) continue;
        if (!drawGlyph(line, g, penX, line.baseline() - p.rise, 0)) break;
    }
    return line.result();
}

Status TextRenderer::Impl::drawLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text,
                                    Color color, TextJustify justify, TextNotes* notes) {
    if (angle != 0) return drawTurnedLine(canvas, x, y, text, color, justify, notes);
    y = justifiedTop(y, size.height, justify.down);
    const bool left = justify.across == JustifyAcross::Left;
    if (!mayTouchRows(canvas, y, size.height, text) || (left && !mayTouch(canvas, x, y, size.height, text))) {
        noteUnlaidLine(text, notes);
        return {};
    }
    const Result<Prepared> prepared = prepare(text);
    if (!prepared.ok()) return prepared.status();
    const Prepared& p = *prepared;
    const ShapedLines::Found shaped = shapes.find(p.strike->serial(), text);
    LaidOut laid;
    laid.pen = shaped.pen;
    // A line is laid out from its own start where it is left-justified, so
    // that what lies past the right edge is not laid out at all; a line
    // placed by its advance is laid out whole first.
    if (shaped.glyphs == nullptr) {
        laid = left ? layOut(p, text, x, canvas.width()) : layOut(p, text, 0, std::numeric_limits<std::int64_t>::max());
    }
    const std::vector<PlacedGlyph>& placed = shaped.glyphs != nullptr ? *shaped.glyphs : laidOut;
    Status drawn;
    if (!left) x = justifiedLeft(x, roundToPixel(laid.pen), justify.across);
    if (left || mayTouch(canvas, x, y, size.height, text)) {
        Line line(canvas, color, x, y + p.primary->ascender, placing);
        drawn = drawPlaced(line, *p.strike, placed);
    }
    if (shaped.keepIt && laid.whole && !laid.heldBack && !laid.missing && laid.problem.ok()) {
        shapes.keep(p.strike->serial(), text, laidOut, laid.pen);
    }
    noteLine(p, text, laid.missing, notes);
    return laid.problem.ok() ? drawn : std::move(laid.problem);
}

TextRenderer::TextRenderer() : TextRenderer(std::string()) {}
TextRenderer::TextRenderer(std::string fontMemoPath, std::size_t threads, std::size_t glyphCacheBytes)
    : impl_(std::make_unique<Impl>(std::move(fontMemoPath), threads, glyphCacheBytes)) {}
TextRenderer::~TextRenderer() = default;

void TextRenderer::setFont(int height, int avgWidth, std::u32string face) {
    impl_->size.height = std::clamp(height, kMinFontHeight, kMaxFontHeight);
    // A negative width means nothing here; it is taken as "own proportions".
    impl_->size.avgWidth = std::clamp(avgWidth, 0, kMaxFontAverageWidth);
    impl_->faceQuery = mapFace(face, U"");
}

void TextRenderer::setAngle(int degrees) { impl_->angle = (degrees % 360 + 360) % 360; }

void TextRenderer::listFonts(bool on) { impl_->listingFonts = on; }

Status TextRenderer::draw(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                          TextJustify justify, TextNotes* notes) {
    return impl_->drawLine(canvas, x, y, text, color, justify, notes);
}

Status TextRenderer::measure(std::u32string_view text, std::int64_t& advance) {
    advance = 0;
    if (text.empty()) return {};
    const Result<Impl::Prepared> prepared = impl_->prepare(text);
    if (!prepared.ok()) return prepared.status();
    return impl_->measureLine(*prepared, text, advance);
}

int TextRenderer::lineHeight() const { return impl_->size.height; }

}  // namespace scn
