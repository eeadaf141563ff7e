// Memory for a canvas's pixels: zeroed, and large blocks on huge pages where the system has them.
#pragma once

#include <cstddef>
#include <new>

namespace scn {

// A canvas of a few megabytes is placed on 2 MiB pages where the system has
// them, so that creating it costs a few page faults rather than one per 4 KiB
// (a 1024 x 768 canvas: two instead of 768). The memory comes zeroed: a large
// block straight from the kernel, which clears each page as it is first
// touched, so a black canvas is never written before it is drawn on. An
// allocation that fails throws std::bad_alloc, as operator new does.
void* allocatePixelMemory(std::size_t bytes);
void freePixelMemory(void* memory, std::size_t bytes);

// The allocator of the canvas's pixel vector. An element made without a
// value is left as the memory holds it rather than written again: zero,
// since the canvas makes its vector once, at its full size, and never grows
// it into memory it used before.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}  // implicit, as the standard containers need
    T* allocate(std::size_t n) { return static_cast<T*>(allocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freePixelMemory(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;  // default-initialised: the zero stays
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

}  // namespace scn
