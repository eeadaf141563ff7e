// Where encoded PNG bytes go: a vector with a size limit, or a file being written.
#pragma once

#include <array>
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

// Holds small pieces back and writes them together: libpng writes a
// chunk's length, type and checksum apart, and a palette three bytes at a
// time, each a system call of its own otherwise. flush() writes what is held.
struct FileSink final : ByteSink {
    explicit FileSink(AtomicFile& f) : file(f) {}
    bool put(const unsigned char* data, std::size_t size) noexcept override;
    bool flush() noexcept;

    AtomicFile& file;

private:
    static constexpr std::size_t kHeld = 16 * 1024;
    std::array<unsigned char, kHeld> held_;
    std::size_t heldBytes_ = 0;
};

}  // namespace scn::pngout
