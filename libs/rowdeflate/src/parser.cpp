// The parse: a sample choosing the search, lazy matching over the full one, greedy nearby matching over noise.
#include <algorithm>
#include <cstddef>

#include "nearby_scan_p.h"

namespace rowdeflate {
namespace {

using Match = ZlibEncoder::Match;

// A block whose matches cover less than 1/kPoorMatchShare of its bytes is
// taken for noise: the next one does without hash chains.
constexpr std::size_t kPoorMatchShare = 8;
constexpr std::size_t kNearbyBlockBytes = 32768;
// Symbols into a segment's first block after which it may end early (see
// beginSearch).
constexpr std::size_t kProbeSymbols = 2048;
// Bytes at the start of a segment looked at to choose how it starts.
constexpr std::size_t kSampleBytes = 4096;

}  // namespace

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

}  // namespace rowdeflate
