// Fixed codes, and a block's own codes with their run-length coded header.
#include "block_codes_p.h"

#include <algorithm>

#include "huffman_p.h"

namespace rowdeflate {
namespace {

constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;

// Gives two symbols at least a frequency, so that every code has two or
// more and is therefore complete.
template <std::size_t N>
void giveTwoSymbols(std::array<std::uint32_t, N>& freq) {
    auto used = std::count_if(freq.begin(), freq.end(), [](std::uint32_t f) { return f != 0; });
    for (std::size_t s = 0; s < N && used < 2; ++s) {
        if (freq[s] == 0) {
            freq[s] = 1;
            ++used;
        }
    }
}

CodeLengthRuns runLengthCode(const std::uint8_t* lengths, std::size_t n) {
    CodeLengthRuns out;
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t v = lengths[i];
        std::size_t run = 1;
        while (i + run < n && lengths[i + run] == v) ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const std::size_t r = std::min<std::size_t>(run, 138);
                out.add(18, r - 11);
                run -= r;
            }
            if (run >= 3) {
                out.add(17, run - 3);
                run = 0;
            }
        } else {
            out.add(v, 0);
            --run;
            while (run >= 3) {
                const std::size_t r = std::min<std::size_t>(run, 6);
                out.add(16, r - 3);
                run -= r;
            }
        }
        for (; run > 0; --run) out.add(v, 0);
    }
    return out;
}

// The literal/length and distance trees, and how many of each the header sends.
void buildTrees(DynamicCodes& d, std::array<std::uint32_t, kLitLenCodes>& litFreq,
                std::array<std::uint32_t, kDistCodes>& distFreq) {
    giveTwoSymbols(litFreq);
    giveTwoSymbols(distFreq);
    huffmanLengths(litFreq, kMaxCodeBits, d.litLengths);
    huffmanLengths(distFreq, kMaxCodeBits, d.distLengths);
    canonicalCodes(d.litLengths, d.litCodes);
    canonicalCodes(d.distLengths, d.distCodes);
    d.litCount = kLitLenCodes;
    while (d.litCount > 257 && d.litLengths[static_cast<std::size_t>(d.litCount - 1)] == 0) --d.litCount;
    d.distCount = kDistCodes;
    while (d.distCount > 1 && d.distLengths[static_cast<std::size_t>(d.distCount - 1)] == 0) --d.distCount;
}

// The trees' code lengths run-length coded, the code that sends them, and
// what the whole header costs.
void buildHeader(DynamicCodes& d) {
    std::array<std::uint8_t, kLitLenCodes + kDistCodes> all{};
    std::copy_n(d.litLengths.begin(), d.litCount, all.begin());
    std::copy_n(d.distLengths.begin(), d.distCount, all.begin() + d.litCount);
    d.runs = runLengthCode(all.data(), static_cast<std::size_t>(d.litCount + d.distCount));

    std::array<std::uint32_t, kCodeLengthCodes> clFreq{};
    for (const CodeLengthRun& r : d.runs) ++clFreq[r.symbol];
    giveTwoSymbols(clFreq);
    huffmanLengths(clFreq, kMaxCodeLengthBits, d.clLengths);
    canonicalCodes(d.clLengths, d.clCodes);
    d.clCount = kCodeLengthCodes;
    while (d.clCount > 4 && d.clLengths[kCodeLengthOrder[static_cast<std::size_t>(d.clCount - 1)]] == 0) {
        --d.clCount;
    }
    d.headerBits = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(d.clCount);
    for (const CodeLengthRun& r : d.runs) d.headerBits += d.clLengths[r.symbol] + codeLengthExtraBits(r.symbol);
}

}  // namespace

const FixedCodes& fixedCodes() {
    static const FixedCodes codes = [] {
        FixedCodes c;
        for (std::size_t s = 0; s < c.litLengths.size(); ++s) {
            c.litLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        }
        c.distLengths.fill(5);
        canonicalCodes(c.litLengths, c.litCodes);
        canonicalCodes(c.distLengths, c.distCodes);
        return c;
    }();
    return codes;
}

DynamicCodes dynamicCodes(std::array<std::uint32_t, kLitLenCodes> litFreq,
                          std::array<std::uint32_t, kDistCodes> distFreq) {
    DynamicCodes d;
    buildTrees(d, litFreq, distFreq);
    buildHeader(d);
    return d;
}

}  // namespace rowdeflate
