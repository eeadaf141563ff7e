// Animated PNG output: the canvas taken as a frame at each delay, kept as the rectangle that changed, written as APNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/output_folder.h"
#include "core/status.h"

namespace scn {

namespace pngout {
struct AnimationFrames;
}  // namespace pngout

// Limits, candidly. A frame is shown 0 to kMaxFrameDelay milliseconds; an
// animation holds at most kMaxAnimationFrames frames, lasts at most
// kMaxAnimationMs (24 hours) in all, and its frames change at most
// kMaxAnimationPixels pixels in all (the first frame counts the whole
// canvas), which bounds its temporary store and the time a save takes. A
// frame past any of them is refused and the animation stays as it was.
inline constexpr int kMaxFrameDelay = 60'000;
inline constexpr std::int64_t kMaxAnimationFrames = 100'000;
inline constexpr std::int64_t kMaxAnimationMs = std::int64_t{24} * 60 * 60 * 1000;
inline constexpr std::int64_t kMaxAnimationPixels = std::int64_t{1} << 32;
// The store is kept in memory up to this size, then moved to a temporary file.
inline constexpr std::size_t kAnimationMemory = std::size_t{4} << 20;

// The frames of one canvas, taken as it stands at each addFrame().
//
// What is kept: the first frame whole, every later one as the smallest
// rectangle holding every pixel that changed since the frame before, its
// pixels as runs of one colour (a drawing's rows are a few runs each). A
// frame that changed nothing lengthens the one before instead (up to 65,535
// ms, what a frame's delay can say; then a frame of one unchanged pixel
// carries on). The runs go to a store held in memory up to kAnimationMemory,
// then moved to a temporary file that has no name (O_TMPFILE in $TMPDIR, an
// absolute path, else /tmp; where the filesystem has none, a file made there
// with a random name, mode 0600, and unlinked at once): nothing is left
// behind however the process ends. Also kept: the canvas as the last frame
// had it (a canvas), 32 bytes a frame of index, and the colours seen so far.
// A frame costs a comparison of the canvas with the last frame (memcmp) and
// the runs of its rectangle: little for a mostly unchanged picture.
//
// What is written (encode(), save()): an APNG file, a PNG whose IDAT is the
// first frame, so that a viewer without APNG shows that; acTL (the frame
// count, played in a loop), then per frame an fcTL (its rectangle, its delay
// as milliseconds over 1000, dispose op none, blend op source: each frame
// replaces its rectangle and leaves the rest as it was) and its data. Indexed
// at the least depth when every frame's colours together number at most 256
// (PLTE in order of first appearance: the first frame's rows from the top,
// then each later rectangle's), 8-bit RGB otherwise. Rows unfiltered,
// compressed by rowdeflate on the encode's threads, so the bytes depend on
// the frames alone. Memory while writing: a canvas for the frame being
// encoded, and the compressor's (pngout.h).
class Animation {
public:
    // `memoryBound`: how much of the store is held in memory before it
    // moves to a file (tests make it small).
    explicit Animation(std::size_t memoryBound = kAnimationMemory);
    ~Animation();
    Animation(Animation&&) noexcept;
    Animation& operator=(Animation&&) noexcept;

    // The canvas as it stands, shown for `ms` (0..kMaxFrameDelay)
    // milliseconds. Every frame's canvas has the first one's size. Fails,
    // keeping nothing of the frame, past a limit ("the animation has
    // 100000 frames, the most it may") or when the store cannot be written
    // ("cannot keep the frame: No space left on device").
    Status addFrame(const Canvas& canvas, int ms);

    std::int64_t frameCount() const;  // as written: merged frames are one
    std::int64_t lengthMs() const;
    bool empty() const { return frameCount() == 0; }
    bool indexed() const;  // the frames so far fit one palette

    // Every frame so far as an APNG file in memory. `workers` as encodePng's.
    // Precondition: !empty().
    Result<std::vector<unsigned char>> encode(std::size_t workers = 0) const;

    // Writes every frame so far to `name` in `folder` exactly as savePng
    // writes a picture (pngout.h): confined, through AtomicFile, synced,
    // never onto what is not a regular file, with the same bare reasons.
    // Precondition: !empty().
    Status save(const OutputFolder& folder, const std::string& name) const;

private:
    std::unique_ptr<pngout::AnimationFrames> frames_;
};

}  // namespace scn
