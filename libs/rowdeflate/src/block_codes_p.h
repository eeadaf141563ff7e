// The codes a deflate block is sent with: the fixed ones, or its own with the header that describes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "code_tables_p.h"

namespace rowdeflate {

struct FixedCodes {
    std::array<std::uint8_t, kFixedLitLenCodes> litLengths{};
    std::array<std::uint16_t, kFixedLitLenCodes> litCodes{};
    std::array<std::uint8_t, kDistCodes> distLengths{};
    std::array<std::uint16_t, kDistCodes> distCodes{};
};

const FixedCodes& fixedCodes();

// The code lengths of both trees, run-length coded with the symbols 16
// (repeat the last length 3..6 times), 17 (3..10 zeros) and 18 (11..138 zeros).
struct CodeLengthRun {
    std::uint8_t symbol;
    std::uint8_t extra;  // the repeat count less its minimum
};

// At most one run symbol per code length: a fixed array, so that coding a
// block allocates nothing.
struct CodeLengthRuns {
    std::array<CodeLengthRun, kLitLenCodes + kDistCodes> runs{};
    std::size_t count = 0;

    void add(std::uint8_t symbol, std::size_t extra) { runs[count++] = {symbol, static_cast<std::uint8_t>(extra)}; }
    const CodeLengthRun* begin() const { return runs.data(); }
    const CodeLengthRun* end() const { return runs.data() + count; }
};

inline int codeLengthExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

// The order in which a dynamic header sends the code length code's lengths.
inline constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};

// Everything a dynamic block header says, and what it costs.
struct DynamicCodes {
    std::array<std::uint8_t, kLitLenCodes> litLengths{};
    std::array<std::uint16_t, kLitLenCodes> litCodes{};
    std::array<std::uint8_t, kDistCodes> distLengths{};
    std::array<std::uint16_t, kDistCodes> distCodes{};
    std::array<std::uint8_t, kCodeLengthCodes> clLengths{};
    std::array<std::uint16_t, kCodeLengthCodes> clCodes{};
    CodeLengthRuns runs;
    int litCount = 257;  // HLIT + 257
    int distCount = 1;   // HDIST + 1
    int clCount = 4;     // HCLEN + 4
    std::uint64_t headerBits = 0;
};

// A block's own codes for its symbol frequencies. Every code gets two
// symbols at least, so that it is complete (some decoders refuse an
// incomplete code); the extra symbol is never sent.
DynamicCodes dynamicCodes(std::array<std::uint32_t, kLitLenCodes> litFreq,
                          std::array<std::uint32_t, kDistCodes> distFreq);

}  // namespace rowdeflate
