// Memory for a canvas's pixels: large blocks on huge pages where the system has them.
#pragma once

#include <cstddef>

namespace scn {

// A canvas of a few megabytes is placed on 2 MiB pages where the system has
// them, so that creating it costs a few page faults rather than one per 4 KiB
// (a 1024 x 768 canvas: two instead of 768). An allocation that fails throws
// std::bad_alloc, as operator new does.
void* allocatePixelMemory(std::size_t bytes);
void freePixelMemory(void* memory, std::size_t bytes);

// The allocator of the canvas's pixel vector.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}  // implicit, as the standard containers need
    T* allocate(std::size_t n) { return static_cast<T*>(allocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freePixelMemory(p, n * sizeof(T)); }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

}  // namespace scn
