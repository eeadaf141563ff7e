// An animation's frames taken from the canvas: what changed, merged when nothing did, held to the limits.
#include "png/animation.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "animation_frames_p.h"
#include "apng_writer_p.h"

namespace scn {
namespace {

using pngout::AnimationFrames;
using pngout::FrameEntry;
using pngout::FrameRect;

std::string number(std::int64_t n) { return std::to_string(n); }

// Why the animation cannot take a frame of `rect` shown `ms` more, if it cannot.
Status limitFor(const AnimationFrames& frames, const FrameRect& rect, int ms) {
    // Checked before the empty-rectangle return, since merging into the previous frame lengthens
    // the animation too.
    if (frames.lengthMs + ms > kMaxAnimationMs)
        return Status::failure("the animation would last longer than " + number(kMaxAnimationMs) +
                               " ms (24 hours), the most it may; this frame is not kept");
    // An empty rectangle means a merge: it adds time but no frame and no pixels, so the two limits
    // below don't apply.
    if (rect.empty()) return {};
    if (static_cast<std::int64_t>(frames.frames.size()) >= kMaxAnimationFrames)
        return Status::failure("the animation has " + number(kMaxAnimationFrames) +
                               " frames, the most it may; this frame is not kept");
    if (frames.pixels + rect.pixels() > kMaxAnimationPixels)
        return Status::failure("the animation's frames would change more than " + number(kMaxAnimationPixels) +
                               " pixels in all, the most they may; this frame is not kept");
    return {};
}

// Keeps the frame of `rect`, or nothing of it.
Status keepFrame(AnimationFrames& frames, const Canvas& canvas, const FrameRect& rect, int ms) {
    // Where this frame's runs begin, and the length the store is cut back to if the frame can't be
    // kept.
    const std::uint64_t offset = frames.store.size();
    // writeRuns adds colours as it goes, so it works on copies; a failure then leaves the
    // animation's palette and fitsPalette as they were.
    pngout::ColorTable palette = frames.palette;
    bool fits = frames.fitsPalette;
    Status kept = pngout::writeRuns(canvas, rect, frames.store, palette, fits);
    const bool first = !frames.last;
    if (kept.ok()) {
        try {
            // Both steps that may run out of memory come before the palette and the totals change,
            // so the error path has none of those to undo.
            if (first) frames.last.emplace(canvas);
            frames.frames.push_back({offset, frames.store.size() - offset, rect, static_cast<std::uint32_t>(ms)});
        } catch (const std::bad_alloc&) {
            kept = Status::failure("cannot keep the frame: out of memory");
        }
    }
    if (!kept.ok()) {
        frames.store.truncate(offset);
        return kept;
    }
    // Once a colour has not fitted, the palette is no longer needed: fitsPalette stays false and
    // every frame is encoded as RGB.
    if (fits) frames.palette = palette;
    frames.fitsPalette = fits;
    frames.lengthMs += ms;
    frames.pixels += rect.pixels();
    if (first) return {};
    Canvas& last = *frames.last;
    // Outside the rectangle the two canvases are already equal, so copying just these rows makes
    // `last` match the canvas, ready for the next changedRect.
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::copy_n(canvas.row(y) + rect.x, rect.w, last.row(y) + rect.x);
    }
    return {};
}

}  // namespace

// These members are defined here because creating and deleting AnimationFrames needs its complete
// type.
Animation::Animation(std::size_t memoryBound) : frames_(std::make_unique<AnimationFrames>(memoryBound)) {}
Animation::~Animation() = default;
Animation::Animation(Animation&&) noexcept = default;
Animation& Animation::operator=(Animation&&) noexcept = default;

// May be lower than the number of addFrame calls, as unchanged canvases are merged into the frame
// before.
std::int64_t Animation::frameCount() const { return static_cast<std::int64_t>(frames_->frames.size()); }
std::int64_t Animation::lengthMs() const { return frames_->lengthMs; }
bool Animation::indexed() const { return frames_->fitsPalette; }

Status Animation::addFrame(const Canvas& canvas, int ms) {
    AnimationFrames& frames = *frames_;
    if (ms < 0 || ms > kMaxFrameDelay)
        return Status::failure("a frame is shown 0.." + number(kMaxFrameDelay) + " ms, not " + number(ms));
    // With nothing to compare against, the first frame is the whole canvas and sets the size that
    // later ones must have.
    if (frames.frames.empty()) {
        frames.width = canvas.width();
        frames.height = canvas.height();
        const FrameRect whole{0, 0, canvas.width(), canvas.height()};
        if (Status limit = limitFor(frames, whole, ms); !limit.ok()) return limit;
        return keepFrame(frames, canvas, whole, ms);
    }
    // Must come before changedRect and the row copy in keepFrame, which both take the sizes to be
    // equal.
    if (canvas.width() != frames.width || canvas.height() != frames.height)
        return Status::failure("the canvas is no longer the animation's size");
    FrameRect changed = pngout::changedRect(*frames.last, canvas);
    FrameEntry& previous = frames.frames.back();
    // With 60000 ms already on the previous frame, 5000 more makes 65000 and is merged; 6000 more
    // would make 66000, above 65535, so those 6000 ms get a frame of their own.
    if (changed.empty() && previous.delayMs + ms <= pngout::kLongestFrameMs) {
        if (Status limit = limitFor(frames, changed, ms); !limit.ok()) return limit;
        previous.delayMs += static_cast<std::uint32_t>(ms);
        frames.lengthMs += ms;
        return {};
    }
    // Too long for one frame: the rest goes on in a frame of one pixel, unchanged.
    if (changed.empty()) changed = {0, 0, 1, 1};
    if (Status limit = limitFor(frames, changed, ms); !limit.ok()) return limit;
    return keepFrame(frames, canvas, changed, ms);
}

// Needs at least one kept frame, as save does. The frames are only read, so more can be added and
// encoded afterwards.
Result<std::vector<unsigned char>> Animation::encode(std::size_t workers) const {
    return pngout::encodeAnimation(*frames_, workers);
}

Status Animation::save(const OutputFolder& folder, const std::string& name) const {
    return pngout::saveAnimation(*frames_, folder, name);
}

}  // namespace scn
