// The encoder of one segment of rows: a bare deflate piece whose matches may reach into the rows before it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <rowdeflate/rowdeflate.h>

#include "code_tables_p.h"

namespace rowdeflate {

// zlib's Adler-32 of `bytes`, continuing from `adler` (1 to start): each
// segment's own, kept by its encoder (adler32.cpp).
std::uint32_t adler32(std::uint32_t adler, std::span<const unsigned char> bytes);

// The Adler-32 of A followed by B, from A's, B's and B's length: the
// stream's, from its segments' (adler32.cpp).
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

struct DynamicCodes;
class NearbyScan;

// Deflates the segments of a stream compressed in pieces (compressRows),
// one after another on one encoder, its tables kept. segmentSpace() gives
// room for `bytes` (and the padding the search reads past them), for the
// caller to fill with the data just before the segment, then the segment;
// its first `kept` bytes already hold the last `kept` bytes of the data the
// encoder was given before, so that a segment that follows the one before on
// the same encoder need not have its window prepared again.
// compressSegment() makes the segment, what follows the first
// `historyBytes`, a bare deflate piece without the zlib header: its matches
// may reach into the last kWindow bytes before it, and it ends on a byte
// boundary, with the stream's final block when `last`, otherwise with an
// empty stored block (zlib's sync flush), so that the next piece may follow
// it directly. output() then holds just the piece, and adler32() the
// segment's checksum. A segment is compressed in one go, however long: the
// caller bounds its size.
//
// How it searches: greedy matching with zlib's one-step lazy evaluation (no
// optimal parsing) over a 32 KiB window. A drawing is mostly long runs of
// one colour, where every position hashes alike, so the hash chains keep
// only the two ends of a run; the byte and the pixel before and the same
// place one and two rows up are tried before any chain, and a match found at
// a run's end is slid so that the two runs end together. A chain then covers
// many rows in a few steps.
//
// Where a block finds matches for less than an eighth of its bytes
// (noise-like pixels), the next block walks no hash chain: it looks at the
// byte and pixel before and the rows above, where the few matches in such
// pictures are, and now and then at a small table of recent positions for a
// long repeat. Such a block ends after 32 KiB of input at most, and the
// first one that matches well again brings the full search back. A segment
// chooses how it starts from a sample of its first 4 KiB, matched that
// cheaper way: one that matches poorly there starts without hash chains,
// which are then never made unless a later block needs them.
//
// A block ends after kBlockSymbols symbols (and with the segment), and is
// sent with whichever of its own Huffman codes, the fixed codes or stored
// bytes is smallest. The output depends only on the bytes and the settings.
class ZlibEncoder {
public:
    static constexpr std::size_t kWindow = 32768;
    static constexpr std::size_t kBlockSymbols = 16384;
    static constexpr std::size_t kMaxPixelBytes = RowStream::kMaxPixelBytes;

    // `rowStride`: the length of one PNG row including its filter byte.
    // `pixelBytes`: bytes per pixel, 1 to kMaxPixelBytes (1 for indexed and
    // for data without rows, 3 for RGB). The tables and the buffer are in
    // `storage`: storageFor(bytes) bytes, 16-byte aligned, for segments of
    // up to `bytes` with what comes before them, kept alive by the caller.
    // So that a team's encoders take one mapping, not a handful each.
    // Nothing of it is touched here: memory touched for the first time is
    // dear, and an encoder may be made on one thread and used on another.
    ZlibEncoder(std::size_t rowStride, std::size_t pixelBytes, DeflateEffort effort, std::span<unsigned char> storage);
    static std::size_t storageFor(std::size_t bytes);

    // Throws std::length_error if `bytes` is more than the storage was made
    // for, std::logic_error if `kept` is more than the encoder was given.
    std::span<unsigned char> segmentSpace(std::size_t bytes, std::size_t kept = 0);
    // Compresses the segment; false, its output unfinished, once a block
    // has taken that output past `budget` bytes.
    bool compressSegment(std::size_t historyBytes, bool last, std::size_t budget = SIZE_MAX);

