// Glyphs blended in bands of rows: each band's placements listed in order, the bands shared out among threads.
#include "placed_ink_p.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "blit_p.h"
#include "glyph_team_p.h"

namespace scn {

std::pair<std::int64_t, std::int64_t> PlacedInk::rowsOf(const InkPlacement& p) const {
    const std::int64_t top = p.baseline - p.glyph.top;
    return {std::max<std::int64_t>(top, 0), std::min<std::int64_t>(top + p.glyph.rows, canvas_.height())};
}

std::size_t PlacedInk::bandsTouched(const InkPlacement& p) const {
    const auto [top, bottom] = rowsOf(p);
    if (top >= bottom) return 0;
    return static_cast<std::size_t>((bottom - 1) / kBandRows - top / kBandRows + 1);
}

// Lists each placement under every band its rows on the canvas touch.
void PlacedInk::sortIntoBands(const std::vector<InkPlacement>& placed) {
    bands_.resize(static_cast<std::size_t>((canvas_.height() + kBandRows - 1) / kBandRows));
    for (std::vector<std::uint32_t>& band : bands_) band.clear();
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto [top, bottom] = rowsOf(placed[i]);
        for (std::int64_t b = top / kBandRows; b * kBandRows < bottom; ++b) {
            bands_[static_cast<std::size_t>(b)].push_back(static_cast<std::uint32_t>(i));
        }
    }
    nextBand_.store(0, std::memory_order_relaxed);
    bandsDone_.store(0, std::memory_order_relaxed);
}

// Blends the bands of `placed` as this thread takes them, one after another.
// What the loop reads is copied first: the caller's thread keeps writing
// this object's fields next to them while it places the next batch.
void PlacedInk::blendBands(const std::vector<InkPlacement>& placed) {
    Canvas& canvas = canvas_;
    const InkPlacement* const all = placed.data();
    const std::vector<std::uint32_t>* const bands = bands_.data();
    const std::size_t bandCount = bands_.size();
    for (std::size_t b; (b = nextBand_.fetch_add(1, std::memory_order_relaxed)) < bandCount;) {
        const std::int64_t from = static_cast<std::int64_t>(b) * kBandRows;
        for (const std::uint32_t i : bands[b]) {
            const InkPlacement& p = all[i];
            blitGlyphRows(canvas, p.glyph, p.penX, p.baseline, p.color, from, from + kBandRows);
        }
        bandsDone_.fetch_add(1, std::memory_order_release);
    }
}

// On the caller's thread during blendWhile: helps with the bands of the
// batch behind that are left, then waits for those the others still blend.
void PlacedInk::finishBehind() {
    blendBands(behind_);
    while (bandsDone_.load(std::memory_order_acquire) < bands_.size()) std::this_thread::yield();
}

void PlacedInk::blend() {
    if (sharing_) {
        // Within blendWhile the team is busy: the batch behind goes first,
        // then this one on this thread alone.
        finishBehind();
        for (const InkPlacement& p : placed_) blitGlyph(canvas_, p.glyph, p.penX, p.baseline, p.color);
        forget();
        return;
    }
    if (placed_.size() < kMinShared || team_.threads() < 2) {
        for (const InkPlacement& p : placed_) blitGlyph(canvas_, p.glyph, p.penX, p.baseline, p.color);
        forget();
        return;
    }
    sortIntoBands(placed_);
    team_.share([&](std::size_t) { blendBands(placed_); });
    forget();
}

void PlacedInk::blendWhile(const std::function<void()>& placeMore) {
    if (placed_.size() < kMinShared || team_.threads() < 2) {
        blend();
        placeMore();
        return;
    }
    std::swap(placed_, behind_);
    forget();
    sortIntoBands(behind_);
    struct Shared {
        PlacedInk& ink;
        ~Shared() {
            ink.sharing_ = false;
            ink.behind_.clear();
        }
    } shared{*this};
    sharing_ = true;
    team_.share([&](std::size_t member) {
        if (member == 0) placeMore();
        blendBands(behind_);
    });
}

}  // namespace scn
