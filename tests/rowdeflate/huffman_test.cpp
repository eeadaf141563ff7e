// Huffman code lengths under a limit, against the textbook construction, and canonical codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "huffman_p.h"

namespace {

// Sum over used symbols of 2^-length, scaled by 2^15: 2^15 for a complete code.
std::uint64_t kraftSum(const std::vector<std::uint8_t>& lengths) {
    std::uint64_t sum = 0;
    for (const std::uint8_t len : lengths) {
        if (len != 0) sum += std::uint64_t{1} << (15 - len);
    }
    return sum;
}

std::uint64_t cost(const std::vector<std::uint32_t>& freq, const std::vector<std::uint8_t>& lengths) {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) total += std::uint64_t{freq[s]} * lengths[s];
    return total;
}

// The cost of an optimal code with no length limit, merging the two
// lightest with a priority queue: the textbook way, for comparison.
std::uint64_t optimalCost(const std::vector<std::uint32_t>& freq) {
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> queue;
    for (const std::uint32_t f : freq) {
        if (f != 0) queue.push(f);
    }
    if (queue.size() == 1) return queue.top();
    std::uint64_t total = 0;
    while (queue.size() > 1) {
        const std::uint64_t a = queue.top();
        queue.pop();
        const std::uint64_t b = queue.top();
        queue.pop();
        total += a + b;
        queue.push(a + b);
    }
    return total;
}

struct HuffmanCase {
    const char* name;
    std::vector<std::uint32_t> freq;
    int limit;
    bool limitBites;  // the unlimited optimal code is deeper than `limit`
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const HuffmanCase& c, std::ostream* os) { *os << c.name; }

class HuffmanTest : public ::testing::TestWithParam<HuffmanCase> {};

TEST_P(HuffmanTest, CodesAreCompleteWithinTheLimitAndOptimalWhenItDoesNotBite) {
    const HuffmanCase& c = GetParam();
    std::vector<std::uint8_t> lengths(c.freq.size(), 99);
    rowdeflate::huffmanLengths(c.freq, c.limit, lengths);
    const auto used = std::count_if(c.freq.begin(), c.freq.end(), [](std::uint32_t f) { return f != 0; });
    for (std::size_t s = 0; s < c.freq.size(); ++s) {
        EXPECT_EQ(lengths[s] == 0, c.freq[s] == 0) << "symbol " << s;
        EXPECT_LE(lengths[s], c.limit) << "symbol " << s;
    }
    if (used >= 2) {
        EXPECT_EQ(kraftSum(lengths), std::uint64_t{1} << 15);
    }
    if (used >= 2 && !c.limitBites) {
        EXPECT_EQ(cost(c.freq, lengths), optimalCost(c.freq));
    }
    if (c.limitBites) {
        EXPECT_GT(cost(c.freq, lengths), optimalCost(c.freq));
    }
}

std::vector<std::uint32_t> fibonacci(std::size_t n) {
    std::vector<std::uint32_t> f{1, 1};
    while (f.size() < n) f.push_back(f[f.size() - 1] + f[f.size() - 2]);
    f.resize(n);
    return f;
}

std::vector<std::uint32_t> randomFrequencies(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> f(n);
    for (std::uint32_t& x : f) x = random() % 4 == 0 ? 0 : random() % 5000;
    return f;
}

INSTANTIATE_TEST_SUITE_P(Frequencies, HuffmanTest,
                         ::testing::Values(HuffmanCase{"nothing_used", std::vector<std::uint32_t>(30, 0), 15, false},
                                           HuffmanCase{"one_used", {0, 0, 7, 0}, 15, false},
                                           HuffmanCase{"two_used", {5, 0, 0, 900}, 15, false},
                                           HuffmanCase{"all_equal", std::vector<std::uint32_t>(288, 3), 9, false},
                                           HuffmanCase{"random_lit_len", randomFrequencies(286, 12), 15, false},
                                           HuffmanCase{"random_code_lengths", randomFrequencies(19, 13), 7, false},
                                           HuffmanCase{"fibonacci_past_15", fibonacci(30), 15, true},
                                           HuffmanCase{"fibonacci_past_7", fibonacci(19), 7, true}),
                         [](const ::testing::TestParamInfo<HuffmanCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Huffman, CanonicalCodesFollowTheDeflateExample) {
    // RFC 1951's example: lengths (3, 3, 3, 3, 3, 2, 4, 4) give the codes
    // 010 011 100 101 110 00 1110 1111, sent here bit-reversed.
    const std::vector<std::uint8_t> lengths{3, 3, 3, 3, 3, 2, 4, 4};
    std::vector<std::uint16_t> codes(lengths.size());
    rowdeflate::canonicalCodes(lengths, codes);
    const std::vector<std::uint16_t> expected{0b010, 0b110, 0b001, 0b101, 0b011, 0b00, 0b0111, 0b1111};
    EXPECT_EQ(codes, expected);
}

}  // namespace
