// Glyphs blended in bands of rows: each band's placements listed in order, the bands shared out among threads.
#include "text/placed_ink_p.h"

#include <algorithm>
#include <atomic>

#include "text/blit_p.h"
#include "text/glyph_team_p.h"

namespace scn {

// Lists each placement under every band its rows on the canvas touch.
void PlacedInk::sortIntoBands() {
    const std::int64_t height = canvas_.height();
    bands_.resize(static_cast<std::size_t>((height + kBandRows - 1) / kBandRows));
    for (std::vector<std::uint32_t>& band : bands_) band.clear();
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        const InkPlacement& p = placed_[i];
        const std::int64_t top = std::max<std::int64_t>(p.baseline - p.glyph.top, 0);
        const std::int64_t bottom = std::min<std::int64_t>(p.baseline - p.glyph.top + p.glyph.rows, height);
        for (std::int64_t b = top / kBandRows; b * kBandRows < bottom; ++b) {
            bands_[static_cast<std::size_t>(b)].push_back(static_cast<std::uint32_t>(i));
        }
    }
}

void PlacedInk::blend() {
    if (placed_.size() < kMinShared || team_.threads() < 2) {
        for (const InkPlacement& p : placed_) blitGlyph(canvas_, p.glyph, p.penX, p.baseline, p.color);
        placed_.clear();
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
    placed_.clear();
}

}  // namespace scn
