// Test support for the command-file tests: a command file on disk, and a line in a block of its own size.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace scn::test {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// An unnamed temporary file holding `bytes`, read from its start.
inline FilePtr fileHolding(std::string_view bytes) {
    FilePtr file(std::tmpfile(), &std::fclose);
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return file;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    std::rewind(file.get());
    return file;
}

// A line in a heap block of exactly its size, so that under AddressSanitizer
// the parser reading one byte before or after the line is caught.
class ExactLine {
public:
    explicit ExactLine(std::string_view bytes) : size_(bytes.size()), bytes_(std::make_unique<char[]>(bytes.size())) {
        std::copy(bytes.begin(), bytes.end(), bytes_.get());
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> bytes_;
};

}  // namespace scn::test
