// Flood fill: a scanline fill driven by an explicit stack of spans, never by recursion.
#include "raster/fill.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scn {
namespace {

// Row y still to be searched over columns left..right, which lie next to
// pixels already repainted in row y - dy. The stack holds one of these per
// run found, never one per pixel, and lives on the heap: the call stack stays
// flat however large the region.
struct PendingRow {
    int y;
    int left;
    int right;
    int dy;  // +1 or -1: the direction the search moves in
};

class ScanlineFill {
public:
    ScanlineFill(Canvas& canvas, Color target, Color replacement)
        : canvas_(canvas), width_(canvas.width()), target_(target), replacement_(replacement) {}

    std::int64_t run(int x, int y) {
        const int end = rightmostTarget(canvas_.row(y), x);
        const int start = leftmostTarget(canvas_.row(y), x);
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
    // Repaints every run of the target colour in row p.y that touches
    // columns p.left..p.right, and queues the rows beside each run: onward
    // over the whole run, and back where the run reaches past the row it
    // came from (the region turns a corner there).
    void searchRow(const PendingRow& p) {
        const Color* row = canvas_.row(p.y);
        int x = p.left;
        while (x <= p.right) {
            if (row[x] != target_) {
                ++x;
                continue;
            }
            const int start = x == p.left ? leftmostTarget(row, x) : x;
            const int end = rightmostTarget(row, x);
            paint(start, end, p.y);
            push(p.y + p.dy, start, end, p.dy);
            if (start < p.left) push(p.y - p.dy, start, p.left - 1, -p.dy);
            if (end > p.right) push(p.y - p.dy, p.right + 1, end, -p.dy);
            x = end + 2;  // end + 1 is not of the target colour, or off the canvas
        }
    }

    // The ends of the stretch of target colour in `row` that holds column x.
    // A region is mostly long stretches of a row: eight pixels a step where
    // SSE2 is there, then one at a time up to the end; a stretch of a pixel
    // (a maze of columns) ends at the first, before any eight are compared.
    int leftmostTarget(const Color* row, int x) const {
        if (x == 0 || row[x - 1] != target_) return x;
        --x;
#if defined(__SSE2__)
        while (x >= 8 && allTarget(row + x - 8)) x -= 8;
#endif
        while (x > 0 && row[x - 1] == target_) --x;
        return x;
    }

    int rightmostTarget(const Color* row, int x) const {
        if (x + 1 >= width_ || row[x + 1] != target_) return x;
        ++x;
#if defined(__SSE2__)
        while (x + 8 < width_ && allTarget(row + x + 1)) x += 8;
#endif
        while (x + 1 < width_ && row[x + 1] == target_) ++x;
        return x;
    }

#if defined(__SSE2__)
    // Whether the eight pixels from `p` on are all of the target colour.
    bool allTarget(const Color* p) const {
        const auto same = [&](const Color* at) {
            return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), fourTargets_);
        };
        return _mm_movemask_epi8(_mm_and_si128(same(p), same(p + 4))) == 0xFFFF;
    }
#endif

    void paint(int start, int end, int y) {
        canvas_.span(start, end, y, replacement_);
        painted_ += end - start + 1;
    }

    void push(int y, int left, int right, int dy) {
        if (y >= 0 && y < canvas_.height()) pending_.push_back({y, left, right, dy});
    }

    Canvas& canvas_;
    int width_;
    Color target_;
    Color replacement_;
#if defined(__SSE2__)
    __m128i fourTargets_ = _mm_set1_epi32(static_cast<int>(target_));  // after target_, which it is made from
#endif
    std::vector<PendingRow> pending_;
    std::int64_t painted_ = 0;
};

}  // namespace

std::int64_t floodFill(Canvas& canvas, std::int64_t x, std::int64_t y, Color target, Color replacement) {
    if (!canvas.contains(x, y) || target == replacement || canvas.get(x, y) != target) return 0;
    ScanlineFill fill(canvas, target, replacement);
    return fill.run(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace scn
