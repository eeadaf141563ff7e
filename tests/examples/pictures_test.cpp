// Tests of the pictures in docs/images: each program, run as its user would run it, still draws its picture.
//
// The pictures are compared as decoded pixels, not as bytes, so that a
// change in how PNG files are compressed does not count. When a change to
// what a program draws is meant, scripts/pictures draws them all afresh.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Who draws a program's picture.
enum class Drawer {
    Itself,   // hc27dem runs scnplay itself
    Scnplay,  // the recorder's examples leave that to their user
    Both,     // a classic program draws its own as it records, and scnplay draws the same for its file
};

struct Example {
    const char* name;  // the program, and the stem of its command file and picture
    std::string program;
    Drawer drawer;
};

[[maybe_unused]] void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

class Pictures : public testing::TestWithParam<Example> {};

// Where the two pictures first differ, and how many pixels do.
std::string differences(const hc::test::PngFile& drawn, const hc::test::PngFile& kept) {
    std::size_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = drawn.pixels.size(); i-- > 0;) {
        if (drawn.pixels[i] == kept.pixels[i]) continue;
        ++count;
        first = i;
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % drawn.width) + ", " +
           std::to_string(first / drawn.width) + ")";
}

TEST_P(Pictures, MatchWhatTheirProgramDraws) {
    const Example& e = GetParam();
    const hc::test::TempFolder folder("pictures_test");
    hc::test::ChildOptions options;
    options.workDir = folder.path();
    options.pathFirst = fs::path(SCNPLAY_BIN).parent_path();
    const hc::test::Exit recorded = hc::test::runProgram(e.program, {}, options);
    ASSERT_EQ(recorded.code, 0) << recorded.out << recorded.err;
    const std::string stem = e.name;
    if (e.drawer == Drawer::Scnplay) {
        const hc::test::Exit drawn = hc::test::runProgram(SCNPLAY_BIN, {stem + ".txt"}, options);
        ASSERT_EQ(drawn.code, 0) << drawn.err;
    }
    if (e.drawer == Drawer::Both) {
        EXPECT_EQ(recorded.err, "") << "the live replay has nothing to say";
        const fs::path again = folder / "scnplay";
        fs::create_directory(again);
        const hc::test::Exit drawn =
            hc::test::runProgram(SCNPLAY_BIN, {"--output-dir", again.string(), stem + ".txt"}, options);
        ASSERT_EQ(drawn.code, 0) << drawn.err;
        EXPECT_EQ(hc::test::readFileBytes(again / (stem + ".png")), hc::test::readFileBytes(folder / (stem + ".png")))
            << "scnplay draws " << stem << ".txt otherwise than " << stem << " drew it";
    }
    const hc::test::PngFile drawn = hc::test::readPngFile(folder / (stem + ".png"));
    const fs::path keptPath = fs::path(HC_PICTURES) / (stem + ".png");
    const hc::test::PngFile kept = hc::test::readPngFile(keptPath);
    ASSERT_TRUE(drawn.ok()) << drawn.error;
    ASSERT_TRUE(kept.ok()) << keptPath << ": " << kept.error;
    const std::string refresh = "; if the change is meant, draw the pictures afresh with scripts/pictures";
    ASSERT_EQ(drawn.width, kept.width) << keptPath << " has another size than " << stem << " draws" << refresh;
    ASSERT_EQ(drawn.height, kept.height) << keptPath << " has another size than " << stem << " draws" << refresh;
    const std::string differ = differences(drawn, kept);
    EXPECT_EQ(differ, "") << keptPath << " no longer matches what " << stem << " draws" << refresh;
}

INSTANTIATE_TEST_SUITE_P(Programs, Pictures,
                         testing::Values(Example{"hc27dem", HC27DEM_BIN, Drawer::Itself},
                                         Example{"clock_face", CLOCK_FACE_BIN, Drawer::Scnplay},
                                         Example{"bar_chart", BAR_CHART_BIN, Drawer::Scnplay},
                                         Example{"pie_chart", PIE_CHART_BIN, Drawer::Scnplay},
                                         Example{"bars_3d", BARS_3D_BIN, Drawer::Both},
                                         Example{"tiles", TILES_BIN, Drawer::Both}),
                         [](const testing::TestParamInfo<Example>& info) { return std::string(info.param.name); });

}  // namespace
