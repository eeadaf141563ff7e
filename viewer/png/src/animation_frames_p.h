// What an animation keeps of its frames: their rectangles and delays, their pixels as runs in the store, their colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"

#include "color_table_p.h"
#include "frame_store_p.h"

namespace scn::pngout {

// The longest delay one frame can say: fcTL's delay is 16 bits, over 1000.
inline constexpr std::int64_t kLongestFrameMs = 65'535;

// A rectangle of the canvas; empty when w or h is 0.
struct FrameRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w == 0 || h == 0; }
    std::int64_t pixels() const { return std::int64_t{w} * h; }
};

// One frame as the file will have it: its rectangle, how long it is shown,
// and where its runs are in the store.
struct FrameEntry {
    std::uint64_t offset;
    std::uint64_t bytes;
    FrameRect rect;
    std::uint32_t delayMs;
};

// The smallest rectangle holding every pixel where `now` differs from
// `before` (the same size); empty when none does.
FrameRect changedRect(const Canvas& before, const Canvas& now);

// Appends the pixels of `rect` of `canvas`, rows top to bottom, as runs of
// one colour (a run may go on into the next row) to `store`, and adds their
// colours to `palette` while it has room: `fits` becomes false once a
// colour does not fit. On failure the store may hold part of them.
Status writeRuns(const Canvas& canvas, const FrameRect& rect, FrameStore& store, ColorTable& palette, bool& fits);

// Fills `out` (rect.pixels() of them, rows top to bottom) from the runs of `frame`.
Status readRuns(const FrameStore& store, const FrameEntry& frame, Color* out);

// Everything an Animation holds (animation.h).
struct AnimationFrames {
    explicit AnimationFrames(std::size_t memoryBound) : store(memoryBound) {}

    int width = 0;
    int height = 0;
    std::vector<FrameEntry> frames;
    FrameStore store;
    std::optional<Canvas> last;  // the canvas as the last frame left it
    ColorTable palette;          // every frame's colours, while they fit
    bool fitsPalette = true;
    std::int64_t lengthMs = 0;
    std::int64_t pixels = 0;  // in all the frames' rectangles
};

}  // namespace scn::pngout
