// The test program's operator new and delete over malloc and free, with the limits the guards set.
#include "support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace hc::test {
namespace {

thread_local std::size_t largestHere = SIZE_MAX;
thread_local bool exempt = false;
std::atomic<bool> failElsewhere{false};

void* allocate(std::size_t size) noexcept {
    if (size > largestHere || (failElsewhere.load(std::memory_order_relaxed) && !exempt)) return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t largest) : before_(largestHere) { largestHere = largest; }
FailingAllocations::~FailingAllocations() { largestHere = before_; }

FailingAllocationsElsewhere::FailingAllocationsElsewhere() {
    exempt = true;
    failElsewhere = true;
}
FailingAllocationsElsewhere::~FailingAllocationsElsewhere() {
    failElsewhere = false;
    exempt = false;
}

}  // namespace hc::test

// Every form the program may call, so that new and delete always pair over
// malloc and free (the sanitizers' own would otherwise take some of them).
void* operator new(std::size_t size) {
    if (void* p = hc::test::allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return hc::test::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return hc::test::allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
