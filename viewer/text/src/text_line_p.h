// One line of text as its glyphs go onto the canvas: where it starts, its pen, its ink budget (private to text).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/canvas.h"
#include "core/status.h"
#include "text/text.h"

#include "glyph_cache_p.h"

#include "blit_p.h"
#include "face_cache_p.h"
#include "placed_ink_p.h"

namespace scn::textline {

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

inline std::int64_t roundToPixel(std::int64_t fixed16) { return (fixed16 + 0x8000) >> 16; }

// Text whose rows miss the canvas returns before any font is looked at.
inline bool mayTouchRows(const Canvas& canvas, std::int64_t y, int height, std::u32string_view text) {
    return !text.empty() && y < canvas.height() && y >= -kFarAway && y + height > 0;
}

// The same for a line starting at x.
inline bool mayTouch(const Canvas& canvas, std::int64_t x, std::int64_t y, int height, std::u32string_view text) {
    return mayTouchRows(canvas, y, height, text) && x < canvas.width() && x >= -kFarAway;
}

// The top of a line's box whose point (x, y) is its bottom, centre or top.
inline std::int64_t justifiedTop(std::int64_t y, int height, JustifyDown down) {
    switch (down) {
    case JustifyDown::Bottom: return y - height;
    case JustifyDown::Centre: return y - height / 2;
    case JustifyDown::Top: break;
    }
    return y;
}

// The left of a line's box whose point is its left edge, centre or right edge.
inline std::int64_t justifiedLeft(std::int64_t x, std::int64_t advance, JustifyAcross across) {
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
    // `placed`: where the glyphs go to be blended later; null to blend each now.
    Line(Canvas& canvas, Color color, std::int64_t x, std::int64_t baseline, PlacedInk* placed = nullptr)
        : canvas_(&canvas),
          placed_(placed),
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
        if (placed_ != nullptr) {
            placed_->add(InkPlacement{g, penX, baseline_, color_});
            inkBudget_ -= inkOnCanvas(*canvas_, g, penX, baseline_);
        } else {
            inkBudget_ -= blitGlyph(*canvas_, g, penX, baseline_, color_);
        }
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
    PlacedInk* const placed_ = nullptr;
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

}  // namespace scn::textline
