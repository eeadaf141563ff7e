// A font file's bytes mapped into memory, for FreeType to read faces from (private to text).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace scn {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept
        : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    MappedFile& operator=(MappedFile&& other) noexcept {
        std::swap(bytes_, other.bytes_);
        std::swap(size_, other.size_);
        return *this;
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps `path` read-only if it is a non-empty regular file. It is opened
    // without blocking and checked with fstat on what was opened, so that a
    // FIFO or a device named as a font (by a memo, say) is refused at once
    // and the file checked is the file mapped. False otherwise.
    bool map(const std::string& path);

    const unsigned char* bytes() const { return static_cast<const unsigned char*>(bytes_); }
    std::size_t size() const { return size_; }

private:
    void* bytes_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace scn
