// Deflate in zlib format for PNG rows, which knows where a row starts: one pass, or segments on several threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace scn {

// How hard the compressor looks for repeats, as in zlib's levels.
struct DeflateEffort {
    int maxChain;    // earlier occurrences of a 3-byte string looked at, at most, per search
    int goodLength;  // once a match this long is in hand, a quarter of maxChain will do
    int lazyLength;  // a match this long is taken without trying the next byte
    int niceLength;  // a match this long ends the search
};

// What PNG output uses: about zlib level 9's output, far cheaper on drawings.
inline constexpr DeflateEffort kThoroughEffort{48, 32, 258, 258};

// A compressed stream in zlib format (RFC 1950 around RFC 1951 deflate),
// written as input arrives.
//
// Why not zlib itself: a drawing is mostly long runs of one colour, where
// every position hashes alike, so zlib's match search walks a whole row of
// identical candidates to reach the row above: level 9 spends ~25 ms on the
// 1024 x 768 heart. This compressor keeps only the two ends of a run in its
// hash chains, tries the byte and the pixel before and the same place one
// and two rows up before any chain, and slides a match found at a run's end
// so that the two runs end together. A chain then covers many rows in a few
// steps.
//
// Where a block finds matches for less than an eighth of its bytes (noise-like
// pixels), the next block walks no hash chain: it looks at the byte and pixel
// before and the rows above, where the few matches in such pictures are, and
// now and then at a small table of recent positions for a long repeat. Such a
// block ends after 32 KiB of input at most, and the first one that matches
// well again brings the full search back.
//
// What it is, candidly: greedy matching with zlib's one-step lazy evaluation
// (no optimal parsing), a 32 KiB window, blocks of up to kBlockSymbols
// symbols (and a block ends with each chunk of input), each sent with
// whichever of its own Huffman codes, the fixed codes or stored bytes is
// smallest. The output depends only on the bytes and the settings, never on
// how the input was split into write() calls. Memory: the window plus at
// most kChunkBytes of input, and 176 KiB of tables, however long the input;
// what a table does not use it does not touch.
class ZlibEncoder {
public:
    static constexpr std::size_t kWindow = 32768;
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    static constexpr std::size_t kBlockSymbols = 16384;
    static constexpr std::size_t kMaxPixelBytes = 4;

    // `rowStride`: the length of one PNG row including its filter byte, 0 for
    // data without rows. `pixelBytes`: bytes per pixel, 1 to kMaxPixelBytes
    // (1 for indexed and for data without rows, 3 for RGB). `expectedBytes`:
    // how much input is coming, if known, so that the buffer is allocated
    // once (up to a chunk); it changes nothing in the output.
    ZlibEncoder(std::size_t rowStride, std::size_t pixelBytes, DeflateEffort effort,
                std::size_t expectedBytes = 0);
    // An encoder for segments only (below), whose tables and buffer are in
    // `storage`: storageFor(bytes) bytes, 16-byte aligned, for segments of up
    // to `bytes` with what comes before them, kept alive by the caller. So
    // that a team's encoders take one mapping, not a handful each.
    ZlibEncoder(std::size_t rowStride, std::size_t pixelBytes, DeflateEffort effort,
                std::span<unsigned char> storage);
    static std::size_t storageFor(std::size_t bytes);

    void write(std::span<const unsigned char> bytes);
    // Ends the stream: the last block and the Adler-32 checksum. Writes
    // after it are ignored, and so is a second call.
    void finish();

    // The compressed bytes not yet taken; take them by clearing the vector.
    std::vector<unsigned char>& output() { return out_; }

    // For the segments of a stream compressed in pieces (compressRows below),
    // one after another on one encoder, its tables kept. segmentSpace()
    // gives room for `bytes` (and the padding the search reads past them),
    // for the caller to fill with the data just before the segment, then the
    // segment. compressSegment() makes the segment, what follows the first
    // `historyBytes`, a bare deflate piece without the zlib header: its
    // matches may reach into the last kWindow bytes before it, and it ends on
    // a byte boundary, with the stream's final block when `last`, otherwise
    // with an empty stored block (zlib's sync flush), so that the next piece
    // may follow it directly. output() then holds just the piece, and
    // adler32() the segment's checksum. A segment is compressed in one go,
    // however long: the caller bounds its size.
    std::span<unsigned char> segmentSpace(std::size_t bytes);
    void compressSegment(std::size_t historyBytes, bool last);
    // Makes room, without touching it, for segments of up to `bytes` (what
    // comes before them included; `segmentBytes` without it) and their
    // output, so that the thread that compresses them need allocate nothing:
    // threads allocating for the first time, at once, were slow where this
    // was measured (each maps an arena of its own).
    void reserveForSegments(std::size_t bytes, std::size_t segmentBytes);
    // A bound on the output of a segment of `bytes`: every block stored, and
    // the sync flush.
    static std::size_t segmentOutputBound(std::size_t bytes);

    // Adler-32 of the bytes written since construction, or of the segment.
    std::uint32_t adler32() const { return adler_; }

private:
    struct Symbol {
        std::uint16_t litLen;  // a literal byte, or a match length 3..258
        std::uint16_t dist;    // 0 for a literal
    };
    struct Match {
        std::size_t length = 0;
        std::size_t dist = 0;
    };

