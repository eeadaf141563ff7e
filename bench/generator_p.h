// What the command generators share: their pseudo-random numbers and the recorder's palette.
#pragma once

#include <cstdint>

namespace scn::bench {

// splitmix64: defined bit for bit, unlike the standard library's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed = 27) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0..bound-1; the modulo bias is irrelevant here.
    std::int64_t below(std::int64_t bound) {
        return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(bound));
    }
    // lo..hi, both included.
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }

private:
    std::uint64_t state_;
};

// The recorder's palette: every channel is 0x00, 0x54, 0xA8 or 0xFC.
inline constexpr std::uint32_t kPalette[16] = {0x000000, 0x0000A8, 0x00A800, 0x00A8A8, 0xA80000, 0xA800A8,
                                               0xA8A800, 0xA8A8A8, 0x545454, 0x5454FC, 0x54FC54, 0x54FCFC,
                                               0xFC5454, 0xFC54FC, 0xFCFC54, 0xFCFCFC};

}  // namespace scn::bench
