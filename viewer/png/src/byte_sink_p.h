// Where encoded PNG bytes go: a vector with a size limit, or a file being written, replaced whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"

namespace scn {
class AtomicFile;
class OutputFolder;
}  // namespace scn

namespace workteam {
class WorkerTeam;
}  // namespace workteam

namespace scn::pngout {

// put() returns false on failure, with `failure` saying why. It throws
// nothing: it is called from inside libpng.
struct ByteSink {
    virtual bool put(const unsigned char* data, std::size_t size) noexcept = 0;
    // How many more bytes it takes before it refuses them: a trial's
    // compressor may stop there, as soon as it passes it.
    virtual std::size_t room() const noexcept { return SIZE_MAX; }
    Status failure;

protected:
    ~ByteSink() = default;
};

// Collects the bytes in memory, giving up once they would pass `limit`: a
// trial already larger than the best one so far need not finish.
struct VectorSink final : ByteSink {
    VectorSink(std::vector<unsigned char>& target, std::size_t most) : out(target), limit(most) {}
    bool put(const unsigned char* data, std::size_t size) noexcept override;
    std::size_t room() const noexcept override { return limit > out.size() ? limit - out.size() : 0; }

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

// A save as savePng makes it (pngout.h): `name` resolved in `folder`, an
// AtomicFile made there, `write` given it and a team of `workers` threads,
// the team dismissed, and the file synced and put in place if all went well.
Status saveThrough(const OutputFolder& folder, const std::string& name, std::size_t workers,
                   const std::function<Status(AtomicFile&, workteam::WorkerTeam&)>& write);

}  // namespace scn::pngout
