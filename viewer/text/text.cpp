// Drawing text: the font set, the face cache and the glyph rasteriser, tied into lines of glyphs.
#include "text/text.h"

#include <algorithm>

#include "text/face_cache_p.h"
#include "text/font_set_p.h"
#include "text/glyph_raster_p.h"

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

// Blends the glyph with its pen at (penX, baseline); returns the pixels visited.
std::int64_t blitGlyph(Canvas& canvas, const Glyph& g, std::int64_t penX, std::int64_t baseline,
                       Color color) {
    const std::int64_t left = penX + g.left;
    const std::int64_t top = baseline - g.top;
    const std::int64_t c0 = std::max<std::int64_t>(0, -left);
    const std::int64_t c1 = std::min<std::int64_t>(g.width, canvas.width() - left);
    const std::int64_t r0 = std::max<std::int64_t>(0, -top);
    const std::int64_t r1 = std::min<std::int64_t>(g.rows, canvas.height() - top);
    if (c0 >= c1 || r0 >= r1) return 0;
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::uint8_t* coverage = g.coverage.data() + r * g.width;
        for (std::int64_t c = c0; c < c1; ++c) {
            if (coverage[c] != 0) canvas.blend(left + c, top + r, color, coverage[c]);
        }
    }
    return (r1 - r0) * (c1 - c0);
}

// One line of text as its glyphs go onto the canvas: the pen, the glyph
// before it, the ink left to spend and the first thing that went wrong. A
// line without a canvas only measures: its pen goes the same way, nothing is
// drawn and no glyph is rendered.
class Line {
public:
    Line(Canvas& canvas, Color color, std::int64_t x, std::int64_t baseline)
        : canvas_(&canvas),
          color_(color),
          baseline_(baseline),
          inkBudget_(std::max(kMinInkBudget, std::int64_t{canvas.width()} * canvas.height() * kInkPassesPerPixel)),
          pen_(x * kFixedOne) {}  // |x| <= 2^40 keeps this far from overflow

    // A line that measures, its pen starting at 0.
    Line() : color_(0), baseline_(0), inkBudget_(0), pen_(0) {}

    // Kerning applies between neighbours from one face only.
    void kern(const FaceCache& faces, GlyphRef next, const SizedFace& size) {
        if (!hasPrevious_ || previous_.face != next.face) return;
        // However long the text, negative kerning cannot run the pen away.
        pen_ = std::max(pen_ + faces.kerning(next.face, previous_.glyph, next.glyph, size), -kFarAway * kFixedOne);
    }

    std::int64_t penX() const { return roundToPixel(pen_); }
    bool pastTheRightEdge(std::int64_t penX) const { return canvas_ != nullptr && penX >= canvas_->width(); }
    // Whether a glyph whose ink ends at inkRight from a pen at penX shows.
    bool shows(std::int64_t penX, std::int64_t inkRight) const { return canvas_ != nullptr && penX + inkRight > 0; }

    // False once the line has spent its ink: the rest of it is cut.
    bool blit(const Glyph& g, std::int64_t penX) {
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
    const std::int64_t baseline_;
    std::int64_t inkBudget_;
    std::int64_t pen_;
    GlyphRef previous_{};
    bool hasPrevious_ = false;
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

    explicit Impl(std::string memoPath) : fonts(faces, std::move(memoPath)) {}

    Status chooseFonts(std::u32string_view text, FontChoice*& out);
    Status prepare(std::u32string_view text, FontChoice*& choice, const SizedFace*& primary);
    Status drawGlyphs(Line& line, FontChoice& choice, std::u32string_view text);
};

// The face as set, asking for Chinese when the text has Chinese characters.
Status TextRenderer::Impl::chooseFonts(std::u32string_view text, FontChoice*& out) {
    FontQuery query = faceQuery;
    query.chinese = query.chinese || hasChineseCharacters(text);
    return fonts.choose(query, out);
}

// FreeType started, the fonts for `text` chosen and its primary face sized.
Status TextRenderer::Impl::prepare(std::u32string_view text, FontChoice*& choice, const SizedFace*& primary) {
    if (Status s = faces.start(); !s.ok()) return s;
    faces.dropSizesIfMany();  // here only, so that no size in use during a line goes
    if (Status s = chooseFonts(text, choice); !s.ok()) return s;
    return faces.sized(choice->primary, size, primary);
}

Status TextRenderer::Impl::drawGlyphs(Line& line, FontChoice& choice, std::u32string_view text) {
    for (const char32_t c : text) {
        const GlyphRef ref = fonts.glyphFor(choice, c);
        const SizedFace* sized = nullptr;
        if (Status s = faces.sized(ref.face, size, sized); !s.ok()) {
            line.skip(std::move(s));
            continue;
        }
        line.kern(faces, ref, *sized);
        const std::int64_t penX = line.penX();
        if (line.pastTheRightEdge(penX)) break;
        const bool visible = line.shows(penX, sized->inkRight);
        const Glyph* glyph = nullptr;
        line.note(glyphs.glyph(ref, *sized, size, visible, glyph));
        if (visible && !line.blit(*glyph, penX)) break;
        line.advance(ref, glyph->advance);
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
    FontChoice* choice = nullptr;
    const SizedFace* primary = nullptr;
    if (Status s = m.prepare(text, choice, primary); !s.ok()) return s;
    Status measured;
    if (justify.across != JustifyAcross::Left) {
        Line measuring;
        measured = m.drawGlyphs(measuring, *choice, text);
        x = justifiedLeft(x, measuring.penX(), justify.across);
        if (!mayTouch(canvas, x, y, m.size.height, text)) return measured;
    }
    Line line(canvas, color, x, y + primary->ascender);
    Status drawn = m.drawGlyphs(line, *choice, text);
    return measured.ok() ? drawn : measured;
}

Status TextRenderer::measure(std::u32string_view text, std::int64_t& advance) {
    advance = 0;
    if (text.empty()) return {};
    FontChoice* choice = nullptr;
    const SizedFace* primary = nullptr;
    if (Status s = impl_->prepare(text, choice, primary); !s.ok()) return s;
    Line measuring;
    Status s = impl_->drawGlyphs(measuring, *choice, text);
    advance = measuring.penX();
    return s;
}

int TextRenderer::lineHeight() const { return impl_->size.height; }

}  // namespace scn
