// The pixel canvas: its memory (huge pages for a large one), its construction, blending and colour replacement.
#include "core/canvas.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <workteam/worker_team.h>

namespace scn {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A block smaller than a huge page has none to gain.
bool onHugePages(std::size_t bytes) { return bytes >= kHugePage; }

std::size_t roundedToHugePages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

// A large block is mapped with a huge page to spare, and what lies before
// the first huge-page boundary and after the block's last huge page is
// given back at once; the advice then covers whole huge pages. Mapped
// memory is zero, and a page is cleared only when first touched. (Not
// operator new: glibc may serve even a large block from memory freed
// before, which is not cleared.)
void* allocatePixelMemory(std::size_t bytes) {
    if (!onHugePages(bytes)) {
        void* block = ::operator new(bytes);
        std::memset(block, 0, bytes);
        return block;
    }
    const std::size_t length = roundedToHugePages(bytes);
    void* const mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* const start = static_cast<unsigned char*>(mapped);
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    unsigned char* const block = start + head;
    if (head > 0) munmap(start, head);
    munmap(block + length, kHugePage - head);  // head < kHugePage: never empty
    // Only advice: without huge pages the block has the usual ones, and a
    // system that gives huge pages unasked is asked not to (canvas.h).
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    madvise(block, length, bytes < kOrdinaryPagesFrom ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#endif
    return block;
}

void freePixelMemory(void* memory, std::size_t bytes) {
    if (!onHugePages(bytes)) {
        ::operator delete(memory);
        return;
    }
    munmap(memory, roundedToHugePages(bytes));
}

Canvas::Canvas(int width, int height, Color background)
    : width_(static_cast<std::uint64_t>(width)),
      height_(static_cast<std::uint64_t>(height)),
      stride_(static_cast<std::uint64_t>(rowStrideFor(width))),
      pixels_(stride_ * height_) {
    // The memory comes zeroed (allocatePixelMemory): a black canvas is ready as it is.
    if (background != 0) paintAll(background);
}

void inRowBands(std::uint64_t rows, std::size_t rowBytes,
                const std::function<void(std::uint64_t first, std::uint64_t end)>& paint) {
    const std::size_t painters = std::min(
        {rows * rowBytes / Canvas::kPaintShareBytes, Canvas::kMostPainters, workteam::WorkerTeam::usableCores()});
    if (painters <= 1) {
        paint(std::uint64_t{0}, rows);
        return;
    }
    const std::uint64_t bandRows =
        std::max<std::uint64_t>(1, (std::size_t{2} << 20) / std::max<std::size_t>(rowBytes, 1));
    std::atomic<std::uint64_t> next{0};
    workteam::WorkerTeam team(painters);
    team.run([&](std::size_t) {
        for (std::uint64_t first; (first = next.fetch_add(bandRows)) < rows;)
            paint(first, std::min(first + bandRows, rows));
    });
}

void Canvas::paintAll(Color c) {
    // Whole rows, padding and all: one fill a band of rows.
    Color* const pixels = pixels_.data();
    const std::uint64_t stride = stride_;
    inRowBands(height_, stride * sizeof(Color), [&](std::uint64_t first, std::uint64_t end) {
        std::fill(pixels + first * stride, pixels + end * stride, c);
    });
}

void Canvas::paintBox(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, Color c) {
    assert(x0 <= x1 && y0 <= y1 && contains(x0, y0) && contains(x1, y1));
    Color* const corner = pixels_.data() + index(x0, y0);
    const auto columns = static_cast<std::size_t>(x1 - x0 + 1);
    const std::uint64_t stride = stride_;
    inRowBands(static_cast<std::uint64_t>(y1 - y0 + 1), columns * sizeof(Color),
               [&](std::uint64_t first, std::uint64_t end) {
                   for (std::uint64_t y = first; y < end; ++y) fillPixels(corner + y * stride, columns, c);
               });
}

CanvasPixels Canvas::pixels() const {
    std::vector<Color> all;
    all.reserve(width_ * height_);
    for (std::uint64_t y = 0; y < height_; ++y) {
        const Color* const first = pixels_.data() + y * stride_;
        all.insert(all.end(), first, first + width_);
    }
    return CanvasPixels(std::move(all));
}

void Canvas::blend(std::int64_t x, std::int64_t y, Color c, unsigned coverage) {
    if (contains(x, y)) pixels_[index(x, y)] = mixPixel(pixels_[index(x, y)], c, std::min(coverage, 255u));
}

void Canvas::replace(Color from, Color to) {
    if (from == to) return;
    // Branch-free, unlike std::replace, so g++ vectorises the loop: a compare
    // gives an all-ones mask on the pixels equal to `from`, and flipping
    // those by from ^ to makes them `to`.
    const Color flip = from ^ to;
    for (std::uint64_t y = 0; y < height_; ++y) {
        Color* const row = pixels_.data() + y * stride_;
        for (std::uint64_t x = 0; x < width_; ++x) row[x] ^= flip & -static_cast<Color>(row[x] == from);
    }
}

}  // namespace scn
