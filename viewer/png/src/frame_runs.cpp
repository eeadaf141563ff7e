// A frame's rectangle as runs of one colour in the store, and back; and the rectangle that changed between two
// canvases.
#include <algorithm>
#include <array>
#include <cstring>

#include "animation_frames_p.h"

namespace scn::pngout {
namespace {

// A run is its length less one as a base-128 number, low digits first, the
// top bit of a byte saying another follows, then the colour's red, green
// and blue: four bytes for most runs, at most 3 + 5.
constexpr std::size_t kLongestRun = 8;
constexpr std::size_t kRunBuffer = 64 * 1024;

class RunWriter {
public:
    explicit RunWriter(FrameStore& store) : store_(store) {}

    Status put(Color color, std::uint64_t length) {
        if (used_ + kLongestRun > buffer_.size()) {
            if (Status flushed = flush(); !flushed.ok()) return flushed;
        }
        for (std::uint64_t rest = length - 1;; rest >>= 7) {
            const auto digit = static_cast<unsigned char>(rest & 0x7F);
            if (rest < 0x80) {
                buffer_[used_++] = digit;
                break;
            }
            buffer_[used_++] = digit | 0x80;
        }
        buffer_[used_++] = static_cast<unsigned char>(color >> 16);
        buffer_[used_++] = static_cast<unsigned char>(color >> 8);
        buffer_[used_++] = static_cast<unsigned char>(color);
        return {};
    }

    Status flush() {
        const Status appended = store_.append(std::span(buffer_.data(), used_));
        used_ = 0;
        return appended;
    }

private:
    FrameStore& store_;
    std::array<unsigned char, kRunBuffer> buffer_;
    std::size_t used_ = 0;
};

class RunReader {
public:
    RunReader(const FrameStore& store, const FrameEntry& frame)
        : store_(store), next_(frame.offset), end_(frame.offset + frame.bytes) {}

    // The next run; fails if the runs end before it or cannot be read.
    Status next(Color& color, std::uint64_t& length) {
        if (used_ + kLongestRun > held_ && next_ < end_) {
            if (Status refilled = refill(); !refilled.ok()) return refilled;
        }
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            if (used_ >= held_ || shift > 56) return damaged();
            const unsigned char digit = buffer_[used_++];
            value |= std::uint64_t{digit & 0x7Fu} << shift;
            if ((digit & 0x80) == 0) break;
        }
        if (held_ - used_ < 3) return damaged();
        color = Color{buffer_[used_]} << 16 | Color{buffer_[used_ + 1]} << 8 | buffer_[used_ + 2];
        used_ += 3;
        length = value + 1;
        return {};
    }

private:
    // Keeps what is left of the buffer and reads on behind it.
    Status refill() {
        std::memmove(buffer_.data(), buffer_.data() + used_, held_ - used_);
        held_ -= used_;
        used_ = 0;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - held_, end_ - next_));
        if (Status read = store_.read(next_, std::span(buffer_.data() + held_, wanted)); !read.ok()) return read;
        held_ += wanted;
        next_ += wanted;
        return {};
    }

    static Status damaged() { return Status::failure("the frames read back are damaged"); }

    const FrameStore& store_;
    std::uint64_t next_;
    std::uint64_t end_;
    std::array<unsigned char, kRunBuffer> buffer_;
    std::size_t held_ = 0;
    std::size_t used_ = 0;
};

// The first x in [0, limit) where the rows differ, or `limit`.
int firstDifference(const Color* a, const Color* b, int limit) {
    int x = 0;
    while (x < limit && a[x] == b[x]) ++x;
    return x;
}

// The last x in [limit, width) where the rows differ, or limit - 1.
int lastDifference(const Color* a, const Color* b, int limit, int width) {
    int x = width - 1;
    while (x >= limit && a[x] == b[x]) --x;
    return x;
}

}  // namespace

FrameRect changedRect(const Canvas& before, const Canvas& now) {
    const int width = now.width();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Color);
    const auto rowDiffers = [&](int y) { return std::memcmp(before.row(y), now.row(y), rowBytes) != 0; };
    int top = 0;
    while (top < now.height() && !rowDiffers(top)) ++top;
    if (top == now.height()) return {};
    int bottom = now.height() - 1;
    while (!rowDiffers(bottom)) --bottom;
    // Each row is looked at only left of the leftmost change so far, and
    // right of the rightmost.
    int left = width;
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        left = firstDifference(before.row(y), now.row(y), left);
        right = std::max(right, lastDifference(before.row(y), now.row(y), right + 1, width));
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

Status writeRuns(const Canvas& canvas, const FrameRect& rect, FrameStore& store, ColorTable& palette, bool& fits) {
    RunWriter writer(store);
    Color color = canvas.row(rect.y)[rect.x];
    std::uint64_t length = 0;
    const auto endRun = [&]() -> Status {
        if (fits && !palette.add(color)) fits = false;
        return writer.put(color, length);
    };
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        const Color* row = canvas.row(y);
        for (int x = rect.x; x < rect.x + rect.w;) {
            const int end = std::min(nextColorChange(row, x, rect.x + rect.w), rect.x + rect.w);
            if (row[x] != color) {
                if (Status put = endRun(); !put.ok()) return put;
                color = row[x];
                length = 0;
            }
            length += static_cast<std::uint64_t>(end - x);
            x = end;
        }
    }
    if (Status put = endRun(); !put.ok()) return put;
    return writer.flush();
}

Status readRuns(const FrameStore& store, const FrameEntry& frame, Color* out) {
    RunReader reader(store, frame);
    const auto total = static_cast<std::uint64_t>(frame.rect.pixels());
    for (std::uint64_t done = 0; done < total;) {
        Color color;
        std::uint64_t length;
        if (Status run = reader.next(color, length); !run.ok()) return run;
        if (length > total - done) return Status::failure("the frames read back are damaged");
        std::fill_n(out + done, length, color);
        done += length;
    }
    return {};
}

}  // namespace scn::pngout
