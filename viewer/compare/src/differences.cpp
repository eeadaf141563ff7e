// Where two pictures differ: the pixels beyond the tolerance, their box, and the pairs of lines that painted them.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "differences_p.h"

namespace scn::comparing {
namespace {

// Packs both lines into one map key, file in the high 32 bits: file 3 and reference 5 give 3 *
// 4294967296 + 5 = 12884901893. LineId must stay unsigned and within 32 bits, or the halves would
// mix.
std::uint64_t pairKey(LineId file, LineId reference) { return std::uint64_t{file} << 32 | reference; }

// A decoded PNG has no line record, so its vector is empty and must not be indexed.
LineId lineAt(const Picture& picture, std::size_t i) { return picture.lines.empty() ? kNoLine : picture.lines[i]; }

// All four edges are inclusive. The first pixel replaces the box outright, because the edges of an
// empty box must not take part in min and max.
void widen(PaintBox& box, std::int64_t x, std::int64_t y, bool first) {
    if (first) {
        box = {x, y, x, y};
        return;
    }
    box.left = std::min(box.left, x);
    box.right = std::max(box.right, x);
    box.top = std::min(box.top, y);
    box.bottom = std::max(box.bottom, y);
}

}  // namespace

Differences differencesOf(const Picture& reference, const Picture& file, int tolerance) {
    Differences found;
    if (reference.width != file.width || reference.height != file.height) {
        found.sizesDiffer = true;
        return found;
    }
    std::unordered_map<std::uint64_t, std::int64_t> pairs;
    const auto width = static_cast<std::size_t>(file.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(file.height); ++y) {
        const Color* ref = reference.pixels.data() + y * width;
        const Color* got = file.pixels.data() + y * width;
        // Most rows of two renderings of one drawing are the same bytes.
        if (std::memcmp(ref, got, width * sizeof(Color)) == 0) continue;
        for (std::size_t x = 0; x < width; ++x) {
            if (alike(ref[x], got[x], tolerance)) continue;
            // The count is still 0 at the first differing pixel, which is what starts the box, so
            // this has to come before the increment.
            widen(found.box, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), found.pixels == 0);
            ++found.pixels;
            ++pairs[pairKey(lineAt(file, y * width + x), lineAt(reference, y * width + x))];
        }
    }
    std::vector<LinePair> all;
    all.reserve(pairs.size());
    for (const auto& [key, pixels] : pairs)
        all.push_back({static_cast<LineId>(key >> 32), static_cast<LineId>(key & 0xFFFFFFFF), pixels});
    // The hash map yields its pairs in no fixed order. Sorting before the cut makes the kept pairs
    // the same on each run, and as keys are unique no two compare equal.
    std::sort(all.begin(), all.end(), [](const LinePair& a, const LinePair& b) {
        return a.file != b.file ? a.file < b.file : a.reference < b.reference;
    });
    // With 53 pairs the first 50 by line stay and morePairs is 3; found.pixels still covers them
    // all.
    if (all.size() > kShownPairs) {
        found.morePairs = static_cast<std::int64_t>(all.size() - kShownPairs);
        all.resize(kShownPairs);
    }
    found.pairs = std::move(all);
    return found;
}

}  // namespace scn::comparing
