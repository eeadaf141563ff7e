// Test support: operator new, replaced for the whole test program, failing on request, as if memory ran out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hc::test {

// While one lives, operator new on this thread throws std::bad_alloc for
// any request larger than `largest` bytes (0: every request). Nested ones
// each set their own limit and give the one before back when they go.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t largest = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

private:
    std::size_t before_;
};

// While one lives, operator new throws std::bad_alloc on every thread but
// the one that made it (threads that code under test starts itself). One
// at a time.
class FailingAllocationsElsewhere {
public:
    FailingAllocationsElsewhere();
    ~FailingAllocationsElsewhere();
    FailingAllocationsElsewhere(const FailingAllocationsElsewhere&) = delete;
    FailingAllocationsElsewhere& operator=(const FailingAllocationsElsewhere&) = delete;
};

}  // namespace hc::test
