// Dashed lines: the line styles' patterns, the thin line's pixels they pick, and the wide pen's runs united row by row.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "raster/raster.h"

#include "line_p.h"
#include "line_steps_p.h"
#include "row_spans_p.h"
#include "scratch_p.h"

namespace scn {
namespace raster_detail {
namespace {

using std::int64_t;

// Step k of a segment is drawn when bit 15 - k % 16 of the pattern is set:
// the pattern is read from its top bit down, as it is written.
bool dashOn(std::uint16_t dash, int64_t k) { return (dash >> (15 - k % 16)) & 1U; }

void drawThinDashed(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (canvas.contains(x1, y1) && canvas.contains(x2, y2)) {
        drawDashedWithin(canvas, x1, y1, x2, y2, pen.dash, pen.color);
        return;
    }
    const OrderedLine line = ordered(x1, y1, x2, y2);
    forSteps(line, stepsNearCanvas(line, canvas.width(), canvas.height(), 0), [&](int64_t k, int64_t x, int64_t y) {
        if (dashOn(pen.dash, k)) canvas.set(x, y, pen.color);
    });
}

}  // namespace

// With both ends on the canvas the steps walk the pixels unclipped
// (walkWithin), each written whatever its bit, which chooses between the
// pixel and a sink: a branch on a user's pattern of random bits was
// mispredicted step after step. The steps come in order from 0, so the
// pattern is turned a bit a step, its top bit step k's, instead of shifted
// by k % 16 each step. The pen's fields come as copies: a pixel written
// could be the pen's own colour, for all the compiler knows.
void drawDashedWithin(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::uint16_t dash, Color color) {
    Color sink;
    walkWithin(canvas, x1, y1, x2, y2, [&](int64_t, Color* pixel) {
        *((dash & 0x8000U) ? pixel : &sink) = color;
        dash = std::rotl(dash, 1);
    });
}

namespace {

// A run of drawn steps k1..k2 and its first and last centre pixels.
struct Run {
    int64_t k1, k2;
    int64_t x1, y1, x2, y2;
};

// The whole runs whose capsules can reach the canvas, in step order. A point
// of the segment between a run's first and last centre pixel lies within
// 1.6 pixels of one of the run's centre pixels (each is within half a pixel
// of the ideal line, across its major axis), so a capsule that reaches the
// canvas has a centre pixel within w/2 + 2 of it on both axes. A pattern
// other than solid has a clear bit, so a run holds at most 15 steps: walking
// 15 steps past those near the canvas finds every such run whole.
void runsNearCanvas(const Canvas& canvas, const OrderedLine& line, const Pen& pen, std::vector<Run>& runs) {
    const Span near = stepsNearCanvas(line, canvas.width(), canvas.height(), pen.width / 2 + 2);
    if (near.empty()) return;
    bool inRun = false;
    forSteps(line, {std::max<int64_t>(0, near.lo - 15), std::min(line.da, near.hi + 15)},
             [&](int64_t k, int64_t x, int64_t y) {
                 const bool on = dashOn(pen.dash, k);
                 if (on && inRun) runs.back() = {runs.back().k1, k, runs.back().x1, runs.back().y1, x, y};
                 else if (on) runs.push_back({k, k, x, y, x, y});
                 inRun = on;
             });
    std::erase_if(runs, [&](const Run& r) { return r.k2 < near.lo || r.k1 > near.hi; });
}

// The union of spans of one canvas row, painted without painting a pixel
// twice: where each span begins and ends is counted over the stretch of the
// row the spans cover, and the pixels where the count is above zero are
// painted. Linear in the spans and that stretch, never in their overlaps.
class RowUnion {
public:
    RowUnion(int64_t width, std::vector<WordSpan<int64_t>>& spans, std::vector<std::int32_t>& starts)
        : width_(width), spans_(spans), starts_(starts) {}

    // Cut to the canvas's columns, which bounds the stretch counted (the
    // canvas still clips what is painted, as everywhere).
    void add(WordSpan<int64_t> s) {
        s = {std::max<int64_t>(s.lo, 0), std::min(s.hi, width_ - 1)};
        if (s.empty()) return;
        spans_.push_back(s);
        lo_ = std::min(lo_, s.lo);
        hi_ = std::max(hi_, s.hi);
    }

