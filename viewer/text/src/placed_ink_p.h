// Glyphs placed on the canvas and blended later, in bands of rows shared among threads (private to text).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/canvas.h"

#include "glyph_cache_p.h"

namespace scn {

class GlyphTeam;

// One glyph as a line places it: its ink, where its pen is and its colour.
struct InkPlacement {
    GlyphView glyph;
    std::int64_t penX;
    std::int64_t baseline;
    Color color;
};

// The glyphs of queued lines, kept in the order they are drawn and then
// blended band by band: each thread takes kBandRows rows of the canvas at a
// time and blends, in order, the part of every placement that falls there.
// A pixel lies in one band, so it sees the same blends in the same order as
// when the glyphs are drawn one after another, and comes out the same bytes.
//
// The ink a placement points to must stay until it is blended: the
// renderer blends before it keeps a glyph that would make the glyph cache
// drop any.
//
// While the other threads blend one batch of placements (blendWhile), the
// caller's thread places the next: a batch is blended only once the one
// before it is, so the order per pixel stays.
//
// Limits: at most kMaxPlacements are kept in a batch (48 bytes each: 3 MiB;
// two batches) and kMaxBandEntries entries in the bands' lists (4 bytes
// each: 1 MiB), add() blending them when full; fewer than kMinShared are
// blended on the caller's thread alone.
class PlacedInk {
public:
    static constexpr int kBandRows = 32;
    static constexpr std::size_t kMaxPlacements = std::size_t{1} << 16;
    static constexpr std::size_t kMaxBandEntries = std::size_t{1} << 18;
    static constexpr std::size_t kMinShared = 512;
    // A batch this big is worth handing to the other threads while the next is placed.
    static constexpr std::size_t kBatch = 4096;

    PlacedInk(Canvas& canvas, GlyphTeam& team) : canvas_(canvas), team_(team) {}
    PlacedInk(const PlacedInk&) = delete;
    PlacedInk& operator=(const PlacedInk&) = delete;

    void add(const InkPlacement& p) {
        const std::size_t bands = bandsTouched(p);
        if (placed_.size() >= kMaxPlacements || bandEntries_ + bands > kMaxBandEntries) blend();
        placed_.push_back(p);
        bandEntries_ += bands;
    }

    // Blends every placement kept, and forgets them.
    void blend();

    bool batchFull() const { return placed_.size() >= kBatch; }

    // Blends the placements kept on the other threads while `placeMore`
    // adds the next batch here; then this thread helps blend.
    void blendWhile(const std::function<void()>& placeMore);

private:
    // The canvas rows the placement's box covers, first and one past the last.
    std::pair<std::int64_t, std::int64_t> rowsOf(const InkPlacement& p) const;
    std::size_t bandsTouched(const InkPlacement& p) const;
    void sortIntoBands(const std::vector<InkPlacement>& placed);
    void blendBands(const std::vector<InkPlacement>& placed);
    void finishBehind();
    void forget() {
        placed_.clear();
        bandEntries_ = 0;
    }

    Canvas& canvas_;
    GlyphTeam& team_;
    std::vector<InkPlacement> placed_;
    std::size_t bandEntries_ = 0;                    // what sortIntoBands() will list for placed_
    std::vector<InkPlacement> behind_;               // the batch the other threads blend during blendWhile
    bool sharing_ = false;                           // within blendWhile's run of the team
    std::vector<std::vector<std::uint32_t>> bands_;  // each band's placements, in order
    // On a line of their own, apart from what the caller's thread writes as it places.
    alignas(64) std::atomic<std::size_t> nextBand_{0};
    std::atomic<std::size_t> bandsDone_{0};
};

}  // namespace scn
