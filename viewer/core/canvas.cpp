// The pixel canvas: its memory, blending and colour replacement.
#include "core/canvas.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace scn {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// A block smaller than a huge page has none to gain.
bool onHugePages(std::size_t bytes) { return bytes >= kHugePage; }

std::size_t roundedToHugePages(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

// Everything comes from operator new, so an allocation that fails is the
// usual std::bad_alloc. A large block is moved up to a huge-page boundary
// inside an allocation with room for that, and for a word just before the
// block that keeps where the allocation starts; the advice then covers
// whole huge pages of the block.
void* allocatePixelMemory(std::size_t bytes) {
    if (!onHugePages(bytes)) return ::operator new(bytes);
    const std::size_t length = roundedToHugePages(bytes);
    auto* const start = static_cast<unsigned char*>(::operator new(length + kHugePage + sizeof(void*)));
    const auto firstFree = reinterpret_cast<std::uintptr_t>(start + sizeof(void*));
    const std::size_t shift = (kHugePage - firstFree % kHugePage) % kHugePage;
    unsigned char* const block = start + sizeof(void*) + shift;
    std::memcpy(block - sizeof(void*), &start, sizeof start);
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);  // only advice: without huge pages the block has the usual ones
#endif
    return block;
}

void freePixelMemory(void* memory, std::size_t bytes) {
    if (!onHugePages(bytes)) {
        ::operator delete(memory);
        return;
    }
    void* start = nullptr;
    std::memcpy(&start, static_cast<unsigned char*>(memory) - sizeof(void*), sizeof start);
    ::operator delete(start);
}

Canvas::Canvas(int width, int height, Color background)
    : width_(static_cast<std::uint64_t>(width)),
      height_(static_cast<std::uint64_t>(height)),
      pixels_(width_ * height_, background) {}

void Canvas::blend(std::int64_t x, std::int64_t y, Color c, unsigned coverage) {
    if (!contains(x, y) || coverage == 0) return;
    if (coverage >= 255) {
        pixels_[index(x, y)] = c;
        return;
    }
    const Color old = pixels_[index(x, y)];
    Color mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned a = (c >> shift) & 0xFF;
        const unsigned b = (old >> shift) & 0xFF;
        // Rounded (a * coverage + b * (255 - coverage)) / 255.
        const unsigned v = (a * coverage + b * (255 - coverage) + 127) / 255;
        mixed |= static_cast<Color>(v) << shift;
    }
    pixels_[index(x, y)] = mixed;
}

void Canvas::replace(Color from, Color to) {
    if (from == to) return;
    // Branch-free, unlike std::replace, so g++ vectorises the loop: a compare
    // gives an all-ones mask on the pixels equal to `from`, and flipping
    // those by from ^ to makes them `to`. The plain select form vectorises
    // too, but into two more instructions per four pixels.
    const Color flip = from ^ to;
    for (Color& p : pixels_) p ^= flip & -static_cast<Color>(p == from);
}

}  // namespace scn
