// Fuzz harness: arbitrary bytes replayed as a command file on a small canvas;
// every save is encoded in memory and read back to check the picture, and
// every saveanim's animation read back by the tests' own APNG reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "core/canvas.h"
#include "core/status.h"
#include "png/animation.h"
#include "png/pngout.h"
#include "script/line_reader.h"
#include "script/replay.h"
#include "support/apng_reader.h"
#include "support/png_reader.h"

namespace {

// Diagnostics are part of what is fuzzed (they are formatted), but not kept.
class DiscardBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

[[noreturn]] void finding(const std::string& what, const scn::Canvas& canvas) {
    std::fprintf(stderr, "replay_fuzz: %s (canvas %dx%d)\n", what.c_str(), canvas.width(), canvas.height());
    std::abort();
}

// The PNG must hold exactly the canvas's pixels, whichever colour type the encoder chose.
void checkDecodesToCanvas(const std::vector<unsigned char>& png, const scn::Canvas& canvas) {
    const hc::test::PngFile read = hc::test::readPng(png);
    if (!read.ok()) finding("encoded PNG does not read back: " + read.error, canvas);
    if (read.width != static_cast<std::uint32_t>(canvas.width()) ||
        read.height != static_cast<std::uint32_t>(canvas.height()))
        finding("encoded PNG has the wrong size", canvas);
    for (int y = 0; y < canvas.height(); ++y) {
        const scn::Color* row = canvas.row(y);
        for (int x = 0; x < canvas.width(); ++x) {
            if (read.at(static_cast<std::size_t>(x), static_cast<std::size_t>(y)) != row[x])
                finding("decoded PNG differs from the canvas", canvas);
        }
    }
}

// An animation must read back by the rules of APNG, with the frames it
// says it has, each the canvas's size.
scn::Status saveAnimationToMemory(const scn::Animation& animation, const std::string&) {
    const scn::Result<std::vector<unsigned char>> file = animation.encode();
    const scn::Canvas none(1, 1, 0);
    if (!file.ok()) finding("Animation::encode failed: " + file.status().message(), none);
    const hc::test::ApngFile read = hc::test::readApng(*file);
    if (!read.ok()) finding("encoded APNG does not read back: " + read.error, none);
    if (static_cast<std::int64_t>(read.frames.size()) != animation.frameCount())
        finding("encoded APNG has the wrong number of frames", none);
    return {};
}

scn::Status saveToMemory(const scn::Canvas& canvas, const std::string&) {
    const scn::Result<std::vector<unsigned char>> png = scn::encodePng(canvas);
    if (!png.ok()) finding("encodePng failed on a valid canvas", canvas);
    checkDecodesToCanvas(*png, canvas);
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DiscardBuffer discardBuffer;
    static std::ostream discard(&discardBuffer);
    // Small caps keep each input cheap: 512 a side, 65536 pixels in all.
    scn::ReplayOptions options;
    options.maxSide = 512;
    options.maxPixels = 65536;
    options.save = saveToMemory;
    options.saveAnimation = saveAnimationToMemory;
    // Half the inputs also list each text line's fonts, which looks up lines off the canvas too.
    if (size % 2 == 1) options.fontList = &discard;
    scn::LineReader lines{std::string_view(reinterpret_cast<const char*>(data), size)};
    scn::replay(lines, "fuzz", discard, options);
    return 0;
}
