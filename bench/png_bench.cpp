// PNG writing: the heart (indexed and RGB) and a noise-like picture, on one thread and on all; the noise saved.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "command_gen.h"
#include "core/canvas.h"
#include "png/pngout.h"
#include "script/line_reader.h"
#include "script/replay.h"

namespace {

// The canvas a command file leaves at its save line, if it has one.
std::optional<scn::Canvas> replayed(const std::string& file, const char* name) {
    std::optional<scn::Canvas> saved;
    scn::ReplayOptions options;
    options.save = [&saved](const scn::Canvas& c, const std::string&) {
        saved = c;
        return scn::Status{};
    };
    std::ostringstream diag;
    scn::LineReader lines{std::string_view(file)};
    scn::replay(lines, name, diag, options);
    return saved;
}

// The heart picture, replayed from the real hc27dem.txt kept in the fuzz corpus.
const std::optional<scn::Canvas>& heartCanvas() {
    static const std::optional<scn::Canvas> canvas = [] {
        std::ifstream in(HEART_COMMANDS, std::ios::binary);
        return replayed({std::istreambuf_iterator<char>(in), {}}, HEART_COMMANDS);
    }();
    return canvas;
}

// 100,000 generated commands on 1024 x 768 (short lines and small circles in
// the sixteen named colours): a noise-like picture, indexed at 4 bits.
const std::optional<scn::Canvas>& noiseCanvas() {
    static const std::optional<scn::Canvas> canvas =
        replayed(scn::bench::generateCommands(100000, 1024, 768), "generated");
    return canvas;
}

// The same picture with a few pixels of fresh colours along the top row, just
// enough to pass 256 colours, so the encoder has to write RGB.
scn::Canvas pastIndexedLimit(scn::Canvas canvas) {
    const scn::CanvasPixels pixels = canvas.pixels();
    std::unordered_set<scn::Color> colours(pixels.begin(), pixels.end());
    scn::Color fresh = 0x010203;
    for (int x = 0; colours.size() <= 256 && x < canvas.width(); ++x) {
        while (colours.count(fresh) != 0) ++fresh;
        canvas.set(x, 0, fresh);
        colours.insert(fresh);
    }
    return canvas;
}

// state.range(0): the threads, 0 for as many as suit (what the viewer uses).
// Timed in wall time, the threads' work being what is measured.
void encode(benchmark::State& state, const scn::Canvas& canvas) {
    std::size_t bytes = 0;
    const auto workers = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const scn::Result<std::vector<unsigned char>> png = scn::encodePng(canvas, workers);
        if (!png.ok()) {
            state.SkipWithError(png.status().message().c_str());
            return;
        }
        benchmark::DoNotOptimize(png->data());
        bytes = png->size();
    }
    const scn::CanvasPixels pixels = canvas.pixels();
    const std::unordered_set<scn::Color> colours(pixels.begin(), pixels.end());
    state.SetItemsProcessed(state.iterations() * canvas.width() * canvas.height());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["colours"] = static_cast<double>(colours.size());
}

void BM_PngEncodeHeartIndexed(benchmark::State& state) {
    if (!heartCanvas()) {
        state.SkipWithError("the heart command file did not replay to a saved picture");
        return;
    }
    encode(state, *heartCanvas());
}
BENCHMARK(BM_PngEncodeHeartIndexed)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PngEncodeHeartRgb(benchmark::State& state) {
    if (!heartCanvas()) {
        state.SkipWithError("the heart command file did not replay to a saved picture");
        return;
    }
    encode(state, pastIndexedLimit(*heartCanvas()));
}
BENCHMARK(BM_PngEncodeHeartRgb)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PngEncodeNoise(benchmark::State& state) {
    if (!noiseCanvas()) {
        state.SkipWithError("the generated commands did not replay to a saved picture");
        return;
    }
    encode(state, *noiseCanvas());
}
BENCHMARK(BM_PngEncodeNoise)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The noise-like picture saved as the viewer saves it (its threads, the
// file's sync and rename), into a folder of its own under the temporary
// folder. peers.sh runs it on one CPU.
void BM_PngSaveNoise(benchmark::State& state) {
    if (!noiseCanvas()) {
        state.SkipWithError("the generated commands did not replay to a saved picture");
        return;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "scn_bench_XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = folder + "/noise.png";
    for (auto _ : state) {
        const scn::Status saved = scn::savePng(*noiseCanvas(), path);
        if (!saved.ok()) {
            state.SkipWithError(saved.message().c_str());
            break;
        }
    }
    std::error_code ignored;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ignored));
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_PngSaveNoise)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
