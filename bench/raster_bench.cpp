// Raster rates, shapes per second on 1024 x 768: rectangles, bars, dashed lines, polygons large and small,
// elliptical arcs, circles' arcs and pie slices, one sector again and again, a wide dotted polyline; and the
// widest dotted pen across a large canvas.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/canvas.h"
#include "raster/raster.h"
#include "raster/shapes.h"

namespace {

using std::int64_t;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A fixed pseudo-random sequence, so every run draws the same shapes.
class Dice {
public:
    int64_t in(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(rng_() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    scn::Color colour() { return static_cast<scn::Color>(rng_()) & 0xFFFFFF; }

private:
    std::mt19937_64 rng_{2024};
};

template <class Draw>
void drawShapes(benchmark::State& state, Draw draw) {
    scn::Canvas canvas(kWidth, kHeight, 0);
    Dice dice;
    for (auto _ : state) draw(canvas, dice);
    benchmark::DoNotOptimize(canvas.get(1, 1));
    state.SetItemsProcessed(state.iterations());
}

// Rectangles and bars up to 64 pixels a side, most of them on the canvas.
void BM_Rectangles(benchmark::State& state) {
    const scn::Pen pen{0xA80000, static_cast<int>(state.range(0)), static_cast<std::uint16_t>(state.range(1))};
    drawShapes(state, [&](scn::Canvas& c, Dice& d) {
        const int64_t x = d.in(-32, kWidth), y = d.in(-32, kHeight);
        scn::drawRectangle(c, x, y, x + d.in(0, 64), y + d.in(0, 64), pen);
    });
}
BENCHMARK(BM_Rectangles)->Args({1, 0xFFFF})->Args({1, 0xF0F0})->Args({3, 0xFFFF})->Args({3, 0xF0F0});

void BM_Bars(benchmark::State& state) {
    drawShapes(state, [](scn::Canvas& c, Dice& d) {
        const int64_t x = d.in(-32, kWidth), y = d.in(-32, kHeight);
        scn::fillBar(c, x, y, x + d.in(0, 64), y + d.in(0, 64), d.colour());
    });
}
BENCHMARK(BM_Bars);

// Lines up to 64 pixels long with the line styles' patterns.
void BM_DashedLines(benchmark::State& state) {
    const scn::Pen pen{0xA80000, static_cast<int>(state.range(0)), scn::dashPatternOf(3, 0)};
    drawShapes(state, [&](scn::Canvas& c, Dice& d) {
        const int64_t x = d.in(0, kWidth), y = d.in(0, kHeight);
        scn::drawLine(c, x, y, x + d.in(-64, 64), y + d.in(-64, 64), pen);
    });
}
BENCHMARK(BM_DashedLines)->Arg(1)->Arg(3)->Arg(9);

// Triangles to octagons up to 64 pixels across, filled and outlined.
void BM_SmallPolygons(benchmark::State& state) {
    std::vector<scn::Point> points;
    drawShapes(state, [&](scn::Canvas& c, Dice& d) {
        const int64_t x = d.in(-32, kWidth), y = d.in(-32, kHeight);
        points.resize(static_cast<std::size_t>(d.in(3, 8)));
        for (scn::Point& p : points) p = {x + d.in(0, 64), y + d.in(0, 64)};
        scn::fillPolygon(c, points, d.colour(), scn::Pen{0xA80000, 1});
    });
}
BENCHMARK(BM_SmallPolygons);

// One polygon of state.range(0) points zigzagging over the whole canvas:
// every edge crosses every row, and they cross each other everywhere.
void BM_LargePolygon(benchmark::State& state) {
    Dice dice;
    std::vector<scn::Point> points(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {dice.in(0, kWidth - 1), i % 2 == 0 ? int64_t{-10} : kHeight + 10};
    scn::Canvas canvas(kWidth, kHeight, 0);
    for (auto _ : state) scn::fillPolygon(canvas, points, 0x0000A8, scn::Pen{0xA80000, 1});
    benchmark::DoNotOptimize(canvas.get(1, 1));
    state.SetItemsProcessed(state.iterations() * state.range(0));  // edges
    state.counters["edge_rows"] = static_cast<double>(state.range(0)) * kHeight;
}
BENCHMARK(BM_LargePolygon)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_EllipseArcs(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    drawShapes(state, [&](scn::Canvas& c, Dice& d) {
        scn::drawEllipseArc(c, d.in(0, kWidth), d.in(0, kHeight), d.in(0, 360), d.in(0, 360), d.in(0, 64), d.in(0, 64),
                            scn::Pen{0xA80000, width});
    });
}
BENCHMARK(BM_EllipseArcs)->Arg(1)->Arg(3);

// Arcs of circles as the thin-arcs workload has them: radii 1 to 200, sweeps
// of 10 to 350 degrees, centres anywhere on the canvas, most crossing no edge.
void BM_CircleArcs(benchmark::State& state) {
    const scn::Pen pen{0xA80000, static_cast<int>(state.range(0))};
    drawShapes(state, [&](scn::Canvas& c, Dice& d) {
        const int64_t from = d.in(0, 359);
        scn::drawArc(c, d.in(0, kWidth - 1), d.in(0, kHeight - 1), from, from + d.in(10, 350), d.in(1, 200), pen);
    });
}
BENCHMARK(BM_CircleArcs)->Arg(1);

void BM_PieSlices(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    drawShapes(state, [&](scn::Canvas& c, Dice& d) {
        scn::fillSector(c, d.in(0, kWidth), d.in(0, kHeight), d.in(0, 360), d.in(0, 360), d.in(0, 64), d.in(0, 64),
                        d.colour(), scn::Pen{0xA80000, width});
    });
}
BENCHMARK(BM_PieSlices)->Arg(1)->Arg(3);

// One 120 x 60 sector (the pie slice of an ellipse of radii 60 and 30 over
// 280 degrees), again and again: a wide pen's outline against a thin one's.
void BM_SameSector(benchmark::State& state) {
    const scn::Pen pen{0xA80000, static_cast<int>(state.range(0))};
    drawShapes(state, [&](scn::Canvas& c, Dice&) { scn::fillSector(c, 512, 384, 20, 300, 60, 30, 0x0000A8, pen); });
}
BENCHMARK(BM_SameSector)->Arg(1)->Arg(2)->Arg(3);

// A polyline of 20,000 points hopping about a 100 x 100 square with a pen
// 40 wide, solid (0xFFFF) and dotted (0xCCCC): every dash's pen covers the
// gaps but near the band's edges.
void BM_WideDottedPolyline(benchmark::State& state) {
    Dice dice;
    std::vector<scn::Point> points(20000);
    for (scn::Point& p : points) p = {dice.in(0, 99), dice.in(0, 99)};
    const scn::Pen pen{0xA80000, 40, static_cast<std::uint16_t>(state.range(0))};
    scn::Canvas canvas(kWidth, kHeight, 0);
    for (auto _ : state) scn::drawPolyline(canvas, points, pen);
    benchmark::DoNotOptimize(canvas.get(1, 1));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_WideDottedPolyline)->Arg(0xFFFF)->Arg(0xCCCC)->Unit(benchmark::kMillisecond);

// A dotted line across a 8192 x 8192 canvas with a pen as wide as the
// canvas's diagonal: each row unites the dashes of the thousands of runs
// that reach it, the dearest a line can be.
void BM_WidestDottedLine(benchmark::State& state) {
    constexpr int kSide = 8192;
    scn::Canvas canvas(kSide, kSide, 0);
    const scn::Pen pen{0xA80000, 11586, scn::dashPatternOf(1, 0)};
    for (auto _ : state) scn::drawLine(canvas, -kSide, kSide / 2, 2 * kSide, kSide / 2 + 100, pen);
    benchmark::DoNotOptimize(canvas.get(1, 1));
}
BENCHMARK(BM_WidestDottedLine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
