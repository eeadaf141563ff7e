// One line of text as its glyphs go onto the canvas: where it starts, its baseline, its ink budget (private to text).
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

// A turned line may reach the canvas from any side; from further than this
// it cannot, and the sums that place its glyphs stay far from overflow.
inline bool mayTouchTurned(const Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text) {
    return !text.empty() && x >= -kFarAway && y >= -kFarAway && x <= canvas.width() + kFarAway &&
           y <= canvas.height() + kFarAway;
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

// One line of text as its glyphs go onto the canvas: where it starts, its
// baseline, the ink left to spend and the first thing that went wrong. The
// pens come from the line's layout (line_layout.cpp), kept from the line's
// start, so that a shaped line fits any start.
class Line {
public:
    // `placed`: where the glyphs go to be blended later; null to blend each now.
    Line(Canvas& canvas, Color color, std::int64_t x, std::int64_t baseline, PlacedInk* placed = nullptr)
        : canvas_(&canvas),
          placed_(placed),
          color_(color),
          x_(x),
          baseline_(baseline),
          inkBudget_(std::max(kMinInkBudget, std::int64_t{canvas.width()} * canvas.height() * kInkPassesPerPixel)) {}

    std::int64_t penX(std::int64_t pen) const { return x_ + roundToPixel(pen); }
    std::int64_t baseline() const { return baseline_; }
    bool pastTheRightEdge(std::int64_t penX) const { return penX >= canvas_->width(); }

    // Blends the glyph with its pen at (penX, baseline). False once the
    // line has spent its ink: the rest of it is cut.
    bool blit(const GlyphView& g, std::int64_t penX, std::int64_t baseline) {
        if (placed_ != nullptr) {
            placed_->add(InkPlacement{g, penX, baseline, color_});
            inkBudget_ -= inkOnCanvas(*canvas_, g, penX, baseline);
        } else {
            inkBudget_ -= blitGlyph(*canvas_, g, penX, baseline, color_);
        }
        if (inkBudget_ >= 0) return true;
        problem_ = Status::failure("text cut short: its glyphs pile up over more than " +
                                   std::to_string(kInkPassesPerPixel) + " times the canvas");
        return false;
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
    Status problem_;
};

}  // namespace scn::textline
