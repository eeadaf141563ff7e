// Drawing text: the font set, the face cache, strikes and the glyph rasteriser, tied into lines of glyphs.
#include "text/text.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "text/face_cache_p.h"
#include "text/font_set_p.h"
#include "text/glyph_raster_p.h"
#include "text/glyph_team_p.h"
#include "text/line_p.h"
#include "text/shaped_lines_p.h"
#include "text/strike_p.h"

namespace scn {

using textline::justifiedLeft;
using textline::justifiedTop;
using textline::kDefaultHeight;
using textline::Line;
using textline::mayTouch;
using textline::mayTouchRows;

namespace {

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

}  // namespace

struct TextRenderer::Impl {
    // The font as last set.
    FontSize size{kDefaultHeight, 0};
    FontQuery faceQuery = mapFace(U"", U"");

    std::vector<QueuedLine> queued;
    std::vector<LineFont> queuedFonts;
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

    Status chooseFonts(std::u32string_view text, FontChoice*& out);
    Status prepare(std::u32string_view text, Prepared& out);
    Status measureLine(const Prepared& p, std::u32string_view text, std::int64_t& advance);
    std::int64_t glyphOf(Strike& strike, FontChoice& choice, char32_t c, Status& why);
    bool drawGlyph(Line& line, StrikeGlyph& g, std::int64_t penX);
    Status drawAndShape(Line& line, Strike& strike, FontChoice& choice, std::u32string_view text, bool keep);
    Status drawShaped(Line& line, Strike& strike, const std::vector<PlacedGlyph>& placed);
    Status drawLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                    TextJustify justify);
    void use(const LineFont& font) {
        size = font.size;
        faceQuery = font.query;
    }
    void orderGlyphs(const Canvas& canvas, const QueuedLine& q, std::vector<GlyphOrder>& orders,
                     std::unordered_set<GlyphKey, GlyphKeyHash>& ordered, std::size_t& bytes);
    void renderAhead(const Canvas& canvas, const std::vector<QueuedLine>& lines, const std::vector<LineFont>& lineFonts);
};

// The face as set, asking for Chinese when the text has Chinese characters.
Status TextRenderer::Impl::chooseFonts(std::u32string_view text, FontChoice*& out) {
    FontQuery query = faceQuery;
    query.chinese = query.chinese || hasChineseCharacters(text);
    return fonts.choose(query, out);
}

// FreeType started, the fonts for `text` chosen, its primary face sized and
// its strike found.
Status TextRenderer::Impl::prepare(std::u32string_view text, Prepared& out) {
    if (Status s = faces.start(); !s.ok()) return s;
    // Here only, so that no size in use during a line goes; the strikes
    // and the lines shaped with them point to the sizes.
    if (faces.dropSizesIfMany()) {
        strikes.clear();
        shapes.clear();
    }
    if (Status s = chooseFonts(text, out.choice); !s.ok()) return s;
    if (Status s = faces.sized(out.choice->primary, size, out.primary); !s.ok()) return s;
    out.strike = &strikes.strikeFor(out.choice->serial, size);
    return {};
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
    const SizedFace* sized = nullptr;
    why = faces.sized(ref.face, size, sized);
    if (!why.ok()) return -1;
    StrikeGlyph g;
    g.ref = ref;
    g.sized = sized;
    g.advance = glyphs.advance(ref, *sized);
    return strikes.add(strike, c, g);
}

