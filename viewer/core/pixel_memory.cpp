// Pixel memory: blocks of a huge page or more aligned to huge pages and advised onto them.
#include "core/pixel_memory.h"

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

}  // namespace scn
