// Fuzz harness: arbitrary bytes replayed as a command file on a small canvas;
// every save is encoded in memory and decoded back to check the picture.
#include <png.h>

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
#include "png/pngout.h"
#include "script/replay.h"

namespace {

// Diagnostics are part of what is fuzzed (they are formatted), but not kept.
class DiscardBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

[[noreturn]] void finding(const char* what, const scn::Canvas& canvas) {
    std::fprintf(stderr, "replay_fuzz: %s (canvas %dx%d)\n", what, canvas.width(), canvas.height());
    std::abort();
}

// The PNG must hold exactly the canvas's pixels, whichever colour type the encoder chose.
void checkDecodesToCanvas(const std::vector<unsigned char>& png, const scn::Canvas& canvas) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        finding("encoded PNG does not parse", canvas);
    image.format = PNG_FORMAT_RGB;
    if (image.width != static_cast<png_uint_32>(canvas.width()) ||
        image.height != static_cast<png_uint_32>(canvas.height())) {
        png_image_free(&image);
        finding("encoded PNG has the wrong size", canvas);
    }
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        finding("encoded PNG does not decode", canvas);
    std::size_t at = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        const scn::Color* row = canvas.row(y);
        for (int x = 0; x < canvas.width(); ++x, at += 3) {
            const scn::Color decoded = (scn::Color{rgb[at]} << 16) | (scn::Color{rgb[at + 1]} << 8) |
                                       scn::Color{rgb[at + 2]};
            if (decoded != row[x]) finding("decoded PNG differs from the canvas", canvas);
        }
    }
}

std::string saveToMemory(const scn::Canvas& canvas, const std::string&) {
    std::vector<unsigned char> png;
    if (!scn::encodePng(canvas, png).ok()) finding("encodePng failed on a valid canvas", canvas);
    checkDecodesToCanvas(png, canvas);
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
    scn::replayBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", discard,
                     options);
    return 0;
}
