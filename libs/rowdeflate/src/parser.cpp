// The parse: zlib's lazy evaluation over the full search, greedy nearby matching over noise, and when a block ends.
#include <array>
#include <span>

#include "match_finder_p.h"

namespace scn {
namespace {

using Match = ZlibEncoder::Match;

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
// beginSearch).
constexpr std::size_t kProbeSymbols = 2048;

// The nearby distances, four always, the last repeated, so that the test
// for any match among them is unrolled; a local copy stays in registers.
using FourDistances = std::array<std::size_t, 4>;

// The longest match at one of the nearby distances, length 0 for none. One
// 3-byte comparison per candidate, without branches, turns most positions
// away at once.
Match nearbyMatch(const unsigned char* b, std::size_t pos, std::size_t limit, const FourDistances& dists,
                  std::span<const std::size_t> nearby) {
    Match best;
    if (pos >= dists.back()) {
        const std::uint32_t key = load32(b + pos) & kFirstThreeBytes;
        unsigned hits = 0;
        for (const std::size_t dist : dists) hits |= (load32(b + pos - dist) & kFirstThreeBytes) == key;
        if (hits == 0) return best;
    }  // else near the start, where not all distances reach: the slow way
    for (std::size_t i = 0; i < nearby.size() && nearby[i] <= pos; ++i) {
        const std::size_t candidate = pos - nearby[i];
        const std::size_t length = commonLength(b + candidate, b + pos, limit);
        if (length > best.length) best = {length, pos - candidate};
    }
    if (best.length == kMinMatch && best.dist > kTooFar) best.length = 0;
    return best;
}

// Every position goes into the table of recent positions, and every
// kRepeatProbeStep-th looks there for a long repeat, better than `best`.
Match withRecentRepeat(std::int32_t* recent, const unsigned char* b, std::size_t pos, std::size_t limit,
                       Match best) {
    std::int32_t& latest = recent[recentSlot(b + pos)];
    if (pos % kRepeatProbeStep == 0 && latest >= 0 && withinWindow(pos, static_cast<std::size_t>(latest))) {
        const auto candidate = static_cast<std::size_t>(latest);
        const std::size_t length = commonLength(b + candidate, b + pos, limit);
        if (length >= kLongRepeat && length > best.length) best = {length, pos - candidate};
    }
    latest = static_cast<std::int32_t>(pos);
    return best;
}

}  // namespace

// A stream compressed in one piece would carry the search mode over from
// the block before; a segment's block before is another thread's. So a
// segment after the first starts with the full search but looks back early,
// after kProbeSymbols, and ends its first block there if it has matched
// little even with the window behind it: noise then leaves the dear search
// after a few KiB instead of a whole block, and a drawing keeps its block
// whole. The first segment just starts with the full search.
void ZlibEncoder::beginSearch(bool windowPrimed) {
    nearbyOnly_ = false;
    probeAt_ = windowPrimed ? kProbeSymbols : 0;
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

// Greedy matching for noise-like blocks: the nearby candidates, no hash
// chains. So that a repeat at any other distance is still noticed (and, if
// such repeats come often, brings back the full search with the next
// block), a small table keeps the latest position of each hash of four
// bytes: small enough to stay in the processor's nearest cache, as the hash
// chains' heads would not.
void ZlibEncoder::parseNearby(std::size_t pos, std::size_t end) {
    clearRecentOnce();
    const unsigned char* b = base_;
    FourDistances dists{};
    for (std::size_t i = 0; i < dists.size(); ++i) dists[i] = nearby_[std::min(i, nearbyCount_ - 1)];
    const std::span<const std::size_t> nearby(nearby_.data(), nearbyCount_);
    while (pos < end) {
        const std::size_t limit = std::min(kMaxMatch, end - pos);
        Match best;
        if (limit >= kMinMatch) best = withRecentRepeat(recent_, b, pos, limit, nearbyMatch(b, pos, limit, dists, nearby));
        if (best.length >= kMinMatch) {
            addMatch(best.length, best.dist);
            pos += best.length;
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

// Called once a block is written, for the bytes from `rawEnd` on: the next
// block does without hash chains if this one matched poorly.
void ZlibEncoder::startNextBlock(std::size_t rawEnd) {
    nearbyOnly_ = matchedBytes_ * kPoorMatchShare < rawEnd - blockStart_;
    clearSymbols(rawEnd);
}

void ZlibEncoder::clearSymbols(std::size_t rawStart) {
    symbolCount_ = 0;
    litFreq_.fill(0);
    distFreq_.fill(0);
    matchedBytes_ = 0;
    blockStart_ = rawStart;
}

// A block can take one more symbol when these are called: parse ends it as
// soon as it is full, and a segment's last literal finds it below full.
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

}  // namespace scn
