// An animation's frames as bytes appended and read back: in memory up to a bound, then in a temporary file without a
// name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"
#include "core/unique_fd.h"

namespace scn::pngout {

// Bytes kept in memory while they fit in `memoryBound`, then in a file that
// no one else can open (openTemporaryFile), where they stay. Not for
// several threads at once.
class FrameStore {
public:
    explicit FrameStore(std::size_t memoryBound) : memoryBound_(memoryBound) {}

    // Appends `bytes`. On failure ("cannot keep the frames: REASON") the
    // store may hold some of them: truncate() to the size before.
    Status append(std::span<const unsigned char> bytes);
    // Forgets everything past the first `size` bytes.
    void truncate(std::uint64_t size) { size_ = std::min(size, size_); }
    std::uint64_t size() const { return size_; }
    bool inFile() const { return static_cast<bool>(file_); }

    // Fills `out` from `offset`, which with out.size() lies within size().
    Status read(std::uint64_t offset, std::span<unsigned char> out) const;

private:
    Status moveToFile();

    std::size_t memoryBound_;
    std::vector<unsigned char> memory_;  // while there is no file
    UniqueFd file_;
    std::uint64_t size_ = 0;
};

// The folder temporary files go in: $TMPDIR if it is an absolute path, else /tmp.
std::string temporaryFolder();

// A new file open for reading and writing that has no name: O_TMPFILE in
// temporaryFolder(), or where its filesystem has none, a file made there
// with O_EXCL under a random name, mode 0600, and unlinked at once. Fails
// with "FOLDER: REASON".
Result<UniqueFd> openTemporaryFile();

}  // namespace scn::pngout
