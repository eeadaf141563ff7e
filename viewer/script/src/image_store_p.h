// The replay's numbered copies of canvas rectangles (getimage, putimage), bounded in number and memory (private to
// script).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "raster/image.h"

#include "command_p.h"

namespace scn {

// The images held together may keep at most this many canvases' worth of
// pixels (of the canvas they were taken from: initgraph drops them all),
// and never more than the largest canvas holds (canvas.h's kMaxPixels, 1
// GiB): with it, the images and the canvas take at most 2 GiB.
inline constexpr std::int64_t kImageCanvases = 4;
inline constexpr std::int64_t kMostImagePixels = kMaxPixels;

// Images by id, 0 .. kMaxImages - 1. A new image under an id replaces the
// old one; the pixels of all of them together stay within the budget.
class ImageStore {
public:
    // Drops every image; the budget becomes kImageCanvases canvases of
    // `canvasPixels`, at most kMostImagePixels.
    void reset(std::int64_t canvasPixels);

    // Keeps `canvas`'s part of the rectangle under `id`, or says why it
    // cannot: the budget would be passed. Nothing changes then.
    Status take(std::int32_t id, const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                std::int64_t bottom);

    // The image under `id`, or null if none was taken.
    const CanvasImage* find(std::int32_t id) const;

private:
    std::vector<std::optional<CanvasImage>> images_;  // kMaxImages, once the first is taken
    std::int64_t held_ = 0;                           // pixels of all of them
    std::int64_t budget_ = 0;
};

}  // namespace scn
