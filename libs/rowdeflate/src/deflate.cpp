// Deflate for image rows: run-aware match search, lazy parsing, Huffman block coding.
#include <rowdeflate/rowdeflate.h>

#include <algorithm>
#include <any>
#include <bit>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "huffman_p.h"
#include <workteam/worker_team.h>

namespace scn {
namespace {

constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 258;
// A 3-byte match this far back costs more than three literals.
constexpr std::size_t kTooFar = 4096;
// 2^13 heads: as small as makes no difference to what this viewer draws (few
// distinct strings) nor to noise (searched without chains), and little to
// touch for each encoder of a segmented stream.
constexpr int kHashBits = 13;
constexpr std::size_t kHashSlots = std::size_t{1} << kHashBits;
constexpr int kRecentBits = 12;
constexpr std::size_t kRecentSlots = std::size_t{1} << kRecentBits;
constexpr std::size_t kWindowMask = ZlibEncoder::kWindow - 1;
// Word-wise comparisons may read this far past the data; the buffer has the room.
constexpr std::size_t kPadding = 8;
// A block whose matches cover less than 1/kPoorMatchShare of its bytes is
// taken for noise: the next one does without hash chains.
constexpr std::size_t kPoorMatchShare = 8;
// In such a block every kRepeatProbeStep-th position looks up the latest one
// of its hash, and takes a match found there only from kLongRepeat bytes: a
// shorter one is most often chance in noise, and dearer than its literals.
constexpr std::size_t kRepeatProbeStep = 4;
constexpr std::size_t kLongRepeat = 8;
constexpr std::size_t kNearbyBlockBytes = 32768;
// Symbols into a segment's first block after which it may end early (see
// compressSegment).
constexpr std::size_t kProbeSymbols = 2048;

constexpr int kEndOfBlock = 256;
constexpr int kLitLenCodes = 286;
constexpr int kDistCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kMaxCodeBits = 15;
constexpr int kMaxCodeLengthBits = 7;
constexpr int kFixedLitLenCodes = 288;

// The slot in the table of recent positions: a hash of four bytes.
std::size_t recentSlot(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return (v * 0x9E3779B1u) >> (32 - kRecentBits);
}

std::uint32_t hashAt(const unsigned char* p) {
    const std::uint32_t v = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    return (v * 0x9E3779B1u) >> (32 - kHashBits);
}

// The bits of a loaded 32-bit word that hold its first three bytes.
constexpr std::uint32_t kFirstThreeBytes = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;

std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// True if `candidate` is before `pos` and no more than a window back. A
// chain only ever leads back, but this also keeps a stale entry harmless.
bool withinWindow(std::size_t pos, std::size_t candidate) {
    return candidate < pos && pos - candidate <= ZlibEncoder::kWindow;
}

// How many leading bytes of a and b agree, at most `limit`. Reads up to
// kPadding - 1 bytes past a + limit and b + limit.
std::size_t commonLength(const unsigned char* a, const unsigned char* b, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit) {
        const std::uint64_t diff = load64(a + n) ^ load64(b + n);
        if (diff != 0) {
            std::size_t same = 0;
            if constexpr (std::endian::native == std::endian::little) {
                same = static_cast<std::size_t>(std::countr_zero(diff)) / 8;
            } else {
                same = static_cast<std::size_t>(std::countl_zero(diff)) / 8;
            }
            return std::min(limit, n + same);
        }
        n += 8;
    }
    return limit;
}

// zlib's Adler-32, in blocks of 32 bytes so that the compiler can vectorise
// it: over a block, b grows by 32 a plus each byte weighted by how many of
// the block's sums it is in. The blocks between reductions are few enough
// (5536 bytes, zlib's bound is 5552) that neither sum passes 2^32.
std::uint32_t adler32Of(std::uint32_t adler, const unsigned char* p, std::size_t n) {
    constexpr std::uint32_t kBase = 65521;
    constexpr std::size_t kBlock = 32;
    constexpr std::size_t kBetweenReductions = 173 * kBlock;
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (n > 0) {
        std::size_t run = std::min(n, kBetweenReductions);
        n -= run;
        for (; run >= kBlock; run -= kBlock, p += kBlock) {
            std::uint32_t sum = 0;
            std::uint32_t weighted = 0;
            for (std::size_t i = 0; i < kBlock; ++i) {
                sum += p[i];
                weighted += static_cast<std::uint32_t>(kBlock - i) * p[i];
            }
            b += static_cast<std::uint32_t>(kBlock) * a + weighted;
            a += sum;
        }
        for (; run > 0; --run) {
            a += *p++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}

// ------------------------------------------------------------ code tables

int lengthCode(std::size_t length) {
    const std::size_t v = length - kMinMatch;
    if (length == kMaxMatch) return 285;
    if (v < 8) return 257 + static_cast<int>(v);
    const int top = std::bit_width(v) - 1;  // 3..7
    return 257 + 4 * (top - 1) + static_cast<int>((v >> (top - 2)) & 3);
}

int lengthExtraBits(int code) { return code < 265 || code == 285 ? 0 : (code - 261) / 4; }

std::uint32_t lengthExtraValue(std::size_t length, int code) {
    return static_cast<std::uint32_t>(length - kMinMatch) & ((1u << lengthExtraBits(code)) - 1);
}

int distCode(std::size_t dist) {
    const std::size_t v = dist - 1;
    if (v < 4) return static_cast<int>(v);
    const int top = std::bit_width(v) - 1;  // 2..14
    return 2 * top + static_cast<int>((v >> (top - 1)) & 1);
}

int distExtraBits(int code) { return code < 4 ? 0 : code / 2 - 1; }

std::uint32_t distExtraValue(std::size_t dist, int code) {
    return static_cast<std::uint32_t>(dist - 1) & ((1u << distExtraBits(code)) - 1);
}

// ------------------------------------------------------------ Huffman codes

// Gives two symbols at least a frequency, so that every code has two or
// more and is therefore complete: some decoders refuse an incomplete code.
// The extra symbol is never sent.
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

struct FixedCodes {
    std::array<std::uint8_t, kFixedLitLenCodes> litLengths{};
    std::array<std::uint16_t, kFixedLitLenCodes> litCodes{};
    std::array<std::uint8_t, kDistCodes> distLengths{};
    std::array<std::uint16_t, kDistCodes> distCodes{};
};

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

int codeLengthExtraBits(int symbol) { return symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder{
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Everything a dynamic block header says, and what it costs.
struct DynamicCodes {
    std::array<std::uint8_t, kLitLenCodes> litLengths{};
    std::array<std::uint16_t, kLitLenCodes> litCodes{};
    std::array<std::uint8_t, kDistCodes> distLengths{};
    std::array<std::uint16_t, kDistCodes> distCodes{};
    std::array<std::uint8_t, kCodeLengthCodes> clLengths{};
    std::array<std::uint16_t, kCodeLengthCodes> clCodes{};
    CodeLengthRuns runs;
    int litCount = 257;   // HLIT + 257
    int distCount = 1;    // HDIST + 1
    int clCount = 4;      // HCLEN + 4
    std::uint64_t headerBits = 0;
};

DynamicCodes dynamicCodes(std::array<std::uint32_t, kLitLenCodes> litFreq,
                          std::array<std::uint32_t, kDistCodes> distFreq) {
    DynamicCodes d;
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
    return d;
}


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

}  // namespace

// ---------------------------------------------------------------- encoder

// The tables' block: each part a multiple of 8 bytes, so each is aligned.
constexpr std::size_t kHeadBytes = kHashSlots * sizeof(std::int32_t);
constexpr std::size_t kPrevBytes = ZlibEncoder::kWindow * sizeof(std::uint16_t);
constexpr std::size_t kRecentBytes = kRecentSlots * sizeof(std::int32_t);
constexpr std::size_t kTableBytes = kHeadBytes + kPrevBytes + kRecentBytes + ZlibEncoder::kBlockSymbols * 4;

// Nothing is touched here: memory touched for the first time is dear, and
// an encoder may be made on one thread and used on another. head_ is
// cleared before the first search, recent_ before the first block that
// needs it; prev_ and symbols_ need no clearing, since a link is read only
// once written (a chain runs from head_ through positions inserted since
// head_ was cleared) and a symbol only once added.
ZlibEncoder::ZlibEncoder(std::size_t rowStride, std::size_t pixelBytes, DeflateEffort effort,
                         std::size_t expectedBytes)
    : stride_(rowStride),
      pixelBytes_(std::clamp<std::size_t>(pixelBytes, 1, kMaxPixelBytes)),
      effort_(effort),
      tables_(std::make_unique_for_overwrite<unsigned char[]>(kTableBytes)) {
    placeTables(tables_.get());
    reserve(std::min(expectedBytes, kChunkBytes));
    // CMF 0x78: deflate with a 32 KiB window; FLG 0x9C: no dictionary, the
    // default level, and the check bits that make the pair a multiple of 31.
    out_ = {0x78, 0x9C};
}

ZlibEncoder::ZlibEncoder(std::size_t rowStride, std::size_t pixelBytes, DeflateEffort effort,
                         std::span<unsigned char> storage)
    : stride_(rowStride), pixelBytes_(std::clamp<std::size_t>(pixelBytes, 1, kMaxPixelBytes)), effort_(effort) {
    placeTables(storage.data());
    // The buffer follows the tables, never to be grown for segments that fit.
    base_ = storage.data() + kTableBytes;
    capacity_ = storage.size() - kTableBytes;
}

std::size_t ZlibEncoder::storageFor(std::size_t bytes) { return kTableBytes + bytes + kPadding; }

// Places the tables in a 16-byte aligned block of kTableBytes (each part a
// multiple of 8 bytes, so each is aligned), and picks the nearby distances.
void ZlibEncoder::placeTables(unsigned char* block) {
    static_assert(sizeof(Symbol) == 4);
    // One byte back, one pixel back, then one and two rows up: the nearest
    // first, so that of equally long matches the cheapest to code wins.
    for (const std::size_t dist : {std::size_t{1}, pixelBytes_, stride_, 2 * stride_}) {
        if (dist > nearby_[nearbyCount_ == 0 ? 0 : nearbyCount_ - 1] && dist <= kWindow) {
            nearby_[nearbyCount_++] = dist;
        }
    }
    head_ = reinterpret_cast<std::int32_t*>(block);
    prev_ = reinterpret_cast<std::uint16_t*>(block + kHeadBytes);
    recent_ = reinterpret_cast<std::int32_t*>(block + kHeadBytes + kPrevBytes);
    symbols_ = reinterpret_cast<Symbol*>(block + kHeadBytes + kPrevBytes + kRecentBytes);
}

// Room for `bytes` more input after what the buffer holds, and the padding that
// word-wise comparisons read past the end.
void ZlibEncoder::reserve(std::size_t bytes) {
    const std::size_t needed = filled_ + bytes + kPadding;
    if (needed <= capacity_) return;
    const std::size_t most = kWindow + kChunkBytes + kPadding;
    const std::size_t size = std::max(needed, std::min(most, 2 * capacity_));  // a segment may need more
    auto grown = std::make_unique_for_overwrite<unsigned char[]>(size);
    if (filled_ > 0) std::memcpy(grown.get(), base_, filled_);
    buf_ = std::move(grown);
    base_ = buf_.get();
    capacity_ = size;
}

void ZlibEncoder::write(std::span<const unsigned char> bytes) {
    if (finished_) return;  // the stream is closed; nothing may follow its checksum
    while (!bytes.empty()) {
        const std::size_t n = std::min(history_ + kChunkBytes - filled_, bytes.size());
        reserve(n);
        std::memcpy(base_ + filled_, bytes.data(), n);
        adler_ = adler32Of(adler_, bytes.data(), n);
        filled_ += n;
        std::memset(base_ + filled_, 0, kPadding);
        bytes = bytes.subspan(n);
        if (filled_ - history_ == kChunkBytes) compressPending(false);
    }
}

std::span<unsigned char> ZlibEncoder::segmentSpace(std::size_t bytes) {
    filled_ = 0;
    history_ = 0;
    reserve(bytes);
    filled_ = bytes;
    return {base_, bytes};
}

void ZlibEncoder::reserveForSegments(std::size_t bytes, std::size_t segmentBytes) {
    filled_ = 0;
    history_ = 0;
    reserve(bytes);
    out_.reserve(segmentOutputBound(segmentBytes) + 16);  // and the room endBlock takes while it writes
}

// Every block but the last and the one the probe may end early covers 16
// Ki bytes at least (it ends when it has kBlockSymbols symbols, or 32 KiB of
// input), and costs at most its bytes stored: 5 bytes a 64 KiB piece and a
// byte of alignment. Then the empty stored block, 5 bytes and alignment.
std::size_t ZlibEncoder::segmentOutputBound(std::size_t bytes) {
    const std::size_t blocks = bytes / 16384 + 2;
    const std::size_t pieces = bytes / 65535 + blocks;
    return bytes + 5 * pieces + blocks + 8;
}

void ZlibEncoder::compressSegment(std::size_t historyBytes, bool last) {
    // Only the last kWindow bytes before the segment can be reached.
    const std::size_t unreachable = historyBytes - std::min(historyBytes, kWindow);
    if (unreachable > 0) {
        std::memmove(base_, base_ + unreachable, filled_ - unreachable);
        filled_ -= unreachable;
    }
    history_ = historyBytes - unreachable;
    blockStart_ = history_;
    std::memset(base_ + filled_, 0, kPadding);
    out_.clear();
    bitBuffer_ = 0;
    bitCount_ = 0;
    symbolCount_ = 0;
    litFreq_.fill(0);
    distFreq_.fill(0);
    matchedBytes_ = 0;
    // In one pass, the search mode carries over from the block before; here
    // that block is another thread's, so a segment after the first starts
    // with the full search but looks back early, after kProbeSymbols, and
    // ends its first block there if it has matched little even with the
    // window behind it: noise then leaves the dear search after a few KiB
    // instead of a whole block, and a drawing keeps its block whole. The
    // first segment starts as one pass does.
    nearbyOnly_ = false;
    probeAt_ = history_ > 0 ? kProbeSymbols : 0;
    adler_ = adler32Of(1, base_ + history_, filled_ - history_);
    rebuildHashOfHistory();

    parse(history_, filled_);
    if (last) {
        endBlock(true, filled_);
    } else {
        if (symbolCount_ > 0) endBlock(false, filled_);
        // An empty stored block: its 3-bit header, the byte boundary, LEN 0, NLEN 0xFFFF.
        bitCount_ += 3;
        alignToByte();
        out_.insert(out_.end(), {0x00, 0x00, 0xFF, 0xFF});
    }
    alignToByte();
    finished_ = true;
}

void ZlibEncoder::finish() {
    if (finished_) return;
    reserve(0);
    std::memset(base_ + filled_, 0, kPadding);
    compressPending(true);
    alignToByte();
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<unsigned char>(adler_ >> shift));
    finished_ = true;
}

// Compresses what has arrived since the last call. A chunk ends its block,
// so a block's own bytes are always still in the buffer when it is coded (a stored
// block needs them). The last 32 KiB stay as the window of the next chunk.
void ZlibEncoder::compressPending(bool last) {
    if (history_ == 0) std::fill_n(head_, kHashSlots, -1);  // the stream's first chunk
    parse(history_, filled_);
    if (last) {
        endBlock(true, filled_);
        return;
    }
    if (symbolCount_ > 0) endBlock(false, filled_);
    const std::size_t keep = std::min(filled_, kWindow);
    std::memmove(base_, base_ + (filled_ - keep), keep);
    history_ = keep;
    filled_ = keep;
    blockStart_ = keep;
    rebuildHashOfHistory();
}

void ZlibEncoder::rebuildHashOfHistory() {
    std::fill_n(head_, kHashSlots, -1);
    recentCleared_ = false;
    insertRange(0, history_, history_);
}

// The table of recent positions, made and cleared only when a block of
// noise needs it: drawings never do.
void ZlibEncoder::clearRecentOnce() {
    if (recentCleared_) return;
    std::fill_n(recent_, kRecentSlots, -1);
    recentCleared_ = true;
}

std::int32_t ZlibEncoder::linkBefore(std::size_t candidate) const {
    const std::uint16_t back = prev_[candidate & kWindowMask];
    return back == 0 ? -1 : static_cast<std::int32_t>(candidate - back);
}

// A position goes into its hash chain unless it is inside a run and not at
// its end: in "aaaaaaab" only the first "aaa" and the last (before the "b")
// are kept. The first serves matches that start where a run starts; the last
// lets a search slide a match so that the two runs end together. A run is of
// pixels: for RGB, the same three bytes over and over; so kept are the first
// and last pixel's worth of positions.
void ZlibEncoder::insert(std::size_t pos, std::size_t end) {
    if (pos + kMinMatch > end) return;
    const unsigned char* p = base_ + pos;
    const std::size_t back = pixelBytes_;
    if (pos >= back && pos + back + kMinMatch < end) {
        const std::uint32_t here = load32(p) & kFirstThreeBytes;
        if ((load32(p - back) & kFirstThreeBytes) == here && (load32(p + back) & kFirstThreeBytes) == here) return;
    }
    std::int32_t& first = head_[hashAt(p)];
    // The link as a distance, 0 for none: one beyond the window could only
    // lead out of it, which ends a chain just the same.
    const std::size_t link = first < 0 ? 0 : pos - static_cast<std::size_t>(first);
    prev_[pos & kWindowMask] = static_cast<std::uint16_t>(link <= ZlibEncoder::kWindow ? link : 0);
    first = static_cast<std::int32_t>(pos);
}

// Inserts the positions from..to-1, skipping some run positions at once
// where eight bytes in a row repeat those a pixel before: none of the first
// 6 - pixelBytes of them would be kept.
void ZlibEncoder::insertRange(std::size_t from, std::size_t to, std::size_t end) {
    const unsigned char* b = base_;
    const std::size_t back = pixelBytes_;
    const std::size_t skip = 6 - back;
    for (std::size_t p = from; p < to;) {
        if (p >= back && p + 8 < end && load64(b + p - back) == load64(b + p)) {
            p += skip;
            continue;
        }
        insert(p, end);
        ++p;
    }
}

// The longest match for `pos` longer than `atLeast`, or length 0. Tried in
// order of distance, so of equally long matches the nearest (the cheapest to
// code) wins: the nearby candidates, then the hash chain.
ZlibEncoder::Match ZlibEncoder::longestMatch(std::size_t pos, std::size_t end, std::size_t atLeast) const {
    const std::size_t limit = std::min(kMaxMatch, end - pos);
    if (limit < kMinMatch || atLeast >= limit) return {};
    const unsigned char* here = base_ + pos;
    const std::size_t enough = std::min<std::size_t>(static_cast<std::size_t>(effort_.niceLength), limit);
    Match best{atLeast, 0};

    // True once nothing longer can be found.
    auto consider = [&](std::size_t candidate) {
        const unsigned char* there = base_ + candidate;
        if (there[best.length] != here[best.length]) return false;
        const std::size_t length = commonLength(there, here, limit);
        const std::size_t dist = pos - candidate;
        if (length > best.length && (length > kMinMatch || dist <= kTooFar)) best = {length, dist};
        return best.length >= enough;
    };

    for (std::size_t i = 0; i < nearbyCount_; ++i) {
        const std::size_t dist = nearby_[i];
        if (dist > pos) break;
        if (consider(pos - dist)) return best;
    }

    int chain = effort_.maxChain;
    if (atLeast >= static_cast<std::size_t>(effort_.goodLength)) chain >>= 2;
    std::int32_t c = head_[hashAt(here)];

    // Here starts a run of `run` bytes v, then something else. Of the chain's
    // runs of v, only two kinds can give more than `run`: one that ends where
    // it is kept (slid back, so both runs end together) and one exactly as
    // long. Any other run of v matches `run` bytes at most, which the one
    // ending it (met first: it is later in the buffer) already gives, so it
    // is passed over without comparing its bytes.
    const std::size_t run = here[0] == here[1] && here[1] == here[2]
                                ? 1 + commonLength(here, here + 1, limit - 1)
                                : 0;
    if (run > 0 && run < limit) {
        const unsigned char v = here[0];
        // consider() for a candidate that is likely to start with the same
        // run: what follows the run is compared first, since that decides
        // whether it can win, and the run itself only if it can.
        auto considerAfterRun = [&](std::size_t candidate) {
            const unsigned char* there = base_ + candidate;
            if (there[best.length] != here[best.length]) return false;
            const std::size_t length = run + commonLength(there + run, here + run, limit - run);
            if (length <= best.length || commonLength(there, here, run) < run) return false;
            best = {length, pos - candidate};
            return best.length >= enough;
        };
        for (; c >= 0 && chain > 0; --chain) {
            const auto candidate = static_cast<std::size_t>(c);
            if (!withinWindow(pos, candidate)) break;
            const unsigned char* there = base_ + candidate;
            c = linkBefore(candidate);
            if (there[0] != v || there[1] != v || there[2] != v) continue;  // another string, same hash
            if (there[3] != v) {
                if (candidate + 3 < run) continue;
                const std::size_t slid = candidate + 3 - run;
                if (withinWindow(pos, slid) && considerAfterRun(slid)) break;
            } else if (there[run] != v && there[run - 1] == v && consider(candidate)) {
                break;
            }
        }
        return best.dist == 0 ? Match{} : best;
    }

    for (; c >= 0 && chain > 0; --chain) {
        const auto candidate = static_cast<std::size_t>(c);
        if (!withinWindow(pos, candidate)) break;
        if (consider(candidate)) break;
        c = linkBefore(candidate);
    }
    return best.dist == 0 ? Match{} : best;
}

// Greedy matching for noise-like blocks: the nearby candidates, no hash
// chains. One 3-byte comparison per candidate, without branches, turns most
// bytes away at once. So that a repeat at any other distance is still
// noticed (and, if such repeats come often, brings back the full search with
// the next block), a small table keeps the latest position of each hash of
// four bytes: small enough to stay in the processor's nearest cache, as the
// hash chains' heads would not.
void ZlibEncoder::parseNearby(std::size_t pos, std::size_t end) {
    clearRecentOnce();
    const unsigned char* b = base_;
    // Four nearby distances always, the last repeated, so that the test is
    // unrolled; a local copy stays in registers.
    std::array<std::size_t, 4> dists{};
    for (std::size_t i = 0; i < dists.size(); ++i) dists[i] = nearby_[std::min(i, nearbyCount_ - 1)];
    const std::size_t farthest = dists.back();
    while (pos < end) {
        const std::size_t limit = std::min(kMaxMatch, end - pos);
        std::size_t bestLength = 0;
        std::size_t bestDist = 0;
        const auto tryCandidate = [&](std::size_t candidate) {
            const std::size_t length = commonLength(b + candidate, b + pos, limit);
            if (length > bestLength) {
                bestLength = length;
                bestDist = pos - candidate;
            }
        };
        if (limit >= kMinMatch) {
            bool any = true;  // near the start, where not all distances reach: the slow way
            if (pos >= farthest) {
                const std::uint32_t key = load32(b + pos) & kFirstThreeBytes;
                unsigned hits = 0;
                for (const std::size_t dist : dists) hits |= (load32(b + pos - dist) & kFirstThreeBytes) == key;
                any = hits != 0;
            }
            if (any) {
                for (std::size_t i = 0; i < nearbyCount_ && nearby_[i] <= pos; ++i) tryCandidate(pos - nearby_[i]);
                if (bestLength == kMinMatch && bestDist > kTooFar) bestLength = 0;
            }
            // Every position goes into the table of recent positions, and
            // every kRepeatProbeStep-th looks there for a long repeat.
            std::int32_t& latest = recent_[recentSlot(b + pos)];
            if (pos % kRepeatProbeStep == 0 && latest >= 0 && withinWindow(pos, static_cast<std::size_t>(latest))) {
                const std::size_t candidate = static_cast<std::size_t>(latest);
                const std::size_t length = commonLength(b + candidate, b + pos, limit);
                if (length >= kLongRepeat && length > bestLength) {
                    bestLength = length;
                    bestDist = pos - candidate;
                }
            }
            latest = static_cast<std::int32_t>(pos);
        }
        if (bestLength >= kMinMatch) {
            addMatch(bestLength, bestDist);
            pos += bestLength;
        } else {
            addLiteral(b[pos]);
            ++pos;
        }
        // A block ends early once it has covered kNearbyBlockBytes: noise
        // never gets there, but a stretch that compresses well would, and
        // should not wait long for the full search to come back.
        if ((symbolCount_ == kBlockSymbols || pos - blockStart_ >= kNearbyBlockBytes) && !endsWithNoise(pos)) {
            parse(pos, end);
            return;
        }
    }
}

// Ends the full block at `pos`; true if it leaves the next one searching
// the nearby candidates only.
bool ZlibEncoder::endsWithNoise(std::size_t pos) {
    endBlock(false, pos);
    return nearbyOnly_;
}

// Asked after each symbol of a fully searched block: ends the block when it
// is full, or at probeAt_ symbols if it has matched poorly so far. True if
// the next block is to do without hash chains.
bool ZlibEncoder::fullBlockEnds(std::size_t pos) {
    if (symbolCount_ == probeAt_) {
        probeAt_ = 0;
        return matchedBytes_ * kPoorMatchShare < pos - blockStart_ && endsWithNoise(pos);
    }
    return symbolCount_ == kBlockSymbols && endsWithNoise(pos);
}

// zlib's lazy evaluation: a match found at one byte is kept only if the next
// byte does not start a longer one; then that byte goes out as a literal.
void ZlibEncoder::parse(std::size_t pos, std::size_t end) {
    if (nearbyOnly_) {
        parseNearby(pos, end);
        return;
    }
    Match waiting;         // the match found at pos - 1
    bool pending = false;  // base_[pos - 1] is neither sent nor covered yet
    const auto lazy = static_cast<std::size_t>(effort_.lazyLength);
    while (pos < end) {
        Match current;
        if (!pending || waiting.length < lazy) {
            current = longestMatch(pos, end, pending ? std::max(waiting.length, kMinMatch - 1) : kMinMatch - 1);
        }
        insert(pos, end);
        if (pending && waiting.length >= kMinMatch && current.length <= waiting.length) {
            addMatch(waiting.length, waiting.dist);
            const std::size_t after = pos - 1 + waiting.length;
            insertRange(pos + 1, after, end);
            pos = after;
            pending = false;
            if (fullBlockEnds(pos)) {
                parseNearby(pos, end);
                return;
            }
            continue;
        }
        if (pending) {
            addLiteral(base_[pos - 1]);
            // The match found at pos need not wait for the next block:
            // parseNearby looks for one there again.
            if (fullBlockEnds(pos)) {
                parseNearby(pos, end);
                return;
            }
        }
        waiting = current;
        pending = true;
        ++pos;
    }
    if (pending) addLiteral(base_[pos - 1]);
}

// A block can take one more symbol when these are called: parse ends it as
// soon as it is full, and a chunk's last literal finds it below full.
void ZlibEncoder::addLiteral(unsigned char byte) {
    symbols_[symbolCount_++] = {byte, 0};
    ++litFreq_[byte];
}

void ZlibEncoder::addMatch(std::size_t length, std::size_t dist) {
    symbols_[symbolCount_++] = {static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(dist)};
    ++litFreq_[static_cast<std::size_t>(lengthCode(length))];
    ++distFreq_[static_cast<std::size_t>(distCode(dist))];
    matchedBytes_ += length;
}

void ZlibEncoder::alignToByte() {
    while (bitCount_ > 0) {
        out_.push_back(static_cast<unsigned char>(bitBuffer_));
        bitBuffer_ >>= 8;
        bitCount_ = std::max(0, bitCount_ - 8);
    }
    bitBuffer_ = 0;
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

// Codes the symbols gathered since the last block, which stand for the bytes
// base_[blockStart_, rawEnd), in whichever form is smallest, and decides how
// the next block searches.
void ZlibEncoder::endBlock(bool last, std::size_t rawEnd) {
    litFreq_[kEndOfBlock] = 1;
    std::uint64_t extraBits = 0;
    for (int c = 257; c < kLitLenCodes; ++c) {
        extraBits += std::uint64_t{litFreq_[static_cast<std::size_t>(c)]} * static_cast<unsigned>(lengthExtraBits(c));
    }
    for (int c = 0; c < kDistCodes; ++c) {
        extraBits += std::uint64_t{distFreq_[static_cast<std::size_t>(c)]} * static_cast<unsigned>(distExtraBits(c));
    }
    const DynamicCodes dynamic = dynamicCodes(litFreq_, distFreq_);
    const FixedCodes& fixed = fixedCodes();
    std::uint64_t dynamicBits = 3 + dynamic.headerBits + extraBits;
    std::uint64_t fixedBits = 3 + extraBits;
    for (std::size_t s = 0; s < kLitLenCodes; ++s) {
        dynamicBits += std::uint64_t{litFreq_[s]} * dynamic.litLengths[s];
        fixedBits += std::uint64_t{litFreq_[s]} * fixed.litLengths[s];
    }
    for (std::size_t s = 0; s < kDistCodes; ++s) {
        dynamicBits += std::uint64_t{distFreq_[s]} * dynamic.distLengths[s];
        fixedBits += std::uint64_t{distFreq_[s]} * fixed.distLengths[s];
    }
    const std::size_t rawLength = rawEnd - blockStart_;
    const std::uint64_t pieces = std::max<std::uint64_t>(1, (rawLength + 65534) / 65535);
    const std::uint64_t storedBits = 8 * std::uint64_t{rawLength} + 40 * pieces + 7;

    if (storedBits < std::min(dynamicBits, fixedBits)) {
        writeStored(last, rawEnd);
    } else {
        const bool useFixed = fixedBits <= dynamicBits;
        // Room for the whole block: its size in bits, rounded up, and a word.
        const std::size_t start = out_.size();
        out_.resize(start + static_cast<std::size_t>(std::min(dynamicBits, fixedBits) / 8) + 16);
        BitWriter w{out_.data() + start, bitBuffer_, bitCount_};
        w.put(last ? 1 : 0, 1);
        w.put(useFixed ? 1 : 2, 2);
        if (!useFixed) {
            w.put(static_cast<std::uint32_t>(dynamic.litCount - 257), 5);
            w.put(static_cast<std::uint32_t>(dynamic.distCount - 1), 5);
            w.put(static_cast<std::uint32_t>(dynamic.clCount - 4), 4);
            for (int i = 0; i < dynamic.clCount; ++i) {
                w.put(dynamic.clLengths[kCodeLengthOrder[static_cast<std::size_t>(i)]], 3);
            }
            for (const CodeLengthRun& r : dynamic.runs) {
                w.put(dynamic.clCodes[r.symbol], dynamic.clLengths[r.symbol]);
                w.put(r.extra, codeLengthExtraBits(r.symbol));
            }
        }
        const std::uint8_t* litLengths = useFixed ? fixed.litLengths.data() : dynamic.litLengths.data();
        const std::uint16_t* litCodes = useFixed ? fixed.litCodes.data() : dynamic.litCodes.data();
        const std::uint8_t* distLengths = useFixed ? fixed.distLengths.data() : dynamic.distLengths.data();
        const std::uint16_t* distCodes = useFixed ? fixed.distCodes.data() : dynamic.distCodes.data();
        for (std::size_t i = 0; i < symbolCount_; ++i) {
            const Symbol s = symbols_[i];
            if (s.dist == 0) {
                w.put(litCodes[s.litLen], litLengths[s.litLen]);
                continue;
            }
            const int lc = lengthCode(s.litLen);
            w.put(litCodes[lc], litLengths[lc]);
            w.put(lengthExtraValue(s.litLen, lc), lengthExtraBits(lc));
            const int dc = distCode(s.dist);
            w.put(distCodes[dc], distLengths[dc]);
            w.put(distExtraValue(s.dist, dc), distExtraBits(dc));
        }
        w.put(litCodes[kEndOfBlock], litLengths[kEndOfBlock]);
        out_.resize(static_cast<std::size_t>(w.at - out_.data()));
        bitBuffer_ = w.bits;
        bitCount_ = w.count;
    }

    nearbyOnly_ = matchedBytes_ * kPoorMatchShare < rawLength;
    symbolCount_ = 0;
    litFreq_.fill(0);
    distFreq_.fill(0);
    matchedBytes_ = 0;
    blockStart_ = rawEnd;
}

// ------------------------------------------------------------ checksums

std::uint32_t adler32(std::uint32_t adler, std::span<const unsigned char> bytes) {
    return adler32Of(adler, bytes.data(), bytes.size());
}

// The Adler-32 of A then B, where B is n bytes: A's sums carried through B.
// B's own sums start from a = 1, so a = a_A + a_B - 1 and b, which adds a
// after every byte, gains n (a_A - 1) on top of b_A + b_B (all modulo 65521).
std::uint32_t adler32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t n) {
    constexpr std::uint64_t kBase = 65521;
    const std::uint64_t a1 = first & 0xFFFF;
    const std::uint64_t b1 = first >> 16;
    const std::uint64_t a2 = second & 0xFFFF;
    const std::uint64_t b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const std::uint64_t b = (b1 + b2 + (n % kBase) * ((a1 + kBase - 1) % kBase)) % kBase;
    return static_cast<std::uint32_t>(b << 16 | a);
}

// ------------------------------------------------------------ segments

std::size_t rowsPerSegment(const RowStream& stream) {
    const std::size_t stride = std::max<std::size_t>(stream.stride, 1);
    const std::size_t rows = std::max<std::size_t>(stream.rows, 1);
    // The fewest segments that keep each within the target (a row at least),
    // then their rows shared out evenly: no short segment left at the end.
    const std::size_t fit = std::max<std::size_t>(1, std::max<std::size_t>(stream.segmentBytes, 1) / stride);
    const std::size_t segments = (rows + fit - 1) / fit;
    return (rows + segments - 1) / segments;
}

std::size_t segmentCount(const RowStream& stream) {
    const std::size_t per = rowsPerSegment(stream);
    return std::max<std::size_t>(1, (stream.rows + per - 1) / per);
}

namespace {

// One segment between the member that compressed it and the writer: its
// compressed bytes are in the slot's part of a shared block.
struct Slot {
    std::size_t size = 0;
    std::uint32_t adler = 1;
    std::uint64_t length = 0;
    bool done = false;
};

// What the members of a run use: an encoder each and room for each slot's
// output, all allocated by the calling thread before any member starts
// (see ZlibEncoder::reserveForSegments) and only touched by the members.
// It is kept on the team for its next run of the same shape (the second
// trial of a small picture), and freed only once the threads are gone:
// unmapping memory while they run costs each of them an interrupt.
struct SegmentMemory {
    struct Shape {
        std::size_t stride, pixelBytes, perSegment, historyRows, members;
        int maxChain, goodLength, lazyLength, niceLength;
        bool operator==(const Shape&) const = default;
    };

    // One block holds every encoder's tables and buffer, then every slot:
    // one mapping, where allocating each on its own cost the caller ~0.2 ms
    // of system calls and page faults.
    explicit SegmentMemory(const Shape& s) : shape(s) {
        // Both factors are small: a window's rows and a segment's.
        const std::size_t segment = s.perSegment * s.stride;
        const std::size_t most = (s.historyRows + s.perSegment) * s.stride;
        const std::size_t storage = roundUp(ZlibEncoder::storageFor(most));
        slotBytes = roundUp(ZlibEncoder::segmentOutputBound(segment));
        block = std::make_unique_for_overwrite<unsigned char[]>(s.members * storage + 2 * s.members * slotBytes);
        slots = block.get() + s.members * storage;
        const DeflateEffort effort{s.maxChain, s.goodLength, s.lazyLength, s.niceLength};
        encoders.reserve(s.members);
        for (std::size_t m = 0; m < s.members; ++m) {
            const std::span<unsigned char> mine(block.get() + m * storage, storage);
            encoders.push_back(std::make_unique<ZlibEncoder>(s.stride, s.pixelBytes, effort, mine));
            encoders.back()->reserveForSegments(most, segment);
        }
    }

    static std::size_t roundUp(std::size_t bytes) { return (bytes + 15) / 16 * 16; }

    Shape shape;
    std::unique_ptr<unsigned char[]> block;
    std::vector<std::unique_ptr<ZlibEncoder>> encoders;  // one per member
    std::size_t slotBytes = 0;                           // room for one segment's output
    unsigned char* slots = nullptr;                      // every slot's room, two a member
};

SegmentMemory& memoryFor(WorkerTeam& team, const SegmentMemory::Shape& shape) {
    auto* kept = std::any_cast<std::shared_ptr<SegmentMemory>>(&team.kept());
    if (kept && *kept && (*kept)->shape == shape) return **kept;
    auto memory = std::make_shared<SegmentMemory>(shape);
    team.kept() = memory;  // the old one, if any, goes now: a different shape
    return *memory;
}

// The shared state of one compressRows call. Segment k lives in slot
// k % slots_.size() from being taken until it is written; a segment may be
// taken only while its slot is free, which is what bounds the memory. There
// are two slots a member, so that the others need not wait while the writer
// is busy compressing a segment of its own.
class SegmentRun {
public:
    SegmentRun(const RowStream& stream, const RowSource& source, SegmentMemory& memory)
        : stream_(stream),
          perSegment_(memory.shape.perSegment),
          segments_(segmentCount(stream)),
          historyRows_(memory.shape.historyRows),
          source_(source),
          encoders_(memory.encoders),
          slotBytes_(memory.slotBytes),
          slotBlock_(memory.slots),
          slots_(2 * memory.encoders.size()) {}

    std::size_t members() const { return encoders_.size(); }

    // Member 0's part: writes the segments out in order as they are done,
    // and compresses one itself whenever none is ready to write.
    bool write(const CompressedSink& sink) {
        static constexpr unsigned char kHeader[] = {0x78, 0x9C};  // as ZlibEncoder's
        if (!sink(kHeader)) {
            stopWith(nullptr);
            return false;
        }
        std::uint32_t adler = 1;
        std::unique_lock lock(mutex_);
        while (!stopped_ && written_ < segments_) {
            const std::size_t index = written_ % slots_.size();
            Slot& slot = slots_[index];
            if (slot.done) {
                adler = adler32Combine(adler, slot.adler, slot.length);
                const std::span<const unsigned char> bytes(slotBlock_ + index * slotBytes_, slot.size);
                lock.unlock();
                const bool ok = sink(bytes);
                lock.lock();
                // Only now may the slot be taken again.
                slot.done = false;
                ++written_;
                changed_.notify();
                if (!ok) stopped_ = true;
                continue;
            }
            if (!takeAndCompress(lock, *encoders_[0])) changed_.waitPast(lock, changed_.version());
        }
        if (stopped_) return false;
        lock.unlock();
        const unsigned char trailer[] = {static_cast<unsigned char>(adler >> 24), static_cast<unsigned char>(adler >> 16),
                                         static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
        return sink(trailer);
    }

    // Every other member's part: compresses segments while any are left.
    void compress(std::size_t member) {
        std::unique_lock lock(mutex_);
        while (!stopped_ && claimed_ < segments_) {
            if (!takeAndCompress(lock, *encoders_[member])) changed_.waitPast(lock, changed_.version());
        }
    }

    // Ends the run early: every member stops at its next look. Keeps the
    // first exception for the caller.
    void stopWith(std::exception_ptr error) {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        if (error && !error_) error_ = error;
        changed_.notify();
    }

    std::exception_ptr error() const { return error_; }

private:
    // Takes the next segment if its slot is free, and compresses it with
    // the lock released. False if there was none to take.
    bool takeAndCompress(std::unique_lock<std::mutex>& lock, ZlibEncoder& encoder) {
        if (claimed_ >= segments_ || claimed_ >= written_ + slots_.size()) return false;
        const std::size_t k = claimed_++;
        const std::size_t index = k % slots_.size();
        lock.unlock();
        const std::uint64_t length = compressSegment(k, encoder);
        // The slot is this member's until it is marked done.
        const std::vector<unsigned char>& out = encoder.output();
        if (out.size() > slotBytes_) throw std::logic_error("segment output past its bound");
        if (!out.empty()) std::memcpy(slotBlock_ + index * slotBytes_, out.data(), out.size());
        lock.lock();
        Slot& slot = slots_[index];
        slot.size = out.size();
        slot.adler = encoder.adler32();
        slot.length = length;
        slot.done = true;
        changed_.notify();
        return true;
    }

    // Prepares segment k, the rows before it that hold its window too, in
    // the encoder's buffer and compresses it there. Returns its length.
    std::uint64_t compressSegment(std::size_t k, ZlibEncoder& encoder) const {
        const std::size_t stride = stream_.stride;
        const std::size_t first = k * perSegment_;
        const std::size_t count = std::min(perSegment_, stream_.rows - first);
        const std::size_t before = std::min(first, historyRows_);
        source_(first - before, before + count, encoder.segmentSpace((before + count) * stride).data());
        encoder.compressSegment(before * stride, k + 1 == segments_);
        return std::uint64_t{count} * stride;
    }

    const RowStream& stream_;
    const std::size_t perSegment_;
    const std::size_t segments_;
    const std::size_t historyRows_;  // rows before a segment that hold its window
    const RowSource& source_;
    std::vector<std::unique_ptr<ZlibEncoder>>& encoders_;
    const std::size_t slotBytes_;
    unsigned char* const slotBlock_;
    std::mutex mutex_;
    ChangeSignal changed_;  // a segment done or written, or the run stopped
    std::vector<Slot> slots_;
    std::size_t claimed_ = 0;
    std::size_t written_ = 0;
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace

bool compressRows(const RowStream& stream, WorkerTeam& team, const RowSource& source, const CompressedSink& sink) {
    RowStream checked = stream;
    checked.stride = std::max<std::size_t>(stream.stride, 1);
    const std::size_t historyRows = (ZlibEncoder::kWindow + checked.stride - 1) / checked.stride;
    const SegmentMemory::Shape shape{checked.stride,
                                     checked.pixelBytes,
                                     rowsPerSegment(checked),
                                     std::min(historyRows, checked.rows),
                                     std::min(team.size(), segmentCount(checked)),
                                     checked.effort.maxChain,
                                     checked.effort.goodLength,
                                     checked.effort.lazyLength,
                                     checked.effort.niceLength};
    SegmentRun run(checked, source, memoryFor(team, shape));
    bool ok = false;
    team.run([&](std::size_t member) {
        if (member >= run.members()) return;  // more members than segments
        try {
            if (member == 0) {
                ok = run.write(sink);
            } else {
                run.compress(member);
            }
        } catch (...) {
            run.stopWith(std::current_exception());
        }
    });
    if (run.error()) std::rethrow_exception(run.error());
    return ok;
}

}  // namespace scn