    void placeTables(unsigned char* block);
    void reserve(std::size_t bytes);
    void compressPending(bool last);
    void parse(std::size_t from, std::size_t to);
    void parseNearby(std::size_t from, std::size_t to);
    bool endsWithNoise(std::size_t pos);
    Match longestMatch(std::size_t pos, std::size_t end, std::size_t atLeast) const;
    void insert(std::size_t pos, std::size_t end);
    void insertRange(std::size_t from, std::size_t to, std::size_t end);
    void rebuildHashOfHistory();
    void clearRecentOnce();
    bool fullBlockEnds(std::size_t pos);
    std::int32_t linkBefore(std::size_t candidate) const;
    void addLiteral(unsigned char byte);
    void addMatch(std::size_t length, std::size_t dist);
    void endBlock(bool last, std::size_t rawEnd);
    void writeStored(bool last, std::size_t rawEnd);
    void alignToByte();

    std::size_t stride_;
    std::size_t pixelBytes_;
    DeflateEffort effort_;
    std::array<std::size_t, 4> nearby_{};  // distances tried before the hash chain, ascending
    std::size_t nearbyCount_ = 0;

    std::unique_ptr<unsigned char[]> buf_;  // when the buffer is the encoder's own
    unsigned char* base_ = nullptr;         // the buffer: window history, then input not yet compressed
    std::size_t capacity_ = 0;
    std::size_t history_ = 0;  // bytes of the buffer already compressed, kept as the window
    std::size_t filled_ = 0;   // bytes of the buffer in use
    // The four tables, in one block: the encoder's own, or in the caller's storage.
    std::unique_ptr<unsigned char[]> tables_;
    std::int32_t* head_ = nullptr;  // per hash: the latest position, or -1
    // Per position modulo kWindow: how far back the one before with its hash is, 0 for none.
    std::uint16_t* prev_ = nullptr;
    std::int32_t* recent_ = nullptr;  // for noise-like blocks: per 4-byte hash, the latest position
    bool recentCleared_ = false;      // recent_ holds only positions of the bytes in the buffer
    Symbol* symbols_ = nullptr;       // kBlockSymbols of room
    std::size_t symbolCount_ = 0;
    std::array<std::uint32_t, 286> litFreq_{};
    std::array<std::uint32_t, 30> distFreq_{};
    std::size_t blockStart_ = 0;    // where in the buffer the current block's bytes begin
    std::size_t matchedBytes_ = 0;  // of the current block, covered by matches
    bool nearbyOnly_ = false;       // the current block does without hash chains
    std::size_t probeAt_ = 0;       // symbols at which the block may end early, 0 for none

    std::vector<unsigned char> out_;
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::uint32_t adler_ = 1;
    bool finished_ = false;
};

// zlib's Adler-32 of `bytes`, continuing from `adler` (1 to start).
std::uint32_t adler32(std::uint32_t adler, std::span<const unsigned char> bytes);
// The Adler-32 of A followed by B, from A's, B's and B's length.
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);

class WorkerTeam;

// ------------------------------------------------- compression in segments
//
// Rows compressed as one zlib stream on several threads: the rows are cut
// into segments of whole rows, about segmentBytes each, and each segment is
// prepared and deflated on its own, its window primed with the 32 KiB before
// it so that its matches reach back across the cut; it ends on a byte
// boundary (an empty stored block), the last one with the final block. The
// cuts depend on the number of rows, their length and segmentBytes alone, so
// the bytes are the same whatever the number of threads. What a segment
// costs against one pass: its own block headers, and the repeats that its
// primed window (the 32 KiB before it, its hash chains rebuilt) misses.
inline constexpr std::size_t kSegmentBytes = 64 * 1024;

struct RowStream {
    std::size_t rows = 0;
    std::size_t stride = 1;      // bytes in a row, at least 1 (a PNG row: its filter byte too)
    std::size_t pixelBytes = 1;  // as for ZlibEncoder
    DeflateEffort effort = kThoroughEffort;
    std::size_t segmentBytes = kSegmentBytes;  // at least 1: then every row is a segment
};

// How many rows go into each segment (the last may have fewer): the fewest
// segments of at most max(segmentBytes, stride) bytes, their rows shared out
// evenly. At least 1.
std::size_t rowsPerSegment(const RowStream& stream);
std::size_t segmentCount(const RowStream& stream);

// Writes rows [firstRow, firstRow + rowCount) into `out`, stride bytes each.
// Called from several threads at once, each call for its own rows and its
// own `out`.
using RowSource = std::function<void(std::size_t firstRow, std::size_t rowCount, unsigned char* out)>;
// Takes the next compressed bytes, in stream order, always on the thread
// that called compressRows; false stops the compression.
using CompressedSink = std::function<bool(std::span<const unsigned char> bytes)>;

// The rows as one zlib stream: header, segments, Adler-32. The team's
// members take the segments in turn, each preparing its rows (and those
// before it, for the window) and compressing them; the calling thread
// (member 0) also hands the segments to `sink` in order as they are done.
// Memory, however many rows: per member, one encoder (176 KiB of tables, a
// segment and its window: ~100 KiB with the default cut, its output) and
// two more segments' output in hand at most, all allocated here before any
// member starts, and touched only as used. Members beyond the number of segments stay out. Returns false if
// `sink` did; an exception from `source` or from compressing (std::bad_alloc)
// comes out here, once every member has stopped.
bool compressRows(const RowStream& stream, WorkerTeam& team, const RowSource& source, const CompressedSink& sink);

}  // namespace scn
