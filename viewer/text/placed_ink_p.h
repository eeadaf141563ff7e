// Glyphs placed on the canvas and blended later, in bands of rows shared among threads (private to text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/canvas.h"
#include "text/glyph_cache.h"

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
// The ink a placement points to must stay until blend(): the renderer blends
// before it renders a glyph, the only time the glyph cache drops any.
//
// Limits: at most kMaxPlacements are kept (48 bytes each: 3 MiB) and
// kMaxBandEntries entries in the bands' lists (4 bytes each: 1 MiB), add()
// blending them when full; fewer than kMinShared are blended on the
// caller's thread alone.
class PlacedInk {
public:
    static constexpr int kBandRows = 32;
    static constexpr std::size_t kMaxPlacements = std::size_t{1} << 16;
    static constexpr std::size_t kMaxBandEntries = std::size_t{1} << 18;
    static constexpr std::size_t kMinShared = 512;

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

private:
    // The canvas rows the placement's box covers, first and one past the last.
    std::pair<std::int64_t, std::int64_t> rowsOf(const InkPlacement& p) const;
    std::size_t bandsTouched(const InkPlacement& p) const;
    void sortIntoBands();
    void forget() {
        placed_.clear();
        bandEntries_ = 0;
    }

    Canvas& canvas_;
    GlyphTeam& team_;
    std::vector<InkPlacement> placed_;
    std::size_t bandEntries_ = 0;  // what sortIntoBands() will list
    std::vector<std::vector<std::uint32_t>> bands_;  // each band's placements, in order
};

}  // namespace scn
