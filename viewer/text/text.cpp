// Drawing text: the font set, the face cache, strikes and the glyph rasteriser, tied into lines of glyphs.
#include "text/text.h"

#include <algorithm>

#include "text/blit_p.h"
#include "text/face_cache_p.h"
#include "text/font_set_p.h"
#include "text/glyph_raster_p.h"
#include "text/shaped_lines_p.h"
#include "text/strike_p.h"

namespace scn {
namespace {

// One draw blends at most 8 times the canvas's pixels (at least 2^22): an
// ordinary line covers each pixel about once, so only text that piles glyphs
// on one spot (runs of zero-width marks) is cut short.
constexpr std::int64_t kInkPassesPerPixel = 8;
constexpr std::int64_t kMinInkBudget = std::int64_t{1} << 22;
// Text starting more than 2^40 pixels left of or above the canvas is taken to
// be off it: no line of glyphs comes back from that far.
constexpr std::int64_t kFarAway = std::int64_t{1} << 40;
constexpr std::int64_t kFixedOne = 65536;  // pen positions are in 1/65536 pixel

constexpr int kDefaultHeight = 16;

std::int64_t roundToPixel(std::int64_t fixed16) { return (fixed16 + 0x8000) >> 16; }

// Text whose rows miss the canvas returns before any font is looked at.
bool mayTouchRows(const Canvas& canvas, std::int64_t y, int height, std::u32string_view text) {
    return !text.empty() && y < canvas.height() && y >= -kFarAway && y + height > 0;
}

// The same for a line starting at x.
bool mayTouch(const Canvas& canvas, std::int64_t x, std::int64_t y, int height, std::u32string_view text) {
    return mayTouchRows(canvas, y, height, text) && x < canvas.width() && x >= -kFarAway;
}

// The top of a line's box whose point (x, y) is its bottom, centre or top.
std::int64_t justifiedTop(std::int64_t y, int height, JustifyDown down) {
    switch (down) {
    case JustifyDown::Bottom: return y - height;
    case JustifyDown::Centre: return y - height / 2;
    case JustifyDown::Top: break;
    }
    return y;
}

// The left of a line's box whose point is its left edge, centre or right edge.
std::int64_t justifiedLeft(std::int64_t x, std::int64_t advance, JustifyAcross across) {
    switch (across) {
    case JustifyAcross::Left: break;
    case JustifyAcross::Centre: return x - advance / 2;  // advance >= 0: this is the floor
    case JustifyAcross::Right: return x - advance;
    }
    return x;
}

// One line of text as its glyphs go onto the canvas: the pen (kept from the
// line's start, so that a shaped line fits any start), the glyph before it,
// the ink left to spend and the first thing that went wrong. A line without
// a canvas only measures: its pen goes the same way and nothing is drawn.
class Line {
public:
    Line(Canvas& canvas, Color color, std::int64_t x, std::int64_t baseline)
        : canvas_(&canvas),
          color_(color),
          x_(x),
          baseline_(baseline),
          inkBudget_(std::max(kMinInkBudget, std::int64_t{canvas.width()} * canvas.height() * kInkPassesPerPixel)),
          // However long the text, negative kerning cannot run the pen
          // further than this left of the canvas (|x| <= 2^40 keeps it far
          // from overflow).
          lowestPen_(-(kFarAway + x) * kFixedOne) {}

    // A line that measures, its pen starting at 0.
    Line() : color_(0), x_(0), baseline_(0), inkBudget_(0), lowestPen_(-kFarAway * kFixedOne) {}

    // Kerning applies between neighbours from one face only.
    void kern(const FaceCache& faces, GlyphRef next, const SizedFace& size) {
        if (!hasPrevious_ || previous_.face != next.face) return;
        pen_ += faces.kerning(next.face, previous_.glyph, next.glyph, size);
        if (pen_ < lowestPen_) {
            pen_ = lowestPen_;
            heldBack_ = true;
        }
    }

