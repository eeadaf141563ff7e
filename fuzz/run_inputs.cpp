// Runs one fuzz harness without libFuzzer: over kept input files and folders,
// and over seeded pseudo-random inputs, so a plain test build checks them too.
//
//   NAME_inputs [--random COUNT MAXLEN] PATH...
//
// A folder is read recursively in name order, skipping dot files. A harness
// reports a finding by aborting, which fails the run with the input named.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

void runBytes(const std::vector<std::uint8_t>& bytes) {
    // A null pointer for an empty input, as libFuzzer never passes one: keep a valid address.
    static const std::uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
}

bool runFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << path << '\n';
        return false;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    std::cerr << "input " << path.string() << '\n';
    runBytes(bytes);
    return true;
}

std::vector<fs::path> filesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Fixed seed: a failure here repeats on every machine.
void runRandom(long count, long maxLength) {
    std::mt19937_64 random(20240527);
    std::uniform_int_distribution<long> length(0, maxLength);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes;
    for (long i = 0; i < count; ++i) {
        bytes.resize(static_cast<std::size_t>(length(random)));
        for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
        runBytes(bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    long inputs = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--random" && i + 2 < args.size()) {
            const long count = std::atol(args[i + 1].c_str());
            runRandom(count, std::atol(args[i + 2].c_str()));
            inputs += count;
            i += 2;
            continue;
        }
        const fs::path path(args[i]);
        std::error_code error;
        if (fs::is_directory(path, error)) {
            for (const auto& file : filesUnder(path)) {
                if (!runFile(file)) return 2;
                ++inputs;
            }
        } else if (fs::is_regular_file(path, error)) {
            if (!runFile(path)) return 2;
            ++inputs;
        } else {
            // A missing path would let the test pass on nothing: refuse it.
            std::cerr << "no such input file or folder: " << path << '\n';
            return 2;
        }
    }
    std::cerr << "ran " << inputs << " inputs, no finding\n";
    return 0;
}