    // Makes room for the output of segments of up to `segmentBytes`, so that
    // the thread that compresses them need allocate nothing: threads
    // allocating for the first time, at once, are slow (each maps an arena
    // of its own).
    void reserveOutputFor(std::size_t segmentBytes);
    // A bound on the output of a segment of `bytes`: every block stored, and
    // the sync flush.
    static std::size_t segmentOutputBound(std::size_t bytes);

    // The compressed piece of the last segment.
    const std::vector<unsigned char>& output() const { return out_; }
    // Adler-32 of the last segment.
    std::uint32_t adler32() const { return adler_; }

    struct Match {
        std::size_t length = 0;
        std::size_t dist = 0;  // 0: none found
    };
    struct Symbol {
        std::uint16_t litLen;  // a literal byte, or a match length 3..258
        std::uint16_t dist;    // 0 for a literal
    };

private:
    // segment_encoder.cpp: the segment's life.
    void placeTables(unsigned char* block);
    void keepReachableHistory(std::size_t historyBytes);
    void startSegment();
    void endSegment(bool last);

    // match_finder.cpp (insert in match_finder_p.h): the hash chains and the search.
    void buildChainsOnce();
    void clearRecentOnce();
    void insert(std::size_t pos, std::size_t end);
    void insertRange(std::size_t from, std::size_t to, std::size_t end);
    Match longestMatch(std::size_t pos, std::size_t end, std::size_t atLeast) const;

    // parser.cpp: which matches are taken, and how each block searches.
    void beginSearch(bool windowPrimed);
    bool startsInNoise();
    void recordWindowAsRecent();
    bool sampleMatchesPoorly(bool repeats) const;
    void parse(std::size_t from, std::size_t to);
    void parseNearby(std::size_t from, std::size_t to);
    std::size_t addQuietLiterals(NearbyScan& scan, std::size_t pos, std::size_t end);
    bool fullBlockEnds(std::size_t pos);
    bool endsWithNoise(std::size_t pos);
    void startNextBlock(std::size_t rawEnd);
    void clearSymbols(std::size_t rawStart);
    void addLiteral(unsigned char byte);
    void addMatch(std::size_t length, std::size_t dist);

    // block_writer.cpp: the bits of a block.
    void endBlock(bool last, std::size_t rawEnd);
    void writeCoded(bool last, const DynamicCodes& dynamic, bool useFixed, std::uint64_t bits);
    void writeStored(bool last, std::size_t rawEnd);
    void writeSyncFlush();
    void alignToByte();

    std::size_t stride_;
    std::size_t pixelBytes_;
    DeflateEffort effort_;
    std::array<std::size_t, 4> nearby_{};  // distances tried before the hash chain, ascending
    std::size_t nearbyCount_ = 0;

    unsigned char* base_ = nullptr;  // the buffer: window history, then the segment
    std::size_t capacity_ = 0;
    std::size_t history_ = 0;  // bytes of the buffer before the segment, kept as the window
    std::size_t filled_ = 0;   // bytes of the buffer in use
    // The four tables, in one block of the caller's storage.
    std::int32_t* head_ = nullptr;  // per hash: the latest position, or -1
    // Per position modulo kWindow: how far back the one before with its hash is, 0 for none.
    std::uint16_t* prev_ = nullptr;
    bool chainsBuilt_ = false;        // head_ and prev_ hold the window's positions
    std::int32_t* recent_ = nullptr;  // for noise-like blocks: per 4-byte hash, the latest position
    bool recentCleared_ = false;      // recent_ holds only positions of the bytes in the buffer
    std::size_t budget_ = SIZE_MAX;   // compressSegment's, for this segment's output
    struct OverBudget {};             // thrown by endBlock, caught by compressSegment
    Symbol* symbols_ = nullptr;       // kBlockSymbols of room
    std::size_t symbolCount_ = 0;
    std::array<std::uint32_t, kLitLenCodes> litFreq_{};
    std::array<std::uint32_t, kDistCodes> distFreq_{};
    std::size_t blockStart_ = 0;    // where in the buffer the current block's bytes begin
    std::size_t matchedBytes_ = 0;  // of the current block, covered by matches
    bool nearbyOnly_ = false;       // the current block does without hash chains
    std::size_t probeAt_ = 0;       // symbols at which the block may end early, 0 for none

    std::vector<unsigned char> out_;
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::uint32_t adler_ = 1;
};

}  // namespace rowdeflate
