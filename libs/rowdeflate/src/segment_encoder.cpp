// One segment's life on its encoder: its room, its window, its search, its end on a byte boundary.
#include <stdexcept>

#include "match_finder_p.h"

namespace rowdeflate {
namespace {

// The tables' block: each part a multiple of 8 bytes, so each is aligned.
constexpr std::size_t kHeadBytes = kHashSlots * sizeof(std::int32_t);
constexpr std::size_t kPrevBytes = ZlibEncoder::kWindow * sizeof(std::uint16_t);
constexpr std::size_t kRecentBytes = kRecentSlots * sizeof(std::int32_t);
constexpr std::size_t kTableBytes = kHeadBytes + kPrevBytes + kRecentBytes + ZlibEncoder::kBlockSymbols * 4;

}  // namespace

// head_ is cleared before the first search, recent_ before the first block
// that needs it; prev_ and symbols_ need no clearing, since a link is read
// only once written (a chain runs from head_ through positions inserted
// since head_ was cleared) and a symbol only once added.
ZlibEncoder::ZlibEncoder(std::size_t rowStride, std::size_t pixelBytes, DeflateEffort effort,
                         std::span<unsigned char> storage)
    : stride_(rowStride), pixelBytes_(std::clamp<std::size_t>(pixelBytes, 1, kMaxPixelBytes)), effort_(effort) {
    placeTables(storage.data());
    // The buffer follows the tables.
    base_ = storage.data() + kTableBytes;
    capacity_ = storage.size() - kTableBytes;
}

std::size_t ZlibEncoder::storageFor(std::size_t bytes) { return kTableBytes + bytes + kPadding; }

// Places the tables in a 16-byte aligned block of kTableBytes, and picks
// the nearby distances.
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

std::span<unsigned char> ZlibEncoder::segmentSpace(std::size_t bytes, std::size_t kept) {
    if (bytes + kPadding > capacity_) throw std::length_error("segment larger than its encoder's storage");
    if (kept > filled_ || kept > bytes) throw std::logic_error("kept more than the encoder holds");
    if (kept > 0) std::memmove(base_, base_ + filled_ - kept, kept);
    history_ = 0;
    filled_ = bytes;
    return {base_, bytes};
}

void ZlibEncoder::reserveOutputFor(std::size_t segmentBytes) {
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

// Past its budget, the segment's output is of no use: the parse is left
// from the block that went past it, by the one exception endBlock throws.
bool ZlibEncoder::compressSegment(std::size_t historyBytes, bool last, std::size_t budget) {
    keepReachableHistory(historyBytes);
    startSegment();
    budget_ = budget;
    try {
        parse(history_, filled_);
        endSegment(last);
    } catch (const OverBudget&) {
        return false;
    }
    return true;
}

// Only the last kWindow bytes before the segment can be reached.
void ZlibEncoder::keepReachableHistory(std::size_t historyBytes) {
    const std::size_t unreachable = historyBytes - std::min(historyBytes, kWindow);
    if (unreachable > 0) {
        std::memmove(base_, base_ + unreachable, filled_ - unreachable);
        filled_ -= unreachable;
    }
    history_ = historyBytes - unreachable;
}

// The output, the block and the search begin afresh; the tables hold
// nothing of the segment before.
void ZlibEncoder::startSegment() {
    std::memset(base_ + filled_, 0, kPadding);
    out_.clear();
    bitBuffer_ = 0;
    bitCount_ = 0;
    clearSymbols(history_);
    chainsBuilt_ = false;
    recentCleared_ = false;
    adler_ = rowdeflate::adler32(1, {base_ + history_, filled_ - history_});
    beginSearch(history_ > 0);
}

// The stream's final block, or the block so far and a sync flush.
void ZlibEncoder::endSegment(bool last) {
    if (last) {
        endBlock(true, filled_);
    } else {
        if (symbolCount_ > 0) endBlock(false, filled_);
        writeSyncFlush();
    }
    alignToByte();
}

}  // namespace rowdeflate