    void paint(Canvas& canvas, int64_t y, Color color) {
        if (spans_.empty()) return;
        starts_.assign(static_cast<std::size_t>(hi_ - lo_ + 2), 0);
        for (const auto& s : spans_) {
            ++starts_[static_cast<std::size_t>(s.lo - lo_)];
            --starts_[static_cast<std::size_t>(s.hi + 1 - lo_)];
        }
        int64_t open = 0, from = 0;
        for (int64_t x = lo_; x <= hi_ + 1; ++x) {
            const int64_t before = open;
            open += starts_[static_cast<std::size_t>(x - lo_)];
            if (before == 0 && open > 0) from = x;
            if (before > 0 && open == 0) canvas.span(from, x - 1, y, color);
        }
        spans_.clear();
        lo_ = width_;
        hi_ = -1;
    }

private:
    int64_t width_;
    std::vector<WordSpan<int64_t>>& spans_;
    std::vector<std::int32_t>& starts_;  // at x - lo: spans starting there less those ended just before
    int64_t lo_ = width_;
    int64_t hi_ = -1;
};

// A run's capsule, stepped from the first row it reaches on the canvas.
struct RunCapsule {
    Span reach;
    CapsuleRows<int64_t> rows;
};

// Each thread's scratch for the wide dashes (scratch_p.h): the runs, their
// capsules, and a row's spans and the counts that unite them.
thread_local std::vector<Run> tRuns;
thread_local std::vector<RunCapsule> tCapsules;
thread_local std::vector<WordSpan<int64_t>> tSpans;
thread_local std::vector<std::int32_t> tStarts;

// Each run is the capsule between its first and last centre pixel. They
// overlap when the pen is wider than the gaps, so each row paints the union
// of the spans of the runs that reach it: a row step for each row of each
// run, as if each were a line of its own, but each pixel painted once.
void drawWideDashed(Canvas& canvas, const OrderedLine& line, const Pen& pen) {
    const ScratchUse<Run> runs(tRuns);
    runsNearCanvas(canvas, line, pen, *runs);
    if (runs->empty()) return;
    if (line.alongX && line.db < 0) std::reverse(runs->begin(), runs->end());  // rows downwards
    // Both ends of the capsules' reaches grow along the runs: the capsules
    // reaching row y are a window that only moves forwards, and each steps
    // row by row from the first it reaches.
    const Span rows =
        onAxis(CapsuleRows<int64_t>::reach(runs->front().y1, runs->front().y2, pen.width).lo,
               CapsuleRows<int64_t>::reach(runs->back().y1, runs->back().y2, pen.width).hi, canvas.height());
    if (rows.empty()) return;
    const ScratchUse<RunCapsule> capsules(tCapsules);
    // A run's ends differ by at most 15 steps: 64-bit words hold its capsule.
    for (const Run& r : *runs) {
        const Span reach = CapsuleRows<int64_t>::reach(r.y1, r.y2, pen.width);
        if (reach.hi < rows.lo) continue;  // above the canvas, as all before it are
        capsules->push_back({reach, {r.x1, r.y1, r.x2, r.y2, pen.width, std::max(reach.lo, rows.lo)}});
    }
    const ScratchUse<WordSpan<int64_t>> spans(tSpans);
    const ScratchUse<std::int32_t> starts(tStarts);
    RowUnion row(canvas.width(), *spans, *starts);
    std::size_t begin = 0, end = 0;
    for (int64_t y = rows.lo; y <= rows.hi; ++y) {
        while (end < capsules->size() && (*capsules)[end].reach.lo <= y) ++end;
        while (begin < end && (*capsules)[begin].reach.hi < y) ++begin;
        for (std::size_t i = begin; i < end; ++i) {
            row.add((*capsules)[i].rows.span());
            (*capsules)[i].rows.next();
        }
        row.paint(canvas, y, pen.color);
    }
}

}  // namespace

void drawDashedLine(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen& pen) {
    if (pen.dash == 0) return;
    if (pen.width <= 1) drawThinDashed(canvas, x1, y1, x2, y2, pen);
    else drawWideDashed(canvas, ordered(x1, y1, x2, y2), pen);
}

}  // namespace raster_detail

std::uint16_t dashPatternOf(int style, std::uint16_t userPattern) {
    switch (style) {
    case 1: return 0xCCCC;  // dotted: 2 on, 2 off
    case 2: return 0xFE38;  // centre: 7 on, 3 off, 3 on, 3 off
    case 3: return 0xFFF0;  // dashed: 12 on, 4 off
    case 4: return userPattern;
    default: return kSolidDash;
    }
}

}  // namespace scn
