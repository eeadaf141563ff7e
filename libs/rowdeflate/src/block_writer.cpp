// A block's bits: what each form would cost, then the smallest written, its header and its symbols.
#include <algorithm>
#include <span>

#include "block_codes_p.h"
#include "zlib_encoder_p.h"

namespace rowdeflate {
namespace {

// Writes bits from bit 0 up into a buffer with room enough, four bytes at a time.
struct BitWriter {
    unsigned char* at;
    std::uint64_t bits;
    int count;

    void put(std::uint32_t value, int n) {
        bits |= std::uint64_t{value} << count;
        count += n;
        if (count >= 32) {
            for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
            at += 4;
            bits >>= 32;
            count -= 32;
        }
    }
};

// What a block would take, in bits, in each of its three forms.
struct BlockCosts {
    std::uint64_t dynamic;
    std::uint64_t fixed;
    std::uint64_t stored;
};

BlockCosts blockCosts(const std::array<std::uint32_t, kLitLenCodes>& litFreq,
                      const std::array<std::uint32_t, kDistCodes>& distFreq, const DynamicCodes& dynamic,
                      std::size_t rawLength) {
    std::uint64_t extraBits = 0;
    for (int c = 257; c < kLitLenCodes; ++c) {
        extraBits += std::uint64_t{litFreq[static_cast<std::size_t>(c)]} * static_cast<unsigned>(lengthExtraBits(c));
    }
    for (int c = 0; c < kDistCodes; ++c) {
        extraBits += std::uint64_t{distFreq[static_cast<std::size_t>(c)]} * static_cast<unsigned>(distExtraBits(c));
    }
    const FixedCodes& fixed = fixedCodes();
    BlockCosts cost{3 + dynamic.headerBits + extraBits, 3 + extraBits, 0};
    for (std::size_t s = 0; s < kLitLenCodes; ++s) {
        cost.dynamic += std::uint64_t{litFreq[s]} * dynamic.litLengths[s];
        cost.fixed += std::uint64_t{litFreq[s]} * fixed.litLengths[s];
    }
    for (std::size_t s = 0; s < kDistCodes; ++s) {
        cost.dynamic += std::uint64_t{distFreq[s]} * dynamic.distLengths[s];
        cost.fixed += std::uint64_t{distFreq[s]} * fixed.distLengths[s];
    }
    const std::uint64_t pieces = std::max<std::uint64_t>(1, (rawLength + 65534) / 65535);
    cost.stored = 8 * std::uint64_t{rawLength} + 40 * pieces + 7;
    return cost;
}

// HLIT, HDIST, HCLEN, the code length code, and the trees' lengths in it.
void writeDynamicHeader(BitWriter& w, const DynamicCodes& dynamic) {
    w.put(static_cast<std::uint32_t>(dynamic.litCount - 257), 5);
    w.put(static_cast<std::uint32_t>(dynamic.distCount - 1), 5);
    w.put(static_cast<std::uint32_t>(dynamic.clCount - 4), 4);
    for (int i = 0; i < dynamic.clCount; ++i)
        w.put(dynamic.clLengths[kCodeLengthOrder[static_cast<std::size_t>(i)]], 3);
    for (const CodeLengthRun& r : dynamic.runs) {
        w.put(dynamic.clCodes[r.symbol], dynamic.clLengths[r.symbol]);
        w.put(r.extra, codeLengthExtraBits(r.symbol));
    }
}

// The codes a block's symbols are sent with, fixed or its own.
struct Codes {
    const std::uint8_t* litLengths;
    const std::uint16_t* litCodes;
    const std::uint8_t* distLengths;
    const std::uint16_t* distCodes;
};

template <typename Table>
Codes codesOf(const Table& t) {
    return {t.litLengths.data(), t.litCodes.data(), t.distLengths.data(), t.distCodes.data()};
}

// The symbols, then the end of the block. The writer is taken and given
// back by value, so that its bits stay in registers through the loop.
BitWriter writeSymbols(BitWriter w, std::span<const ZlibEncoder::Symbol> symbols, Codes codes) {
    for (const ZlibEncoder::Symbol s : symbols) {
        if (s.dist == 0) {
            w.put(codes.litCodes[s.litLen], codes.litLengths[s.litLen]);
            continue;
        }
        const int lc = lengthCode(s.litLen);
        w.put(codes.litCodes[lc], codes.litLengths[lc]);
        w.put(lengthExtraValue(s.litLen, lc), lengthExtraBits(lc));
        const int dc = distCode(s.dist);
        w.put(codes.distCodes[dc], codes.distLengths[dc]);
        w.put(distExtraValue(s.dist, dc), distExtraBits(dc));
    }
    w.put(codes.litCodes[kEndOfBlock], codes.litLengths[kEndOfBlock]);
    return w;
}

}  // namespace

// Codes the symbols gathered since the last block, which stand for the bytes
// base_[blockStart_, rawEnd), in whichever form is smallest.
void ZlibEncoder::endBlock(bool last, std::size_t rawEnd) {
    litFreq_[kEndOfBlock] = 1;
    const DynamicCodes dynamic = dynamicCodes(litFreq_, distFreq_);
    const BlockCosts cost = blockCosts(litFreq_, distFreq_, dynamic, rawEnd - blockStart_);
    if (cost.stored < std::min(cost.dynamic, cost.fixed)) {
        writeStored(last, rawEnd);
    } else {
        const bool useFixed = cost.fixed <= cost.dynamic;
        writeCoded(last, dynamic, useFixed, std::min(cost.dynamic, cost.fixed));
    }
    if (out_.size() > budget_) throw OverBudget{};
    startNextBlock(rawEnd);
}

// A block of `bits` bits with the fixed codes or its own.
void ZlibEncoder::writeCoded(bool last, const DynamicCodes& dynamic, bool useFixed, std::uint64_t bits) {
    // Room for the whole block: its size in bits, rounded up, and a word.
    const std::size_t start = out_.size();
    out_.resize(start + static_cast<std::size_t>(bits / 8) + 16);
    BitWriter w{out_.data() + start, bitBuffer_, bitCount_};
    w.put(last ? 1 : 0, 1);
    w.put(useFixed ? 1 : 2, 2);
    if (!useFixed) writeDynamicHeader(w, dynamic);
    w = writeSymbols(w, {symbols_, symbolCount_}, useFixed ? codesOf(fixedCodes()) : codesOf(dynamic));
    out_.resize(static_cast<std::size_t>(w.at - out_.data()));
    bitBuffer_ = w.bits;
    bitCount_ = w.count;
}

void ZlibEncoder::writeStored(bool last, std::size_t rawEnd) {
    const unsigned char* raw = base_ + blockStart_;
    std::size_t left = rawEnd - blockStart_;
    do {
        const std::size_t piece = std::min<std::size_t>(left, 65535);
        left -= piece;
        // The 3-bit header (final flag, type 00), then the byte boundary.
        bitBuffer_ |= std::uint64_t{last && left == 0 ? 1u : 0u} << bitCount_;
        bitCount_ += 3;
        alignToByte();
        const auto len = static_cast<std::uint16_t>(piece);
        const auto nlen = static_cast<std::uint16_t>(~len);
        out_.insert(out_.end(), {static_cast<unsigned char>(len), static_cast<unsigned char>(len >> 8),
                                 static_cast<unsigned char>(nlen), static_cast<unsigned char>(nlen >> 8)});
        out_.insert(out_.end(), raw, raw + piece);
        raw += piece;
    } while (left > 0);
}

// An empty stored block: its 3-bit header, the byte boundary, LEN 0, NLEN 0xFFFF.
void ZlibEncoder::writeSyncFlush() {
    bitCount_ += 3;
    alignToByte();
    out_.insert(out_.end(), {0x00, 0x00, 0xFF, 0xFF});
}

void ZlibEncoder::alignToByte() {
    while (bitCount_ > 0) {
        out_.push_back(static_cast<unsigned char>(bitBuffer_));
        bitBuffer_ >>= 8;
        bitCount_ = std::max(0, bitCount_ - 8);
    }
    bitBuffer_ = 0;
}

}  // namespace rowdeflate
