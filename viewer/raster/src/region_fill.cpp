// Flood fills that keep a bit a pixel for what they reached: to a border, and with a pattern.
//
// The plain fill (fill.cpp) knows a pixel it has painted by its new colour,
// which is not the target's. A fill to a border, or one that paints a
// pattern, may paint colours the region is made of, so what it has reached
// is kept apart from the colours, a bit a canvas pixel; the colour of a
// pixel is read only while it has not been reached, and so is still the
// canvas's own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "raster/fill.h"
#include "raster/pattern.h"

#include "pattern_rows_p.h"
#include "scratch_p.h"

namespace scn {
namespace {

// Each thread's bits of what a fill reached, kept clear between fills, so
// that a canvas's many small fills clear only the words they set (the bits
// of a 1024 x 768 canvas are 96 KiB, far more than most fills reach).
thread_local std::vector<std::uint64_t> tReached;

// A bit for each pixel of the canvas, all clear at first. The bits of a
// canvas up to kKeptScratchBytes are the thread's kept ones, and the words
// set are cleared again when the fill ends; a larger canvas's come from
// calloc, which takes a large block zeroed straight from the kernel, so that
// a fill of a few pixels does not clear a bit for every pixel of the canvas.
class Reached {
public:
    explicit Reached(const Canvas& canvas)
        : stride_((static_cast<std::size_t>(canvas.width()) + 63) / 64),
          words_(stride_ * static_cast<std::size_t>(canvas.height())),
          own_(nullptr, &std::free) {
        if (words_ * sizeof(std::uint64_t) <= raster_detail::kKeptScratchBytes) {
            if (tReached.size() < words_) tReached.resize(words_);  // the new words are zero, and so are the old
            bits_ = tReached.data();
            return;
        }
        own_.reset(static_cast<std::uint64_t*>(std::calloc(words_, sizeof(std::uint64_t))));
        if (!own_) throw std::bad_alloc();
        bits_ = own_.get();
    }
    ~Reached() {
        if (own_ || top_ > bottom_) return;
        for (int y = top_; y <= bottom_; ++y) {
            std::uint64_t* const row = bits_ + static_cast<std::size_t>(y) * stride_;
            std::fill(row + firstWord_, row + lastWord_ + 1, 0);
        }
    }
    Reached(const Reached&) = delete;
    Reached& operator=(const Reached&) = delete;

    bool has(int x, int y) const { return (bits_[static_cast<std::size_t>(y) * stride_ + x / 64] >> (x % 64)) & 1; }

    // Sets the bits of pixels x0..x1 (x0 <= x1) of row y.
    void mark(int x0, int x1, int y) {
        std::uint64_t* const row = bits_ + static_cast<std::size_t>(y) * stride_;
        for (int x = x0; x <= x1;) {
            const int bit = x % 64;
            const int count = std::min(64 - bit, x1 - x + 1);
            const std::uint64_t ones = count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << bit;
            row[x / 64] |= ones;
            x += count;
        }
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
        firstWord_ = std::min(firstWord_, x0 / 64);
        lastWord_ = std::max(lastWord_, x1 / 64);
    }

private:
    std::size_t stride_;
    std::size_t words_;
    std::uint64_t* bits_ = nullptr;
    std::unique_ptr<std::uint64_t[], decltype(&std::free)> own_;
    // The rows and words set, to clear again.
    int top_ = INT32_MAX, bottom_ = INT32_MIN;
    int firstWord_ = INT32_MAX, lastWord_ = INT32_MIN;
};

// Row y still to be searched over columns left..right, beside pixels already
// painted in row y - dy (the stack of fill.cpp).
struct PendingRow {
    int y;
    int left;
    int right;
    int dy;
};

// The scanline fill of fill.cpp over the pixels that are open: not reached
// yet, and of the region by their colour (`ofRegion`).
template <class OfRegion>
class RegionFill {
public:
    RegionFill(Canvas& canvas, OfRegion ofRegion, const FillStyle& style)
        : canvas_(canvas), width_(canvas.width()), ofRegion_(ofRegion), style_(style), reached_(canvas) {}

    std::int64_t run(int x, int y) {
        const int end = rightmostOpen(y, x);
        const int start = leftmostOpen(y, x);
        paint(start, end, y);
        push(y + 1, start, end, 1);
        push(y - 1, start, end, -1);
        while (!pending_.empty()) {
            const PendingRow next = pending_.back();
            pending_.pop_back();
            searchRow(next);
        }
        return painted_;
    }

private:
    bool open(int x, int y) const { return !reached_.has(x, y) && ofRegion_(canvas_.row(y)[x]); }

    void searchRow(const PendingRow& p) {
        int x = p.left;
        while (x <= p.right) {
            if (!open(x, p.y)) {
                ++x;
                continue;
            }
            const int start = x == p.left ? leftmostOpen(p.y, x) : x;
            const int end = rightmostOpen(p.y, x);
            paint(start, end, p.y);
            push(p.y + p.dy, start, end, p.dy);
            if (start < p.left) push(p.y - p.dy, start, p.left - 1, -p.dy);
            if (end > p.right) push(p.y - p.dy, p.right + 1, end, -p.dy);
            x = end + 2;  // end + 1 is not open, or off the canvas
        }
    }

    int leftmostOpen(int y, int x) const {
        while (x > 0 && open(x - 1, y)) --x;
        return x;
    }

    int rightmostOpen(int y, int x) const {
        while (x + 1 < width_ && open(x + 1, y)) ++x;
        return x;
    }

    void paint(int start, int end, int y) {
        reached_.mark(start, end, y);
        raster_detail::paintPatternRow(canvas_.row(y), start, end, y, style_);
        painted_ += end - start + 1;
    }

    void push(int y, int left, int right, int dy) {
        if (y >= 0 && y < canvas_.height()) pending_.push_back({y, left, right, dy});
    }

    Canvas& canvas_;
    int width_;
    OfRegion ofRegion_;
    const FillStyle& style_;
    Reached reached_;
    std::vector<PendingRow> pending_;
    std::int64_t painted_ = 0;
};

template <class OfRegion>
std::int64_t fillRegion(Canvas& canvas, std::int64_t x, std::int64_t y, OfRegion ofRegion, const FillStyle& style) {
    RegionFill<OfRegion> fill(canvas, ofRegion, style);
    return fill.run(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

std::int64_t floodFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target, const FillStyle& style) {
    if (const std::optional<Color> colour = style.uniform()) return floodFill(canvas, x, y, target, *colour);
    if (!canvas.contains(x, y) || canvas.get(x, y) != target) return 0;
    return fillRegion(
        canvas, x, y, [target](Color c) { return c == target; }, style);
}

std::int64_t floodFillToBorder(Canvas& canvas, std::int64_t x, std::int64_t y, Color border, const FillStyle& style) {
    if (!canvas.contains(x, y) || canvas.get(x, y) == border) return 0;
    return fillRegion(
        canvas, x, y, [border](Color c) { return c != border; }, style);
}

}  // namespace scn
