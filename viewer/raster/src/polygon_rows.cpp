// A row of a polygon's scanline fill crossed by other than two edges: its crossings sorted, or counted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "polygon_edges_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

// A row met by at most this many edges sorts their crossings; more flip the
// parity of the pixels they start at instead.
constexpr std::size_t kSortedCrossings = 16;

// Pixel centres inside by the even-odd rule: pixel x of row y is inside when
// an odd number of crossings of that row lie right of it, so the pixels from
// the ceiling of each odd crossing up to before that of the next, in order.
// The ceilings are sorted, not the crossings: a few words each, moved in a
// small array, where swapping whole crossings cost more than the fill.
void paintSorted(Canvas& canvas, std::span<const Crossing> row, int64_t y, Color fill) {
    int64_t at[kSortedCrossings];
    std::size_t count = 0;
    for (const Crossing& c : row) {
        const int64_t v = c.ceiling();
        std::size_t j = count++;
        for (; j > 0 && at[j - 1] > v; --j) at[j] = at[j - 1];
        at[j] = v;
    }
    for (std::size_t i = 0; i + 1 < count; i += 2)
        if (at[i] < at[i + 1]) canvas.span(at[i], at[i + 1] - 1, y, fill);
}

// Sorting networks for the crossings of a row of a small polygon, which has
// 4, 6 or 8 of them where it is not convex: compare-exchanges in a fixed
// order, without the branches of the insertion sort, which a row's order
// left no predictor to learn.
struct Exchange {
    std::uint8_t lo;
    std::uint8_t hi;
};
constexpr Exchange kSortFour[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
constexpr Exchange kSortSix[] = {{0, 5}, {1, 3}, {2, 4}, {1, 2}, {3, 4}, {0, 3},
                                 {2, 5}, {0, 1}, {2, 3}, {4, 5}, {1, 2}, {3, 4}};
constexpr Exchange kSortEight[] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {2, 3},
                                   {4, 5}, {6, 7}, {2, 4}, {3, 5}, {1, 4}, {3, 6}, {1, 2}, {3, 4}, {5, 6}};

template <std::size_t N, std::size_t M>
void paintByNetwork(Canvas& canvas, const Crossing* row, const Exchange (&network)[M], int64_t y, Color fill) {
    int64_t at[N];
    for (std::size_t i = 0; i < N; ++i) at[i] = row[i].ceiling();
#pragma GCC unroll 32
    for (std::size_t i = 0; i < M; ++i) {
        const int64_t lo = std::min(at[network[i].lo], at[network[i].hi]);
        at[network[i].hi] = std::max(at[network[i].lo], at[network[i].hi]);
        at[network[i].lo] = lo;
    }
    for (std::size_t i = 0; i < N; i += 2)
        if (at[i] < at[i + 1]) canvas.span(at[i], at[i + 1] - 1, y, fill);
}

// The same rule without sorting: each crossing flips the parity of the
// pixels from its ceiling on, those left of the canvas at column 0 and those
// past it not at all; a pass over the flipped stretch paints where the
// parity is odd and clears the flips for the next row.
void paintByParity(Canvas& canvas, std::span<const Crossing> row, int64_t y, Color fill,
                   std::vector<std::uint8_t>& flips) {
    const int64_t width = canvas.width();
    int64_t lo = width, hi = -1;
    for (const Crossing& c : row) {
        const int64_t at = std::max<int64_t>(c.ceiling(), 0);
        if (at >= width) continue;
        flips[static_cast<std::size_t>(at)] ^= 1;
        lo = std::min(lo, at);
        hi = std::max(hi, at);
    }
    bool inside = false;
    int64_t from = 0;
    for (int64_t x = lo; x <= hi; ++x) {
        if (!flips[static_cast<std::size_t>(x)]) continue;
        flips[static_cast<std::size_t>(x)] = 0;
        if (inside && from < x) canvas.span(from, x - 1, y, fill);
        inside = !inside;
        from = x;
    }
    if (inside) canvas.span(from, width - 1, y, fill);
}

// Each thread's canvas row of parity bytes (scratch_p.h).
thread_local std::vector<std::uint8_t> tFlips;

}  // namespace

void RowPainter::paint(Canvas& canvas, std::span<const Crossing> row, int64_t y, Color fill) {
    if (row.size() == 4) {
        paintByNetwork<4>(canvas, row.data(), kSortFour, y, fill);
    } else if (row.size() == 6) {
        paintByNetwork<6>(canvas, row.data(), kSortSix, y, fill);
    } else if (row.size() == 8) {
        paintByNetwork<8>(canvas, row.data(), kSortEight, y, fill);
    } else if (row.size() <= kSortedCrossings) {
        paintSorted(canvas, row, y, fill);
    } else {
        if (!flips_) {
            flips_.emplace(tFlips);
            (*flips_)->resize(static_cast<std::size_t>(canvas.width()));
        }
        paintByParity(canvas, row, y, fill, **flips_);
    }
}

}  // namespace scn::raster_detail
