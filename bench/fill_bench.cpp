// Flood fill rates in pixels per second: a whole 8192 x 8192 canvas, one-pixel serpentine mazes, borders, patterns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <utility>

#include "core/canvas.h"
#include "raster/fill.h"
#include "raster/pattern.h"

namespace {

constexpr int kSide = 8192;
constexpr scn::Color kOpen = 0xFCFCFC;
constexpr scn::Color kWall = 0x000000;
constexpr scn::Color kPaint = 0xA80000;

// Alternating the two colours each round repaints the same region without a reset.
void fillBackAndForth(benchmark::State& state, scn::Canvas& canvas, std::int64_t x, std::int64_t y) {
    scn::Color from = kOpen, to = kPaint;
    std::int64_t painted = 0;
    for (auto _ : state) {
        const auto count = scn::floodFill(canvas, x, y, from, to);
        benchmark::DoNotOptimize(count);
        painted += count;
        std::swap(from, to);
    }
    state.SetItemsProcessed(painted);
    state.counters["pixels"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
}

void BM_FillWholeCanvas(benchmark::State& state) {
    scn::Canvas canvas(kSide, kSide, kOpen);
    fillBackAndForth(state, canvas, kSide / 2, kSide / 2);
}
BENCHMARK(BM_FillWholeCanvas)->Unit(benchmark::kMillisecond);

// A corridor one pixel wide: every other row (or column) is open, the walls
// between them open at alternate ends, so the region is one long snake.
scn::Canvas serpentine(bool rows) {
    scn::Canvas canvas(kSide, kSide, kOpen);
    for (int wall = 1; wall < kSide; wall += 2) {
        const int gap = (wall / 2) % 2 == 0 ? kSide - 1 : 0;
        for (int along = 0; along < kSide; ++along) {
            if (along == gap) continue;
            if (rows) canvas.set(along, wall, kWall);
            else canvas.set(wall, along, kWall);
        }
    }
    return canvas;
}

// Long horizontal runs: the scanline fill's best case.
void BM_FillSerpentineRows(benchmark::State& state) {
    scn::Canvas canvas = serpentine(true);
    fillBackAndForth(state, canvas, 0, 0);
}
BENCHMARK(BM_FillSerpentineRows)->Unit(benchmark::kMillisecond);

// Vertical corridors: every span is one pixel, the scanline fill's worst case.
void BM_FillSerpentineColumns(benchmark::State& state) {
    scn::Canvas canvas = serpentine(false);
    fillBackAndForth(state, canvas, 0, 0);
}
BENCHMARK(BM_FillSerpentineColumns)->Unit(benchmark::kMillisecond);

// The fills that keep a bit a pixel for what they reached: to a border, in
// a pattern, over the whole canvas and the column maze (the border the
// walls' colour). Each round paints the pattern's colours the other way
// round, so the region is the same every time.
void fillToBorderBackAndForth(benchmark::State& state, scn::Canvas& canvas, std::int64_t x, std::int64_t y,
                              const scn::PatternRows& rows) {
    scn::FillStyle style{rows, kOpen, kPaint};
    std::int64_t painted = 0;
    for (auto _ : state) {
        const auto count = scn::floodFillToBorder(canvas, x, y, kWall, style);
        benchmark::DoNotOptimize(count);
        painted += count;
        std::swap(style.fill, style.background);
    }
    state.SetItemsProcessed(painted);
    state.counters["pixels"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
}

void BM_FillToBorderWholeCanvas(benchmark::State& state) {
    scn::Canvas canvas(kSide, kSide, kOpen);
    fillToBorderBackAndForth(state, canvas, kSide / 2, kSide / 2, scn::kSolidRows);
}
BENCHMARK(BM_FillToBorderWholeCanvas)->Unit(benchmark::kMillisecond);

void BM_FillToBorderPatternedWholeCanvas(benchmark::State& state) {
    scn::Canvas canvas(kSide, kSide, kOpen);
    fillToBorderBackAndForth(state, canvas, kSide / 2, kSide / 2, scn::builtInPattern(8));
}
BENCHMARK(BM_FillToBorderPatternedWholeCanvas)->Unit(benchmark::kMillisecond);

void BM_FillToBorderSerpentineColumns(benchmark::State& state) {
    scn::Canvas canvas = serpentine(false);
    fillToBorderBackAndForth(state, canvas, 0, 0, scn::builtInPattern(8));
}
BENCHMARK(BM_FillToBorderSerpentineColumns)->Unit(benchmark::kMillisecond);

}  // namespace