// Draws the glyph unless it lies left of the canvas, rendering it the first
// time; false once the line's ink is spent.
bool TextRenderer::Impl::drawGlyph(Line& line, StrikeGlyph& g, std::int64_t penX) {
    if (penX + g.sized->inkRight <= 0) return true;
    // Rendering may make the cache drop glyphs that placements still point to.
    if (placing != nullptr && glyphs.mustRender(g, size)) placing->blend();
    line.note(glyphs.imageOf(g, size));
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
    Prepared p;
    if (Status s = prepare(text, p); !s.ok()) return s;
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

// Adds to `orders` the glyphs of a queued line that drawing it would render,
// each once, while their bitmaps come to at most `bytes` more (about: a
// glyph is taken to be as wide as it is high).
void TextRenderer::Impl::orderGlyphs(const Canvas& canvas, const QueuedLine& q, std::vector<GlyphOrder>& orders,
                                     std::unordered_set<GlyphKey, GlyphKeyHash>& ordered, std::size_t& bytes) {
    const std::int64_t top = justifiedTop(q.y, size.height, q.justify.down);
    if (!mayTouchRows(canvas, top, size.height, q.text)) return;
    if (q.justify.across == JustifyAcross::Left && !mayTouch(canvas, q.x, top, size.height, q.text)) return;
    Prepared p;
    if (!prepare(q.text, p).ok()) return;
    const std::size_t charge = std::size_t(size.height) * std::size_t(std::max(size.height, 2 * size.avgWidth)) +
                               GlyphCache::kEntryCharge;
    for (const char32_t c : q.text) {
        Status why;
        const std::int64_t number = glyphOf(*p.strike, *p.choice, c, why);
        if (number < 0 || !glyphs.mustRender(p.strike->at(number), size)) continue;
        const GlyphKey key = GlyphRasteriser::keyOf(p.strike->at(number).ref, size);
        if (ordered.contains(key)) continue;
        if (charge > bytes) return;
        bytes -= charge;
        ordered.insert(key);
        orders.push_back(GlyphOrder{key, Glyph{}, false});
    }
}

// Renders the glyphs the queued lines will need on the team's threads and
// keeps them in the glyph cache, where the lines' draws then find them. The
// glyphs of one go stay within a quarter of the cache, so that keeping them
// drops none of them again: what is drawn is the same, rendered ahead or not.
void TextRenderer::Impl::renderAhead(const Canvas& canvas, const std::vector<QueuedLine>& lines,
                                     const std::vector<LineFont>& lineFonts) {
    if (team.threads() < 2 || !faces.start().ok()) return;
    std::vector<GlyphOrder> orders;
    std::unordered_set<GlyphKey, GlyphKeyHash> ordered;
    std::size_t bytes = glyphs.cacheLimit() / 4;
    for (const QueuedLine& q : lines) {
        use(lineFonts[q.font]);
        orderGlyphs(canvas, q, orders, ordered, bytes);
    }
    if (!team.worthIt(orders.size())) return;
    team.render(faces, orders);
    for (GlyphOrder& o : orders) {
        if (o.rendered) glyphs.keep(o.key, std::move(o.glyph));
    }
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

void TextRenderer::queue(std::int64_t x, std::int64_t y, std::u32string text, Color color, TextJustify justify,
                         std::int64_t tag) {
    Impl& m = *impl_;
    const LineFont* last = m.queuedFonts.empty() ? nullptr : &m.queuedFonts.back();
    if (last == nullptr || !(last->size == m.size && last->query == m.faceQuery)) {
        m.queuedFonts.push_back(LineFont{m.size, m.faceQuery});
    }
    m.queuedCharacters += text.size();
    m.queued.push_back(QueuedLine{x, y, std::move(text), color, justify, m.queuedFonts.size() - 1, tag});
}

bool TextRenderer::queueFull() const {
    return impl_->queued.size() >= kQueuedLines || impl_->queuedCharacters >= kQueuedCharacters;
}

bool TextRenderer::queueEmpty() const { return impl_->queued.empty(); }

void TextRenderer::drawQueued(Canvas& canvas, const std::function<void(std::int64_t, Status)>& failed) {
    Impl& m = *impl_;
    // Taken out first, so that however the drawing ends no line is drawn twice.
    const std::vector<QueuedLine> lines = std::exchange(m.queued, {});
    const std::vector<LineFont> fonts = std::exchange(m.queuedFonts, {});
    m.queuedCharacters = 0;
    // However the drawing ends, the font as set stays for the lines queued
    // next, and later draws blend their glyphs at once.
    struct Restore {
        Impl& m;
        const LineFont font;
        ~Restore() {
            m.use(font);
            m.placing = nullptr;
        }
    } restore{m, LineFont{m.size, m.faceQuery}};
    m.renderAhead(canvas, lines, fonts);
    PlacedInk placed(canvas, m.team);
    if (m.team.threads() > 1) m.placing = &placed;
    for (const QueuedLine& q : lines) {
        m.use(fonts[q.font]);
        if (Status s = m.drawLine(canvas, q.x, q.y, q.text, q.color, q.justify); !s.ok()) failed(q.tag, std::move(s));
    }
    placed.blend();
}

Status TextRenderer::measure(std::u32string_view text, std::int64_t& advance) {
    advance = 0;
    if (text.empty()) return {};
    Impl::Prepared p;
    if (Status s = impl_->prepare(text, p); !s.ok()) return s;
    return impl_->measureLine(p, text, advance);
}

int TextRenderer::lineHeight() const { return impl_->size.height; }

}  // namespace scn
