// The replay's numbered canvas images: taken within the budget, found by id, dropped with the canvas.
#include "image_store_p.h"

#include <algorithm>
#include <string>
#include <utility>

namespace scn {

// Must run before the first take: budget_ starts at 0, so until then an image of even one pixel is
// refused. A canvas of 1000 pixels gives a budget of 4000, unless kMostImagePixels is less.
void ImageStore::reset(std::int64_t canvasPixels) {
    images_.clear();
    images_.shrink_to_fit();
    held_ = 0;
    budget_ = std::min(kImageCanvases * canvasPixels, kMostImagePixels);
}

Status ImageStore::take(std::int32_t id, const Canvas& canvas, std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom) {
    const std::int64_t pixels = imagePixels(canvas, left, top, right, bottom);
    const CanvasImage* old = find(id);
    // The image being replaced is counted out first: with 300 held, 200 of them under this id, a
    // new 250 makes 350. The size added here must equal the pixels.size() subtracted later, or
    // held_ drifts.
    const std::int64_t after = held_ - (old != nullptr ? static_cast<std::int64_t>(old->pixels.size()) : 0) + pixels;
    if (after > budget_) {
        return Status::failure("images would hold " + std::to_string(after) + " pixels, past the limit of " +
                               std::to_string(budget_) + " (" + std::to_string(kImageCanvases) +
                               " canvases' worth, at most " + std::to_string(kMostImagePixels) +
                               "); take a smaller rectangle, or reuse the id of a larger image");
    }
    if (images_.empty()) images_.resize(static_cast<std::size_t>(kMaxImages));
    // Built before the slot is touched, so an exception here leaves the old image and held_ as
    // they were.
    CanvasImage image = takeImage(canvas, left, top, right, bottom);
    images_[static_cast<std::size_t>(id)] = std::move(image);
    held_ = after;
    return {};
}

// The id indexes unchecked, so it must be within 0..kMaxImages - 1. The pointer lasts until reset,
// and a take under the same id changes the image behind it.
const CanvasImage* ImageStore::find(std::int32_t id) const {
    if (images_.empty() || !images_[static_cast<std::size_t>(id)]) return nullptr;
    return &*images_[static_cast<std::size_t>(id)];
}

}  // namespace scn
