// The palette pass: each band of rows counted on a team's thread, the bands merged in order.
#include "palette_p.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include <workteam/worker_team.h>

namespace scn::pngout {
namespace {

// What a row walk returns when a 257th colour turns up.
constexpr int kTooManyColors = -1;

// Adds the colours of a row to `table` a pixel at a time, with no test of
// whether a pixel continues a run: on rows of short runs (noise-like
// pixels) that test is a coin toss the processor keeps guessing wrong.
// The runs are counted in a loop of their own, which the compiler
// vectorises. Returns the row's runs, or kTooManyColors.
int addColorsByPixel(const Color* row, int width, ColorTable& table) {
    for (int x = 0; x < width; ++x) {
        if (!table.add(pixelAt(row, x))) return kTooManyColors;
    }
    int changes = 0;
    for (int x = 1; x < width; ++x) changes += row[x] != row[x - 1];
    return 1 + changes;
}

// The same a run at a time, one probe of the table per run: the walk that
// suits drawings, which are mostly long runs.
int addColorsByRun(const Color* row, int width, ColorTable& table) {
    int runs = 0;
    for (int x = 0; x < width; x = nextColorChange(row, x, width)) {
        ++runs;
        if (!table.add(pixelAt(row, x))) return kTooManyColors;
    }
    return runs;
}

bool isShortRun(int runs, int width) { return std::int64_t{runs} * kShortRunWidth > width; }

// Adds the colours of rows [top, bottom) to `table` and marks in `shortRuns`
// which of them are of short runs. Returns false as soon as a 257th colour
// turns up. Each row is walked the way that suited the row above.
bool collectColors(const Canvas& canvas, int top, int bottom, ColorTable& table,
                   std::vector<unsigned char>& shortRuns) {
    const int width = canvas.width();
    bool walkPixels = false;
    for (int y = top; y < bottom; ++y) {
        const Color* row = canvas.row(y);
        const int runs = walkPixels ? addColorsByPixel(row, width, table) : addColorsByRun(row, width, table);
        if (runs == kTooManyColors) return false;
        walkPixels = isShortRun(runs, width);
        shortRuns[static_cast<std::size_t>(y)] = walkPixels;
    }
    return true;
}

// Rows a band of the palette pass covers: enough to be worth taking, few
// enough that the work shares out evenly.
constexpr int kPaletteBandRows = 32;

// The colours of one band, in order of first appearance within it.
struct BandColors {
    std::array<Color, kPaletteMax + 1> colors{};
    int count = 0;
};

void keepColors(const ColorTable& table, BandColors& band) {
    band.count = table.count();
    for (int i = 0; i < band.count; ++i) band.colors[static_cast<std::size_t>(i)] = table.colorAt(i);
}

// The colours of every band, counted by the team's members a band at a
// time. Returns false if a band has a 257th colour: that decides it, and
// the bands not yet taken are skipped.
bool collectBands(const Canvas& canvas, workteam::WorkerTeam& team, std::vector<BandColors>& found,
                  std::vector<unsigned char>& shortRuns) {
    const int height = canvas.height();
    std::atomic<std::size_t> next{0};
    std::atomic<bool> tooMany{false};
    team.run([&](std::size_t) {
        ColorTable table;
        for (std::size_t band = next++; band < found.size() && !tooMany; band = next++) {
            table = ColorTable();
            const int top = static_cast<int>(band) * kPaletteBandRows;
            const int bottom = std::min(height, top + kPaletteBandRows);
            if (!collectColors(canvas, top, bottom, table, shortRuns)) tooMany = true;
            keepColors(table, found[band]);
        }
    });
    return !tooMany;
}

// The bands' colours in band order, each the first time it comes.
bool mergeBands(const std::vector<BandColors>& found, ColorTable& palette) {
    for (const BandColors& band : found) {
        for (int i = 0; i < band.count; ++i) {
            if (!palette.add(band.colors[static_cast<std::size_t>(i)])) return false;
        }
    }
    return true;
}

}  // namespace

bool collectPalette(const Canvas& canvas, workteam::WorkerTeam& team, ColorTable& palette,
                    std::vector<unsigned char>& shortRuns) {
    const int height = canvas.height();
    shortRuns.assign(static_cast<std::size_t>(height), 0);  // bytes, not bits: bands write at once
    std::vector<BandColors> found(static_cast<std::size_t>((height + kPaletteBandRows - 1) / kPaletteBandRows));
    return collectBands(canvas, team, found, shortRuns) && mergeBands(found, palette);
}

std::int64_t encodingWork(const Canvas& canvas) {
    const int width = canvas.width();
    std::int64_t sampled = 0;
    std::int64_t cost = 0;
    for (int y = 0; y < canvas.height(); y += kWorkSampleStep) {
        const Color* row = canvas.row(y);
        int runs = 0;
        for (int x = 0; x < width && !isShortRun(runs, width); x = nextColorChange(row, x, width)) ++runs;
        cost += isShortRun(runs, width) ? kShortRunRowCost : 1;
        ++sampled;
    }
    if (sampled == 0) return 0;
    return std::int64_t{width} * canvas.height() * cost / sampled;
}

int bitDepthFor(int colorCount) {
    if (colorCount <= 2) return 1;
    if (colorCount <= 4) return 2;
    if (colorCount <= 16) return 4;
    return 8;
}

}  // namespace scn::pngout
