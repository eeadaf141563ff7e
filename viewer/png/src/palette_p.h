// The palette of a canvas, gathered on a team's threads, and the bit depth it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/canvas.h"

#include "color_table_p.h"

namespace workteam {
class WorkerTeam;
}  // namespace workteam

namespace scn::pngout {

inline constexpr int kShortRunWidth = 8;

// Fills `palette` with the canvas's colours in order of first appearance,
// reading rows top to bottom, and `shortRuns` (a byte a row) with which rows
// are of short runs, more than one run per kShortRunWidth pixels: such rows
// are best walked a pixel at a time, rows of long runs a run at a time.
// Returns false if there are more than kPaletteMax colours: once a band
// finds a 257th, the bands not yet taken are skipped. The team's members
// take bands of rows in turn; the bands' colours, merged in order, give the
// same palette as one pass would.
bool collectPalette(const Canvas& canvas, workteam::WorkerTeam& team, ColorTable& palette,
                    std::vector<unsigned char>& shortRuns);

// What encoding the canvas will cost, in pixels of rows of long runs: a
// row of short runs (noise-like) costs kShortRunRowCost as much, since
// there the palette, the packing and the match search go pixel by pixel.
// Estimated from every kWorkSampleStep-th row; the threads an encode uses
// are chosen by it.
inline constexpr std::int64_t kShortRunRowCost = 4;
inline constexpr int kWorkSampleStep = 16;
std::int64_t encodingWork(const Canvas& canvas);

// The threads an encode of that much work is given, the caller's included
// (pngout.cpp): one per kWorkPerThread, within the cores and kPngMaxWorkers.
inline constexpr std::int64_t kWorkPerThread = std::int64_t{1} << 19;
std::size_t workersForWork(std::int64_t work);

// The least indexed bit depth (1, 2, 4 or 8) that holds `colorCount` colours.
int bitDepthFor(int colorCount);

}  // namespace scn::pngout
