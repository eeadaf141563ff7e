// Glyphs placed on the canvas and blended later, in bands of rows shared among threads (private to text).
#pragma once

#include <cstddef>
#include <cstdint>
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
// Limits: at most kMaxPlacements are kept (48 bytes each, and 4 for each
// band one touches: under 4 MiB), add() blending them when full; fewer than
// kMinShared are blended on the caller's thread alone.
class PlacedInk {
public:
    static constexpr int kBandRows = 16;
    static constexpr std::size_t kMaxPlacements = std::size_t{1} << 16;
    static constexpr std::size_t kMinShared = 512;

    PlacedInk(Canvas& canvas, GlyphTeam& team) : canvas_(canvas), team_(team) {}
    PlacedInk(const PlacedInk&) = delete;
    PlacedInk& operator=(const PlacedInk&) = delete;

    void add(const InkPlacement& p) {
        if (placed_.size() >= kMaxPlacements) blend();
        placed_.push_back(p);
    }

    // Blends every placement kept, and forgets them.
    void blend();

private:
    void sortIntoBands();

    Canvas& canvas_;
    GlyphTeam& team_;
    std::vector<InkPlacement> placed_;
    std::vector<std::vector<std::uint32_t>> bands_;  // each band's placements, in order
};

}  // namespace scn
