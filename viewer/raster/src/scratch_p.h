// Scratch vectors kept from one call to the next, so that a file of small shapes allocates nothing after its first few.
#pragma once

#include <cstddef>
#include <vector>

namespace scn::raster_detail {

// A scratch vector grown past this keeps its memory only until the call
// that grew it ends, so a single huge shape leaves no lasting cost: what
// stays between calls is at most this much a vector.
inline constexpr std::size_t kKeptScratchBytes = std::size_t{256} << 10;

// The use of one of a thread's scratch vectors for one call: it starts
// empty and is trimmed to kKeptScratchBytes when the call is over. The
// shapes that use one never call themselves, so no two uses overlap.
template <class T>
class ScratchUse {
public:
    explicit ScratchUse(std::vector<T>& v) : v_(v) { v_.clear(); }
    ~ScratchUse() {
        if (v_.capacity() * sizeof(T) > kKeptScratchBytes) std::vector<T>().swap(v_);
    }
    ScratchUse(const ScratchUse&) = delete;
    ScratchUse& operator=(const ScratchUse&) = delete;

    std::vector<T>& operator*() const { return v_; }
    std::vector<T>* operator->() const { return &v_; }

private:
    std::vector<T>& v_;
};

}  // namespace scn::raster_detail
