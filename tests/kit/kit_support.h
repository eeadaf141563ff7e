// Test support for the kit tests: shell commands run in a folder, with what they printed shown on failure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/png_reader.h"

namespace hc::test {

// Runs `command` with /bin/sh in `folder`; `env` entries are set for it.
inline Exit shell(const std::string& command, const std::filesystem::path& folder,
                  const std::vector<std::string>& env = {}) {
    ChildOptions options;
    options.workDir = folder;
    options.env = env;
    return runProgram("/bin/sh", {"-c", command}, options);
}

// Runs `command` and expects it to succeed; returns its standard output.
inline std::string shellOk(const std::string& command, const std::filesystem::path& folder,
                           const std::vector<std::string>& env = {}) {
    const Exit exit = shell(command, folder, env);
    EXPECT_EQ(exit.code, 0) << command << "\n--- stdout:\n" << exit.out << "\n--- stderr:\n" << exit.err;
    return exit.out;
}

// A word for the shell, quoted whatever it holds.
inline std::string quotedForShell(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How many compile jobs a build may run: JOBS, as the scripts use it, or every core.
inline std::string buildJobs() {
    const char* jobs = std::getenv("JOBS");
    if (jobs != nullptr && *jobs != '\0') return jobs;
    return std::to_string(std::max(1u, std::thread::hardware_concurrency()));
}

// The fenced blocks of a Markdown text, in order, each without its fences.
inline std::vector<std::string> fencedBlocks(const std::string& markdown) {
    std::vector<std::string> blocks;
    std::istringstream lines(markdown);
    std::string line;
    std::string block;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inside) blocks.push_back(block);
            inside = !inside;
            block.clear();
        } else if (inside) {
            block += line + "\n";
        }
    }
    return blocks;
}

// The relative links of the Markdown files in `folder` (and beneath it) that
// lead nowhere, as "FILE: TARGET": inline links and pictures, outside code.
// Addresses (http:, https:, mailto:) and links within a page (#...) are
// not checked; a link's #fragment is not either, only its file.
inline std::vector<std::string> brokenLinks(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> broken;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        bool fenced = false;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("```", 0) == 0) fenced = !fenced;
            if (fenced) continue;
            for (std::size_t tick; (tick = line.find('`')) != std::string::npos;) {
                const std::size_t close = line.find('`', tick + 1);
                line.erase(tick, close == std::string::npos ? std::string::npos : close - tick + 1);
            }
            for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
                const std::size_t end = line.find(')', at);
                if (end == std::string::npos) break;
                std::string target = line.substr(at + 2, end - at - 2);
                if (target.empty() || target[0] == '#' || target.find(':') != std::string::npos) continue;
                target = target.substr(0, target.find('#'));
                if (!fs::exists(entry.path().parent_path() / target)) {
                    broken.push_back(fs::relative(entry.path(), folder).string() + ": " + target);
                }
            }
        }
    }
    return broken;
}

// The picture docs/recorder.md's example draws, probed where each call left
// its mark: white paper, the yellow ellipse, the blue base line and arc, the
// text's ink near its corner, and no lower half of the arc.
inline void expectTheSketch(const std::filesystem::path& png) {
    constexpr Rgb white = 0xFCFCFC, blue = 0x0000A8, yellow = 0xFCFC54;
    const PngFile image = readPngFile(png);
    ASSERT_TRUE(image.ok()) << png << ": " << image.error;
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    EXPECT_EQ(image.at(2, 2), white);
    EXPECT_EQ(image.at(160, 100), yellow);
    EXPECT_EQ(image.at(100, 100), blue);  // the ellipse's outline
    EXPECT_EQ(image.at(160, 189), blue);  // the base line, 3 pixels wide
    EXPECT_EQ(image.at(160, 191), blue);
    EXPECT_EQ(image.at(160, 20), blue);  // the arc's top
    EXPECT_EQ(image.at(160, 180), white);
    int ink = 0;
    for (std::size_t y = 10; y < 30; ++y)
        for (std::size_t x = 10; x < 80; ++x) ink += image.at(x, y) != white;
    EXPECT_GT(ink, 40) << "the text 'sketch' left too little ink";
}

}  // namespace hc::test
