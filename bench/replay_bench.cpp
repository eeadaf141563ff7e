// Replay throughput on a generated 1,000,000-command file on 1024 x 768: parsing alone, and parse + draw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "command_gen.h"
#include "core/status.h"
#include "script/line_reader.h"
#include "script/replay.h"

#include "command_p.h"

namespace {

constexpr std::int64_t kCommands = 1'000'000;

const std::string& commandFile() {
    static const std::string file = scn::bench::generateCommands(kCommands, 1024, 768);
    return file;
}

scn::ReplayOptions noSave() {
    scn::ReplayOptions options;
    options.save = [](const scn::Canvas&, const std::string&) { return scn::Status{}; };
    return options;
}

void countCommands(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kCommands);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(commandFile().size()));
    state.counters["commands"] = static_cast<double>(kCommands);
}

void BM_ParseCommands(benchmark::State& state) {
    const std::string_view file = commandFile();
    scn::Command command;
    for (auto _ : state) {
        std::size_t start = 0;
        while (start < file.size()) {
            std::size_t end = file.find('\n', start);
            if (end == std::string_view::npos) end = file.size();
            scn::Status parsed = scn::parseCommand(file.substr(start, end - start), command);
            benchmark::DoNotOptimize(parsed);
            benchmark::DoNotOptimize(command);
            start = end + 1;
        }
    }
    countCommands(state);
}
BENCHMARK(BM_ParseCommands)->Unit(benchmark::kMillisecond);

// Parse + draw from memory, the picture's save a no-op.
void BM_ReplayCommands(benchmark::State& state) {
    const auto options = noSave();
    std::ostringstream diag;
    for (auto _ : state) {
        scn::LineReader lines{std::string_view(commandFile())};
        const bool good = scn::replay(lines, "bench", diag, options) == scn::ReplayStatus::Clean;
        benchmark::DoNotOptimize(good);
        if (!good) state.SkipWithError(("replay reported: " + diag.str().substr(0, 200)).c_str());
    }
    countCommands(state);
}
BENCHMARK(BM_ReplayCommands)->Unit(benchmark::kMillisecond);

// The plot's lines and circles against the rest of the vocabulary, 100,000
// commands each, compared per command. A shapes command paints about 2.7
// times a plot command's pixels and takes about three times its time.
template <scn::bench::Mix mix>
void BM_Replay100k(benchmark::State& state) {
    constexpr std::int64_t kSmaller = 100'000;
    static const std::string file =
        scn::bench::generateCommands(kSmaller, 1024, 768, scn::bench::Colours::Palette, mix);
    const auto options = noSave();
    std::ostringstream diag;
    for (auto _ : state) {
        scn::LineReader lines{std::string_view(file)};
        const bool good = scn::replay(lines, "bench", diag, options) == scn::ReplayStatus::Clean;
        benchmark::DoNotOptimize(good);
        if (!good) state.SkipWithError(("replay reported: " + diag.str().substr(0, 200)).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kSmaller);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_Replay100k<scn::bench::Mix::Plot>)->Name("BM_ReplayPlot100k")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replay100k<scn::bench::Mix::Shapes>)->Name("BM_ReplayShapes100k")->Unit(benchmark::kMillisecond);
// What classic programs draw beyond both: patterned fills, bar3d, fills to
// a border, XOR lines and images.
BENCHMARK(BM_Replay100k<scn::bench::Mix::Classic>)->Name("BM_ReplayClassic100k")->Unit(benchmark::kMillisecond);

// The same through the stream reader scnplay uses, from a file on disk.
void BM_ReplayCommandFile(benchmark::State& state) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    if (!file || std::fwrite(commandFile().data(), 1, commandFile().size(), file.get()) != commandFile().size()) {
        state.SkipWithError("cannot write a temporary command file");
        return;
    }
    const auto options = noSave();
    std::ostringstream diag;
    for (auto _ : state) {
        std::rewind(file.get());
        scn::LineReader lines(file.get());
        const bool good = scn::replay(lines, "bench", diag, options) == scn::ReplayStatus::Clean;
        benchmark::DoNotOptimize(good);
        if (!good) state.SkipWithError(("replay reported: " + diag.str().substr(0, 200)).c_str());
    }
    countCommands(state);
}
BENCHMARK(BM_ReplayCommandFile)->Unit(benchmark::kMillisecond);

}  // namespace
