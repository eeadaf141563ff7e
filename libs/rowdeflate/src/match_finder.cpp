// The match search: nearby candidates first, then the hash chain, passing over runs that cannot win.
#include <array>
#include <span>

#include "match_finder_p.h"

namespace rowdeflate {
namespace {

using Match = ZlibEncoder::Match;

// One search for the longest match at `pos`, its candidates tried in order
// of distance, so that of equally long matches the nearest (the cheapest to
// code) wins.
class Search {
public:
    Search(const unsigned char* base, const std::uint16_t* prev, std::size_t pos, std::size_t limit, std::size_t enough,
           std::size_t atLeast)
        : base_(base), prev_(prev), pos_(pos), here_(base + pos), limit_(limit), enough_(enough), best_{atLeast, 0} {}

    const Match& best() const { return best_; }

    // The byte and pixel before, the rows above. True once nothing longer can be found.
    bool tryNearby(std::span<const std::size_t> nearby) {
        for (const std::size_t dist : nearby) {
            if (dist > pos_) break;
            if (consider(pos_ - dist)) return true;
        }
        return false;
    }

    // Every candidate of the chain from `c`, up to `chain` of them.
    void walkChain(std::int32_t c, int chain) {
        for (; c >= 0 && chain > 0; --chain) {
            const auto candidate = static_cast<std::size_t>(c);
            if (!withinWindow(pos_, candidate)) break;
            if (consider(candidate)) break;
            c = linkBefore(candidate);
        }
    }

    // Here starts a run of `run` bytes v, then something else. Of the chain's
    // runs of v, only two kinds can give more than `run`: one that ends where
    // it is kept (slid back, so both runs end together) and one exactly as
    // long. Any other run of v matches `run` bytes at most, which the one
    // ending it (met first: it is later in the buffer) already gives, so it
    // is passed over without comparing its bytes.
    void walkChainOfRun(std::int32_t c, int chain, std::size_t run) {
        const unsigned char v = here_[0];
        for (; c >= 0 && chain > 0; --chain) {
            const auto candidate = static_cast<std::size_t>(c);
            if (!withinWindow(pos_, candidate)) break;
            const unsigned char* there = base_ + candidate;
            c = linkBefore(candidate);
            if (there[0] != v || there[1] != v || there[2] != v) continue;  // another string, same hash
            if (there[3] != v) {
                if (candidate + 3 < run) continue;
                const std::size_t slid = candidate + 3 - run;
                if (withinWindow(pos_, slid) && considerAfterRun(slid, run)) break;
            } else if (there[run] != v && there[run - 1] == v && consider(candidate)) {
                break;
            }
        }
    }

private:
    // Keeps the match at `candidate` if it is longer. True once nothing
    // longer can be found.
    bool consider(std::size_t candidate) {
        const unsigned char* there = base_ + candidate;
        if (there[best_.length] != here_[best_.length]) return false;
        const std::size_t length = commonLength(there, here_, limit_);
        const std::size_t dist = pos_ - candidate;
        if (length > best_.length && (length > kMinMatch || dist <= kTooFar)) best_ = {length, dist};
        return best_.length >= enough_;
    }

    // consider() for a candidate that is likely to start with the same run:
    // what follows the run is compared first, since that decides whether it
    // can win, and the run itself only if it can.
    bool considerAfterRun(std::size_t candidate, std::size_t run) {
        const unsigned char* there = base_ + candidate;
        if (there[best_.length] != here_[best_.length]) return false;
        const std::size_t length = run + commonLength(there + run, here_ + run, limit_ - run);
        if (length <= best_.length || commonLength(there, here_, run) < run) return false;
        best_ = {length, pos_ - candidate};
        return best_.length >= enough_;
    }

    std::int32_t linkBefore(std::size_t candidate) const {
        const std::uint16_t back = prev_[candidate & kWindowMask];
        return back == 0 ? -1 : static_cast<std::int32_t>(candidate - back);
    }

    const unsigned char* const base_;
    const std::uint16_t* const prev_;
    const std::size_t pos_;
    const unsigned char* const here_;
    const std::size_t limit_;   // the longest match the data allows
    const std::size_t enough_;  // a match this long ends the search
    Match best_;
};

// The length of the run of one byte that starts at `p`, 0 if under 3 bytes.
std::size_t runAt(const unsigned char* p, std::size_t limit) {
    return p[0] == p[1] && p[1] == p[2] ? 1 + commonLength(p, p + 1, limit - 1) : 0;
}

}  // namespace

// The chains of the segment's window, made the first time its search needs
// them: a segment that is noise from its start never walks a chain.
void ZlibEncoder::buildChainsOnce() {
    if (chainsBuilt_) return;
    std::fill_n(head_, kHashSlots, -1);
    insertRange(0, history_, history_);
    chainsBuilt_ = true;
}

// The table of recent positions, made and cleared only when a block of
// noise needs it: drawings never do.
void ZlibEncoder::clearRecentOnce() {
    if (recentCleared_) return;
    std::fill_n(recent_, kRecentSlots, -1);
    recentCleared_ = true;
}

// Inserts the positions from..to-1, passing over a run at once: where the
// bytes from p on repeat those a pixel before, for `same` bytes, insert()
// would keep none of the positions p..p + same - 3 - pixelBytes (each has
// its three bytes a pixel before and after it equal to its own), so they
// are not looked at one by one. Eight bytes are checked first, so that a
// position outside a run costs one comparison more, as before.
void ZlibEncoder::insertRange(std::size_t from, std::size_t to, std::size_t end) {
    const unsigned char* b = base_;
    const std::size_t back = pixelBytes_;
    for (std::size_t p = from; p < to;) {
        if (p >= back && p + 8 < end && load64(b + p - back) == load64(b + p)) {
            // Reads no further than the match search does: kPadding past `end`.
            const std::size_t same = repeatLength(b + p - back, b + p, end - p - 1);
            p += same - 2 - back;
            continue;
        }
        insert(p, end);
        ++p;
    }
}

// The longest match for `pos` longer than `atLeast`, or length 0: the
// nearby candidates, then the hash chain.
ZlibEncoder::Match ZlibEncoder::longestMatch(std::size_t pos, std::size_t end, std::size_t atLeast) const {
    const std::size_t limit = std::min(kMaxMatch, end - pos);
    if (limit < kMinMatch || atLeast >= limit) return {};
    const std::size_t enough = std::min<std::size_t>(static_cast<std::size_t>(effort_.niceLength), limit);
    Search search(base_, prev_, pos, limit, enough, atLeast);
    if (search.tryNearby({nearby_.data(), nearbyCount_})) return search.best();

    int chain = effort_.maxChain;
    if (atLeast >= static_cast<std::size_t>(effort_.goodLength)) chain >>= 2;
    const std::int32_t first = head_[hashAt(base_ + pos)];
    const std::size_t run = runAt(base_ + pos, limit);
    if (run > 0 && run < limit) {
        search.walkChainOfRun(first, chain, run);
    } else {
        search.walkChain(first, chain);
    }
    const Match& best = search.best();
    return best.dist == 0 ? Match{} : best;
}

}  // namespace rowdeflate
