// zlib's Adler-32 checksum, and the sum of two pieces joined from their own.
#pragma once

#include <cstdint>
#include <span>

namespace rowdeflate {

// zlib's Adler-32 of `bytes`, continuing from `adler` (1 to start).
std::uint32_t adler32(std::uint32_t adler, std::span<const unsigned char> bytes);

// The Adler-32 of A followed by B, from A's, B's and B's length.
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

}  // namespace rowdeflate
