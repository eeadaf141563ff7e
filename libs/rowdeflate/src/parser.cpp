// The parse: a sample choosing the search, lazy matching over the full one, greedy nearby matching over noise.
#include <algorithm>
#include <array>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Bytes at the start of a segment looked at to choose how it starts.
constexpr std::size_t kSampleBytes = 4096;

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

// Bit i set where a[i] == c[i], for i below 32.
std::uint32_t sameBytes32(const unsigned char* a, const unsigned char* c) {
#if defined(__SSE2__)
    const auto half = [](const unsigned char* x, const unsigned char* y) {
        const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(y)));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(same));
    };
    return half(a, c) | half(a + 16, c + 16) << 16;
#else
    std::uint32_t same = 0;
    for (unsigned i = 0; i < 32; ++i) same |= std::uint32_t{a[i] == c[i]} << i;
    return same;
#endif
}

// Every kRepeatProbeStep-th position looks in the table of recent positions
// for a long repeat, better than `best`. Inlined in both callers, as is
// NearbyScan::at: left to itself the compiler calls them, at every position.
[[gnu::always_inline]] inline Match recentRepeat(const std::int32_t* recent, const unsigned char* b, std::size_t pos,
                                                 std::size_t limit, Match best) {
    const std::int32_t latest = recent[recentSlot(b + pos)];
    if (pos % kRepeatProbeStep == 0 && latest >= 0 && withinWindow(pos, static_cast<std::size_t>(latest))) {
        const auto candidate = static_cast<std::size_t>(latest);
        const std::size_t length = commonLength(b + candidate, b + pos, limit);
        if (length >= kLongRepeat && length > best.length) best = {length, pos - candidate};
    }
    return best;
}

// recentRepeat(), and every position goes into the table.
Match withRecentRepeat(std::int32_t* recent, const unsigned char* b, std::size_t pos, std::size_t limit,
                       Match best) {
    best = recentRepeat(recent, b, pos, limit, best);
    recent[recentSlot(b + pos)] = static_cast<std::int32_t>(pos);
    return best;
}

}  // namespace

// nearbyMatch() for every position of a noise-like stretch. Most positions
// there have no 3-byte match at any nearby distance, and which do is found
// for kMaskSpan positions at once, 32 bytes compared in a few instructions;
// only those go through nearbyMatch(). The same matches, for a fraction of
// the work.
class NearbyScan {
public:
    static constexpr std::size_t kMaskSpan = 30;  // of 32 bytes compared, 3 a position

    NearbyScan(const unsigned char* base, const std::array<std::size_t, 4>& nearby, std::size_t count)
        : b_(base), nearby_(nearby.data(), count) {
        for (std::size_t i = 0; i < dists_.size(); ++i) dists_[i] = nearby[std::min(i, count - 1)];
    }

    // How many positions from `pos` on are known to have no 3-byte match at
    // any nearby distance: 0 where that is not looked at in stretches.
    std::size_t quietFrom(std::size_t pos, std::size_t end) {
        if (pos < dists_.back() || pos + 32 > end) return 0;
        if (pos >= maskEnd_ || pos < maskAt_) refill(pos);
        const std::uint32_t ahead = hits_ >> (pos - maskAt_);
        const std::size_t left = maskEnd_ - pos;
        return ahead == 0 ? left : std::min<std::size_t>(left, static_cast<std::size_t>(std::countr_zero(ahead)));
    }

    // At `pos`, with `limit` (at least kMinMatch) bytes to match and the
    // data ending at `end`.
    [[gnu::always_inline]] Match at(std::size_t pos, std::size_t limit, std::size_t end) {
        if (pos < dists_.back() || pos + 32 > end) return nearbyMatch(b_, pos, limit, dists_, nearby_);
        if (pos >= maskEnd_ || pos < maskAt_) refill(pos);
        if ((hits_ >> (pos - maskAt_) & 1) == 0) return {};
        return nearbyMatch(b_, pos, limit, dists_, nearby_);
    }

private:
    // Bit i of hits_: the three bytes at pos + i equal those at one of the
    // distances back.
    void refill(std::size_t pos) {
        std::uint32_t any = 0;
        for (const std::size_t dist : dists_) {
            const std::uint32_t same = sameBytes32(b_ + pos, b_ + pos - dist);
            any |= same & same >> 1 & same >> 2;
        }
        hits_ = any;
        maskAt_ = pos;
        maskEnd_ = pos + kMaskSpan;
    }

