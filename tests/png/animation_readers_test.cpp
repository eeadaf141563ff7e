// The viewer's animations read by other programs: pngcheck, and Pillow's APNG reader frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "animation_fixtures.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

using namespace animtest;
using hc::test::findPrograms;
using hc::test::runProgram;

// A Python with Pillow: Debian's first (python3-pil, scripts/setup test),
// then any on PATH; empty when none has it.
std::string pythonWithPillow() {
    for (const std::string& python : findPrograms("python3", {"/usr/bin/python3"})) {
        // A python3 may lack Pillow, so each candidate has to prove it by importing the module;
        // the first that exits with 0 is taken.
        if (runProgram(python, {"-c", "import PIL.PngImagePlugin"}).code == 0) return python;
    }
    return "";
}

// Pillow's frames of the file, as pil_apng_frames.py writes them.
struct PillowFrames {
    // In milliseconds, one for each frame, so its size is also the frame count.
    std::vector<double> durations;
    std::string pixels;  // RGB, frame after frame
};

PillowFrames readWithPillow(const std::string& python, const std::string& file, const std::string& out) {
    // The script leaves its result in the file named by out: lines of text, one per duration, then
    // a line "pixels", then the raw bytes.
    const hc::test::Exit run = runProgram(python, {HC_SOURCE_DIR "/tests/support/pil_apng_frames.py", file, out});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string text = hc::test::readFile(out);
    PillowFrames frames;
    std::istringstream lines(text);
    std::string line;
    std::size_t consumed = 0;
    while (std::getline(lines, line)) {
        // getline drops the newline, hence the + 1; consumed then points just past the "pixels"
        // line, where the raw bytes start.
        consumed += line.size() + 1;
        // Reading by lines must stop here, as a pixel byte may itself equal a newline.
        if (line == "pixels") break;
        // The number starts after a prefix of six characters; a line shorter than that makes
        // substr throw.
        frames.durations.push_back(std::stod(line.substr(6)));
    }
    frames.pixels = text.substr(consumed);
    return frames;
}

TEST(AnimationReaders, PillowShowsEveryFrameAsTheCanvasAtItsDelay) {
    const std::string python = pythonWithPillow();
    if (python.empty()) GTEST_SKIP() << "no python3 with Pillow (Debian's python3-pil; scripts/setup test)";
    const hc::test::TempFolder folder("animation_readers");
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        const Recording r = record(scene);
        const std::string file = (folder / "a.png").string();
        // Both vectors live until the end of this statement, so the view stays valid while the
        // file is written. The size comes from a second encode(), which must give the same bytes
        // as the first.
        hc::test::writeFile(file, std::string_view(reinterpret_cast<const char*>(encode(r.animation).data()),
                                                   encode(r.animation).size()));
        const PillowFrames pillow = readWithPillow(python, file, (folder / "frames").string());
        // The two size checks come before the loops because those index durations and pixels
        // without any bounds check.
        ASSERT_EQ(pillow.durations.size(), r.expected.size());
        // Widened before multiplying, so the product is not computed in int; a scene of 64 x 48
        // gives 9216 bytes.
        const std::size_t frameBytes = static_cast<std::size_t>(scene.width) * scene.height * 3;
        ASSERT_EQ(pillow.pixels.size(), frameBytes * r.expected.size());
        for (std::size_t i = 0; i < r.expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(pillow.durations[i], r.expected[i].ms) << "frame " << i;
            for (std::size_t p = 0; p < r.expected[i].pixels.size(); ++p) {
                const auto byte = [&](std::size_t k) {
                    // Through unsigned char first: where char is signed, a byte such as 0xFC would
                    // turn negative and fill the upper bits of the colour.
                    return static_cast<Color>(static_cast<unsigned char>(pillow.pixels[i * frameBytes + 3 * p + k]));
                };
                ASSERT_EQ(byte(0) << 16 | byte(1) << 8 | byte(2), r.expected[i].pixels[p])
                    << "frame " << i << ", pixel (" << p % scene.width << ", " << p / scene.width << ")";
            }
        }
    }
}

TEST(AnimationReaders, PngcheckFindsNoFault) {
    const std::vector<std::string> pngcheck = findPrograms("pngcheck");
    if (pngcheck.empty()) GTEST_SKIP() << "no pngcheck (Debian's pngcheck; scripts/setup test)";
    const hc::test::TempFolder folder("animation_readers");
    for (const Scene& scene : scenes()) {
        SCOPED_TRACE(scene.name);
        // Kept in a variable because the view below points into it.
        const std::vector<unsigned char> bytes = encode(record(scene).animation);
        const std::string file = (folder / "a.png").string();
        hc::test::writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        const hc::test::Exit run = runProgram(pngcheck[0], {"-v", file});
        EXPECT_EQ(run.code, 0) << run.out << run.err;
        // The exit code alone is not relied on; the report must also say so in words.
        EXPECT_NE(run.out.find("No errors detected"), std::string::npos) << run.out;
    }
}

}  // namespace
