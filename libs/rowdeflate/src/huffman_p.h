// Huffman codes for deflate blocks: code lengths under a length limit, and canonical codes.
#pragma once

#include <cstdint>
#include <span>

namespace rowdeflate {

// The largest alphabet deflate has: 288 literal/length codes.
inline constexpr std::size_t kMaxHuffmanSymbols = 288;

// Code lengths for the symbol frequencies, none longer than `limit`, into
// `lengths` (the same size as `freq`, at most kMaxHuffmanSymbols; `limit`
// at least what a balanced code of the used symbols takes: 9 bits for 288,
// 5 for 19). A symbol of
// frequency 0 gets length 0, every other a length of 1 or more; with two or
// more such symbols the code is complete (its Kraft sum is exactly 1).
//
// A plain Huffman code, except where it would be too deep: then the
// frequencies are halved (rounding up, so none reaches 0) and the code built
// again, which ends at worst with equal frequencies and a balanced code. Not
// the optimal length-limited code (package-merge), a fraction of a percent
// longer where the limit bites, which in deflate blocks is rarely.
void huffmanLengths(std::span<const std::uint32_t> freq, int limit, std::span<std::uint8_t> lengths);

// The canonical code for the lengths (RFC 1951, 3.2.2), each bit-reversed,
// since deflate sends a code's top bit first into a stream it otherwise
// fills from bit 0. Lengths of at most 15.
void canonicalCodes(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> codes);

}  // namespace rowdeflate
