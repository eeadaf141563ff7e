// Drawing text: the font set, the face cache, strikes and the glyph rasteriser, tied into lines of glyphs.
#include "text/text.h"

#include <algorithm>
#include <utility>

#include "text_impl_p.h"

namespace scn {

using textline::justifiedLeft;
using textline::justifiedTop;
using textline::Line;
using textline::mayTouch;
using textline::mayTouchRows;

// The face as set, asking for Chinese when the text has Chinese characters.
Result<FontChoice*> TextRenderer::Impl::chooseFonts(std::u32string_view text) {
    FontQuery query = faceQuery;
    query.chinese = query.chinese || hasChineseCharacters(text);
    return fonts.choose(query);
}

// FreeType started, the fonts for `text` chosen, its primary face sized and
// its strike found.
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
    return Prepared{*choice, *primary, &strikes.strikeFor((*choice)->serial, size)};
}

// How far the pen goes over `text`, kerning included, in whole pixels; no
// glyph is rendered for it.
Status TextRenderer::Impl::measureLine(const Prepared& p, std::u32string_view text, std::int64_t& advance) {
    Line line;
    for (const char32_t c : text) {
        Status why;
        const std::int64_t number = glyphOf(*p.strike, *p.choice, c, why);
        if (number < 0) {
            line.skip(std::move(why));
            continue;
        }
        const StrikeGlyph& g = p.strike->at(number);
        line.kern(faces, g.ref, *g.sized);
        line.advance(g.ref, g.advance);
    }
    advance = line.penX(line.pen());
    return line.result();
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
    g.advance = glyphs.advance(ref, *g.sized);
    return strikes.add(strike, c, g);
}

// Draws the glyph unless it lies left of the canvas, rendering it the first
// time; false once the line's ink is spent.
bool TextRenderer::Impl::drawGlyph(Line& line, StrikeGlyph& g, std::int64_t penX) {
    if (penX + g.sized->inkRight <= 0) return true;
    line.note(glyphs.imageOf(g, size, placing));
    return line.blit(g.view, penX);
}

// Looks each character up, draws it and, when `keep`, keeps the line's
// shape if the whole line was laid out without a fault.
Status TextRenderer::Impl::drawAndShape(Line& line, Strike& strike, FontChoice& choice, std::u32string_view text,
                                        bool keep) {
    const std::uint64_t serial = strike.serial();
    std::vector<PlacedGlyph> placed;
    bool whole = true;
    for (const char32_t c : text) {
        Status why;
        const std::int64_t number = glyphOf(strike, choice, c, why);
        if (number < 0) {
            line.skip(std::move(why));
            keep = false;
            continue;
        }
        StrikeGlyph& g = strike.at(number);
        line.kern(faces, g.ref, *g.sized);
        const std::int64_t penX = line.penX(line.pen());
        if (line.pastTheRightEdge(penX) || !drawGlyph(line, g, penX)) {
            whole = false;
            break;
        }
        if (keep) placed.push_back(PlacedGlyph{static_cast<std::uint32_t>(number), line.pen()});
        line.advance(g.ref, g.advance);
    }
    // A strike that had to forget its glyphs during the line renumbered them.
    if (keep && whole && !line.heldBack() && strike.serial() == serial) {
        shapes.keep(serial, text, std::move(placed));
    }
    return line.result();
}

Status TextRenderer::Impl::drawShaped(Line& line, Strike& strike, const std::vector<PlacedGlyph>& placed) {
    for (const PlacedGlyph& p : placed) {
        const std::int64_t penX = line.penX(p.pen);
        if (line.pastTheRightEdge(penX) || !drawGlyph(line, strike.at(p.glyph), penX)) break;
    }
    return line.result();
}

Status TextRenderer::Impl::drawLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text,
                                    Color color, TextJustify justify) {
    y = justifiedTop(y, size.height, justify.down);
    if (!mayTouchRows(canvas, y, size.height, text)) return {};
    if (justify.across == JustifyAcross::Left && !mayTouch(canvas, x, y, size.height, text)) return {};
    const Result<Prepared> prepared = prepare(text);
    if (!prepared.ok()) return prepared.status();
    const Prepared& p = *prepared;
    Status measured;
    if (justify.across != JustifyAcross::Left) {
        std::int64_t advance = 0;
        measured = measureLine(p, text, advance);
        x = justifiedLeft(x, advance, justify.across);
        if (!mayTouch(canvas, x, y, size.height, text)) return measured;
    }
    Line line(canvas, color, x, y + p.primary->ascender, placing);
    const ShapedLines::Found shaped = shapes.find(p.strike->serial(), text);
    Status drawn = shaped.glyphs != nullptr ? drawShaped(line, *p.strike, *shaped.glyphs)
                                            : drawAndShape(line, *p.strike, *p.choice, text, shaped.keepIt);
    return measured.ok() ? drawn : measured;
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

Status TextRenderer::draw(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                          TextJustify justify) {
    return impl_->drawLine(canvas, x, y, text, color, justify);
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
