// Glyphs blended in bands of rows: each band's placements listed in order, the bands shared out among threads.
#include "text/placed_ink_p.h"

#include <algorithm>
#include <atomic>

#include "text/blit_p.h"
#include "text/glyph_team_p.h"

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
void PlacedInk::sortIntoBands() {
    bands_.resize(static_cast<std::size_t>((canvas_.height() + kBandRows - 1) / kBandRows));
    for (std::vector<std::uint32_t>& band : bands_) band.clear();
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        const auto [top, bottom] = rowsOf(placed_[i]);
        for (std::int64_t b = top / kBandRows; b * kBandRows < bottom; ++b) {
            bands_[static_cast<std::size_t>(b)].push_back(static_cast<std::uint32_t>(i));
        }
    }
}

void PlacedInk::blend() {
    if (placed_.size() < kMinShared || team_.threads() < 2) {
        for (const InkPlacement& p : placed_) blitGlyph(canvas_, p.glyph, p.penX, p.baseline, p.color);
        forget();
        return;
    }
    sortIntoBands();
    std::atomic<std::size_t> next{0};
    team_.share([&](std::size_t) {
        for (std::size_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < bands_.size();) {
            const std::int64_t from = static_cast<std::int64_t>(b) * kBandRows;
            for (const std::uint32_t i : bands_[b]) {
                const InkPlacement& p = placed_[i];
                blitGlyphRows(canvas_, p.glyph, p.penX, p.baseline, p.color, from, from + kBandRows);
            }
        }
    });
    forget();
}

}  // namespace scn