    std::int64_t pen() const { return pen_; }
    std::int64_t penX(std::int64_t pen) const { return x_ + roundToPixel(pen); }
    bool pastTheRightEdge(std::int64_t penX) const { return penX >= canvas_->width(); }
    // True once kerning held the pen back: the pens are then not the line's own.
    bool heldBack() const { return heldBack_; }

    // False once the line has spent its ink: the rest of it is cut.
    bool blit(const GlyphView& g, std::int64_t penX) {
        inkBudget_ -= blitGlyph(*canvas_, g, penX, baseline_, color_);
        if (inkBudget_ >= 0) return true;
        problem_ = Status::failure("text cut short: its glyphs pile up over more than " +
                                   std::to_string(kInkPassesPerPixel) + " times the canvas");
        return false;
    }

    void advance(GlyphRef drawn, std::int64_t by) {
        pen_ += by;
        previous_ = drawn;
        hasPrevious_ = true;
    }

    // A character that could not be sized: nothing is drawn and nothing kerns against it.
    void skip(Status why) {
        note(std::move(why));
        hasPrevious_ = false;
    }

    void note(Status s) {
        if (problem_.ok() && !s.ok()) problem_ = std::move(s);
    }
    Status result() { return std::move(problem_); }

private:
    Canvas* const canvas_ = nullptr;
    const Color color_;
    const std::int64_t x_;
    const std::int64_t baseline_;
    std::int64_t inkBudget_;
    const std::int64_t lowestPen_;
    std::int64_t pen_ = 0;  // 1/65536 pixel right of x
    GlyphRef previous_{};
    bool hasPrevious_ = false;
    bool heldBack_ = false;
    Status problem_;
};

}  // namespace

struct TextRenderer::Impl {
    // The font as last set.
    FontSize size{kDefaultHeight, 0};
    FontQuery faceQuery = mapFace(U"", U"");

    // Each part starts when first needed: FreeType on the first draw that
    // may reach the canvas, fontconfig on the first query the memo cannot answer.
    FaceCache faces;
    FontSet fonts;
    GlyphRasteriser glyphs{faces};
    StrikeSet strikes;
    ShapedLines shapes;

    explicit Impl(std::string memoPath) : fonts(faces, std::move(memoPath)) {}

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

TextRenderer::TextRenderer() : TextRenderer(std::string()) {}
TextRenderer::TextRenderer(std::string fontMemoPath) : impl_(std::make_unique<Impl>(std::move(fontMemoPath))) {}
TextRenderer::~TextRenderer() = default;

void TextRenderer::setFont(int height, int avgWidth, std::u32string face) {
    impl_->size.height = std::clamp(height, kMinFontHeight, kMaxFontHeight);
    // A negative width means nothing here; it is taken as "own proportions".
    impl_->size.avgWidth = std::clamp(avgWidth, 0, kMaxFontAverageWidth);
    impl_->faceQuery = mapFace(face, U"");
}

Status TextRenderer::draw(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text, Color color,
                          TextJustify justify) {
    Impl& m = *impl_;
    y = justifiedTop(y, m.size.height, justify.down);
    if (!mayTouchRows(canvas, y, m.size.height, text)) return {};
    if (justify.across == JustifyAcross::Left && !mayTouch(canvas, x, y, m.size.height, text)) return {};
    Impl::Prepared p;
    if (Status s = m.prepare(text, p); !s.ok()) return s;
    Status measured;
    if (justify.across != JustifyAcross::Left) {
        std::int64_t advance = 0;
        measured = m.measureLine(p, text, advance);
        x = justifiedLeft(x, advance, justify.across);
        if (!mayTouch(canvas, x, y, m.size.height, text)) return measured;
    }
    Line line(canvas, color, x, y + p.primary->ascender);
    const ShapedLines::Found shaped = m.shapes.find(p.strike->serial(), text);
    Status drawn = shaped.glyphs != nullptr ? m.drawShaped(line, *p.strike, *shaped.glyphs)
                                            : m.drawAndShape(line, *p.strike, *p.choice, text, shaped.keepIt);
    return measured.ok() ? drawn : measured;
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
