// Deflate's alphabets: match lengths and distances as codes and extra bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace rowdeflate {

inline constexpr std::size_t kMinMatch = 3;
inline constexpr std::size_t kMaxMatch = 258;

inline constexpr int kEndOfBlock = 256;
inline constexpr int kLitLenCodes = 286;
inline constexpr int kDistCodes = 30;
inline constexpr int kCodeLengthCodes = 19;
inline constexpr int kFixedLitLenCodes = 288;

// The literal/length code of a match length, 257..285.
inline int lengthCode(std::size_t length) {
    const std::size_t v = length - kMinMatch;
    if (length == kMaxMatch) return 285;
    if (v < 8) return 257 + static_cast<int>(v);
    const int top = std::bit_width(v) - 1;  // 3..7
    return 257 + 4 * (top - 1) + static_cast<int>((v >> (top - 2)) & 3);
}

inline int lengthExtraBits(int code) { return code < 265 || code == 285 ? 0 : (code - 261) / 4; }

inline std::uint32_t lengthExtraValue(std::size_t length, int code) {
    return static_cast<std::uint32_t>(length - kMinMatch) & ((1u << lengthExtraBits(code)) - 1);
}

// The distance code of a match distance, 0..29.
inline int distCode(std::size_t dist) {
    const std::size_t v = dist - 1;
    if (v < 4) return static_cast<int>(v);
    const int top = std::bit_width(v) - 1;  // 2..14
    return 2 * top + static_cast<int>((v >> (top - 1)) & 1);
}

inline int distExtraBits(int code) { return code < 4 ? 0 : code / 2 - 1; }

inline std::uint32_t distExtraValue(std::size_t dist, int code) {
    return static_cast<std::uint32_t>(dist - 1) & ((1u << distExtraBits(code)) - 1);
}

}  // namespace rowdeflate
