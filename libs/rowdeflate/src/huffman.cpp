// Huffman code lengths by the two-queue method, limited by halving, and canonical codes.
#include "huffman_p.h"

#include <algorithm>
#include <array>

namespace rowdeflate {
namespace {

constexpr int kMaxBits = 15;

// Code lengths for `weights` (every one above 0), by the two-queue method:
// the leaves sorted by weight, the inner nodes made in order of weight, so
// the two lightest nodes are always at the head of one queue or the other.
// Returns the deepest length.
int buildLengths(std::span<const std::uint32_t> weights, std::span<const std::uint16_t> symbols,
                 std::span<std::uint8_t> lengths) {
    const std::size_t n = symbols.size();
    // Nodes 0..n-1 are the sorted leaves, n..2n-2 the inner nodes.
    std::array<std::uint64_t, 2 * kMaxHuffmanSymbols> weight{};
    std::array<std::size_t, 2 * kMaxHuffmanSymbols> parent{};
    for (std::size_t i = 0; i < n; ++i) weight[i] = weights[symbols[i]];
    std::size_t nextLeaf = 0;
    std::size_t nextInner = n;
    std::size_t made = n;
    const auto takeLightest = [&] {
        const bool leaf = nextLeaf < n && (nextInner == made || weight[nextLeaf] <= weight[nextInner]);
        return leaf ? nextLeaf++ : nextInner++;
    };
    while (made < 2 * n - 1) {
        const std::size_t a = takeLightest();
        const std::size_t b = takeLightest();
        weight[made] = weight[a] + weight[b];
        parent[a] = made;
        parent[b] = made;
        ++made;
    }
    // A node's depth is its parent's plus one; parents come after children.
    std::array<std::uint8_t, 2 * kMaxHuffmanSymbols> depth{};
    int deepest = 0;
    for (std::size_t i = made - 1; i-- > 0;) {
        depth[i] = static_cast<std::uint8_t>(depth[parent[i]] + 1);
        if (i < n) {
            lengths[symbols[i]] = depth[i];
            deepest = std::max<int>(deepest, depth[i]);
        }
    }
    return deepest;
}

}  // namespace

void huffmanLengths(std::span<const std::uint32_t> freq, int limit, std::span<std::uint8_t> lengths) {
    std::array<std::uint32_t, kMaxHuffmanSymbols> weights{};
    std::array<std::uint16_t, kMaxHuffmanSymbols> symbols{};
    std::size_t n = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) {
        weights[s] = freq[s];
        if (freq[s] != 0) symbols[n++] = static_cast<std::uint16_t>(s);
    }
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});
    if (n == 0) return;
    if (n == 1) {
        lengths[symbols[0]] = 1;
        return;
    }
    const std::span<const std::uint32_t> w(weights.data(), freq.size());
    const std::span<std::uint16_t> used(symbols.data(), n);
    while (true) {
        std::sort(used.begin(), used.end(), [&](std::uint16_t a, std::uint16_t b) {
            return weights[a] != weights[b] ? weights[a] < weights[b] : a < b;
        });
        if (buildLengths(w, used, lengths) <= limit) return;
        for (const std::uint16_t s : used) weights[s] = (weights[s] + 1) / 2;
    }
}

void canonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes) {
    std::array<unsigned, kMaxBits + 1> count{};
    for (const std::uint8_t len : lengths) ++count[len];
    count[0] = 0;
    std::array<unsigned, kMaxBits + 1> next{};
    unsigned code = 0;
    for (std::size_t bits = 1; bits <= kMaxBits; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    for (std::size_t s = 0; s < lengths.size(); ++s) {
        const unsigned len = lengths[s];
        unsigned reversed = 0;
        if (len != 0) {
            const unsigned value = next[len]++;
            for (unsigned b = 0; b < len; ++b) reversed |= ((value >> b) & 1u) << (len - 1 - b);
        }
        codes[s] = static_cast<std::uint16_t>(reversed);
    }
}

}  // namespace rowdeflate
