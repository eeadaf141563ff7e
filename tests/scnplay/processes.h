// The fixture of the end-to-end tests: the built scnplay run as a process in a fresh folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace scnplay_test {

namespace fs = std::filesystem;

// Every entry under `folder`, not following links: its path, type and size.
inline std::vector<std::tuple<std::string, fs::file_type, std::uintmax_t>> snapshot(const fs::path& folder) {
    std::vector<std::tuple<std::string, fs::file_type, std::uintmax_t>> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const fs::file_type type = e.symlink_status().type();
        const std::uintmax_t size = type == fs::file_type::regular ? e.file_size() : 0;
        entries.emplace_back(e.path().lexically_relative(folder).string(), type, size);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// `args` with --allow-any-path first when `anyPath`.
inline std::vector<std::string> withAnyPath(bool anyPath, std::vector<std::string> args) {
    if (anyPath) args.insert(args.begin(), "--allow-any-path");
    return args;
}

// Each test gets a fresh folder: `work` is the program's working folder.
class Processes : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(work_); }

    // Runs `program` with `args` in the work folder; `pathFirst` goes first on PATH.
    hc::test::Exit run(const std::string& program, const std::vector<std::string>& args,
                       const std::string& pathFirst = "") {
        hc::test::ChildOptions options;
        options.pathFirst = pathFirst;
        return run(program, args, options);
    }
    hc::test::Exit run(const std::string& program, const std::vector<std::string>& args,
                       hc::test::ChildOptions options) {
        options.workDir = work_;
        return hc::test::runProgram(program, args, options);
    }

    hc::test::Exit scnplay(const std::vector<std::string>& args, hc::test::ChildOptions options = {}) {
        return run(SCNPLAY_BIN, args, std::move(options));
    }

    std::vector<std::string> listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> listing() const { return listing(work_); }

    hc::test::TempFolder root_{"scnplay_test"};
    fs::path work_ = root_ / "work";
};

}  // namespace scnplay_test