    const unsigned char* const b_;
    const std::span<const std::size_t> nearby_;
    FourDistances dists_{};
    std::size_t maskAt_ = 0;   // hits_ holds positions [maskAt_, maskEnd_): none at first
    std::size_t maskEnd_ = 0;
    std::uint32_t hits_ = 0;
};

// A stream compressed in one piece would carry the search mode over from
// the block before; a segment's block before is another thread's. So a
// segment first looks at a sample of its own bytes (startsInNoise): if
// little of it matches, noise is taken to go on, and the segment starts
// without hash chains (they are made only if a later block brings the full
// search back). Otherwise a segment after the first starts with the full
// search but looks back early, after kProbeSymbols, and ends its first block
// there if it has matched little even with the window behind it: noise the
// sample missed then leaves the dear search after a few KiB instead of a
// whole block, and a drawing keeps its block whole. The first segment just
// starts with the full search.
void ZlibEncoder::beginSearch(bool windowPrimed) {
    nearbyOnly_ = startsInNoise();
    probeAt_ = windowPrimed && !nearbyOnly_ ? kProbeSymbols : 0;
    if (!nearbyOnly_) buildChainsOnce();
}

// A drawing's rows are mostly copies of the ones above, and the nearby
// candidates alone decide it, in a few matches. Where they match little,
// the window's positions go into the table of recent positions, and the
// sample is looked at again with that table too, as parseNearby would: so a
// segment whose repeats are further back (rows filtered alike a window
// apart, say) still gets the full search, and noise finds what repeats the
// window holds.
bool ZlibEncoder::startsInNoise() {
    if (!sampleMatchesPoorly(false)) return false;
    recordWindowAsRecent();
    return sampleMatchesPoorly(true);
}

void ZlibEncoder::recordWindowAsRecent() {
    clearRecentOnce();
    for (std::size_t p = 0; p + 4 <= history_; ++p) recent_[recentSlot(base_ + p)] = static_cast<std::int32_t>(p);
}

// Greedy matching, as parseNearby does it, over the first kSampleBytes of
// the segment, without keeping anything: true if its matches cover less
// than 1/kPoorMatchShare of them. With `repeats`, the table of recent
// positions is looked in as well (and left as it is).
bool ZlibEncoder::sampleMatchesPoorly(bool repeats) const {
    const unsigned char* b = base_;
    const std::size_t end = filled_;
    const std::size_t stop = std::min(end, history_ + kSampleBytes);
    const std::size_t enough = (stop - history_) / kPoorMatchShare + 1;
    NearbyScan scan(b, nearby_, nearbyCount_);
    std::size_t matched = 0;
    for (std::size_t pos = history_; pos < stop && matched < enough;) {
        const std::size_t limit = std::min(kMaxMatch, end - pos);
        Match best;
        if (limit >= kMinMatch) best = scan.at(pos, limit, end);
        if (repeats && limit >= kMinMatch) best = recentRepeat(recent_, b, pos, limit, best);
        if (best.length >= kMinMatch) {
            matched += best.length;
            pos += best.length;
        } else {
            ++pos;
        }
    }
    return matched * kPoorMatchShare < stop - history_;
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
    NearbyScan scan(b, nearby_, nearbyCount_);
    while (pos < end) {
        pos = addQuietLiterals(scan, pos, end);
        const std::size_t limit = std::min(kMaxMatch, end - pos);
        Match best;
        if (limit >= kMinMatch) best = withRecentRepeat(recent_, b, pos, limit, scan.at(pos, limit, end));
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
            buildChainsOnce();
            parse(pos, end);
            return;
        }
    }
}

// Most positions of noise are literals: none of the nearby candidates
// matches (which NearbyScan knows for a stretch of them at once) and the
// table of recent positions has no long repeat. Those are sent here, in a
// loop that does no more, up to where the block could end; returns the
// first position it leaves to parseNearby's own steps.
std::size_t ZlibEncoder::addQuietLiterals(NearbyScan& scan, std::size_t pos, std::size_t end) {
    const std::size_t room = std::min(kBlockSymbols - 1 - symbolCount_, blockStart_ + kNearbyBlockBytes - 1 - pos);
    const std::size_t stop = pos + std::min(room, scan.quietFrom(pos, end));
    const unsigned char* b = base_;
    for (; pos < stop; ++pos) {
        if (recentRepeat(recent_, b, pos, std::min(kMaxMatch, end - pos), {}).length != 0) break;
        recent_[recentSlot(b + pos)] = static_cast<std::int32_t>(pos);
        addLiteral(b[pos]);
    }
    return pos;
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
