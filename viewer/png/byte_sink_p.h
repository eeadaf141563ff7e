// Where encoded PNG bytes go: a vector with a size limit, or a file being written.
#pragma once

#include <cstddef>
#include <vector>

#include "core/status.h"

namespace scn {
class AtomicFile;
}

namespace scn::pngout {

// put() returns false on failure, with `failure` saying why. It throws
// nothing: it is called from inside libpng.
struct ByteSink {
    virtual bool put(const unsigned char* data, std::size_t size) noexcept = 0;
    Status failure;

protected:
    ~ByteSink() = default;
};

// Collects the bytes in memory, giving up once they would pass `limit`: a
// trial already larger than the best one so far need not finish.
struct VectorSink final : ByteSink {
    VectorSink(std::vector<unsigned char>& target, std::size_t most) : out(target), limit(most) {}
    bool put(const unsigned char* data, std::size_t size) noexcept override;

    std::vector<unsigned char>& out;
    std::size_t limit;
    bool overLimit = false;  // the failure was the limit, not the memory
};

struct FileSink final : ByteSink {
    explicit FileSink(AtomicFile& f) : file(f) {}
    bool put(const unsigned char* data, std::size_t size) noexcept override;

    AtomicFile& file;
};

}  // namespace scn::pngout
