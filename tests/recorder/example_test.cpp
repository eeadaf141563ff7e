// docs/recorder.md's example: the page shows the program built here and the file it records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/kit_support.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::readFile;

TEST(RecorderExample, RecordsWhatThePageShowsAndTheViewerDrawsIt) {
    const std::vector<std::string> blocks = hc::test::fencedBlocks(readFile(HC_SOURCE_DIR "/docs/recorder.md"));
    const std::string program = readFile(HC_SOURCE_DIR "/tests/kit/user-program/sketch.cpp");
    ASSERT_FALSE(program.empty());
    std::size_t shown = 0;
    while (shown < blocks.size() && blocks[shown] != program) ++shown;
    ASSERT_LT(shown + 1, blocks.size()) << "docs/recorder.md does not show sketch.cpp as it is, then its file";

    const hc::test::TempFolder folder("example_test");
    hc::test::ChildOptions options;
    options.workDir = folder.path();
    options.pathFirst = fs::path(SCNPLAY_BIN).parent_path().string();
    const hc::test::Exit exit = hc::test::runProgram(SKETCH_BIN, {}, options);
    EXPECT_EQ(exit.code, 0) << exit.out << exit.err;
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(readFile(folder / "sketch.txt"), blocks[shown + 1]);
    hc::test::expectTheSketch(folder / "sketch.png");
}

}  // namespace
