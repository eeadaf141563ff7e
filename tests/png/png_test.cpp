// PNG output: round trips through libpng's reader, the colour-type choice and atomic saving.
#include <rowdeflate/rowdeflate.h>
#include <workteam/worker_team.h>
#include "png/pngout.h"
#include "png/pngfilter.h"

#include <png.h>

#include <gtest/gtest.h>
#include <signal.h>
#include <zlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <ostream>
#include <string>
#include <vector>

// Every call of umask() in this test program goes through here and is
// counted: saving must make none, since setting the umask to read it would
// change it for a moment under any other thread creating a file.
std::atomic<int> umaskCalls{0};

extern "C" mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace {

namespace fs = std::filesystem;
using scn::Canvas;
using scn::Color;

// What a PNG file holds, read back with libpng.
struct Decoded {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = -1;
    std::size_t paletteSize = 0;
    std::vector<Color> palette;       // PLTE entries in order
    std::vector<std::string> chunks;  // chunk types in file order
    std::vector<std::size_t> idatSizes;
    std::vector<unsigned char> idat;  // the IDAT chunks' data, joined
    std::vector<Color> pixels;        // 0xRRGGBB, row by row
};

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The chunk walk reads the header fields and the palette length; libpng's
// simplified reader (which checks every CRC) gives the pixels.
Decoded decode(const std::vector<unsigned char>& file) {
    Decoded d;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return d;
    }
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = bigEndian32(&file[at]);
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        d.chunks.push_back(type);
        if (type == "IHDR" && length == 13) {
            d.width = bigEndian32(&file[at + 8]);
            d.height = bigEndian32(&file[at + 12]);
            d.bitDepth = file[at + 16];
            d.colorType = file[at + 17];
        }
        if (type == "PLTE") {
            d.paletteSize = length / 3;
            for (std::size_t i = 0; i + 3 <= length; i += 3) {
                const unsigned char* p = &file[at + 8 + i];
                d.palette.push_back(Color{p[0]} << 16 | Color{p[1]} << 8 | p[2]);
            }
        }
        if (type == "IDAT") {
            d.idatSizes.push_back(length);
            d.idat.insert(d.idat.end(), &file[at + 8], &file[at + 8 + length]);
        }
        at += 12 + length;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return d;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng: " << image.message;
        png_image_free(&image);
        return d;
    }
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        d.pixels.push_back(Color{rgb[i]} << 16 | Color{rgb[i + 1]} << 8 | rgb[i + 2]);
    }
    return d;
}

std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Colour number k of a fixture: distinct for every k below 65536, and red
// differs from blue for almost every k, so a red/blue swap shows.
Color distinctColor(std::uint32_t k) {
    return (k & 0xFF) << 16 | ((k >> 8) & 0xFF) << 8 | ((k * 97 + 13) & 0xFF);
}

// A well-mixed hash (murmur3's finaliser): noise that deflate cannot shrink much.
std::uint32_t scramble(std::uint32_t n) {
    n ^= n >> 16;
    n *= 0x85EBCA6Bu;
    n ^= n >> 13;
    n *= 0xC2B2AE35u;
    n ^= n >> 16;
    return n;
}

// A canvas using exactly `colors` colours: the first ones in reading order,
// then scattered by a hash so no flip, transposition or shift maps it onto itself.
Canvas fixture(int width, int height, std::uint32_t colors) {
    Canvas canvas(width, height, 0);
    std::uint32_t n = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++n) {
            canvas.set(x, y, distinctColor(n < colors ? n : scramble(n) % colors));
        }
    }
    return canvas;
}

void expectSamePixels(const Canvas& canvas, const Decoded& d) {
    ASSERT_EQ(d.width, static_cast<std::uint32_t>(canvas.width()));
    ASSERT_EQ(d.height, static_cast<std::uint32_t>(canvas.height()));
    ASSERT_EQ(d.pixels.size(), canvas.pixels().size());
    std::size_t i = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x, ++i) {
            ASSERT_EQ(d.pixels[i], canvas.get(x, y)) << "pixel (" << x << ", " << y << ")";
        }
    }
}

std::vector<unsigned char> encode(const Canvas& canvas, std::size_t workers = 0) {
    std::vector<unsigned char> bytes;
    const std::string reason = scn::encodePng(canvas, bytes, workers);
    EXPECT_EQ(reason, "");
    return bytes;
}

Decoded encodeAndDecode(const Canvas& canvas) { return decode(encode(canvas)); }

// ------------------------------------------------------------ colour type

struct ColorCase {
    std::uint32_t colors;
    int width;
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.colors << " colours, " << c.width << " wide"; }

class ColorTypeTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTypeTest, PicksTheSmallestFormAndRoundTripsEveryPixel) {
    const ColorCase c = GetParam();
    const int height = std::max<int>(5, static_cast<int>((c.colors + c.width - 1) / c.width));
    const Canvas canvas = fixture(c.width, height, c.colors);
    const Decoded d = encodeAndDecode(canvas);

    EXPECT_EQ(d.colorType, c.colorType);
    EXPECT_EQ(d.bitDepth, c.bitDepth);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        EXPECT_EQ(d.paletteSize, c.colors);  // every colour used, none twice
        ASSERT_GE(d.chunks.size(), 4u);
        EXPECT_EQ(d.chunks[1], "PLTE");
    } else {
        EXPECT_EQ(std::count(d.chunks.begin(), d.chunks.end(), "PLTE"), 0);
    }
    // Nothing but the image: IHDR, PLTE for indexed, IDAT..., IEND.
    ASSERT_FALSE(d.chunks.empty());
    EXPECT_EQ(d.chunks.front(), "IHDR");
    EXPECT_EQ(d.chunks.back(), "IEND");
    for (const std::string& type : d.chunks) {
        EXPECT_TRUE(type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND") << type;
    }
    expectSamePixels(canvas, d);
}

constexpr int kP = PNG_COLOR_TYPE_PALETTE;
constexpr int kRgb = PNG_COLOR_TYPE_RGB;

// Widths 1, 8 and 37 put the row end on, and off, a byte boundary at every depth.
INSTANTIATE_TEST_SUITE_P(Boundaries, ColorTypeTest,
                         ::testing::Values(ColorCase{1, 37, kP, 1}, ColorCase{2, 37, kP, 1},
                                           ColorCase{2, 8, kP, 1}, ColorCase{3, 37, kP, 2},
                                           ColorCase{4, 1, kP, 2}, ColorCase{5, 37, kP, 4},
                                           ColorCase{16, 8, kP, 4}, ColorCase{16, 37, kP, 4},
                                           ColorCase{17, 37, kP, 8}, ColorCase{255, 37, kP, 8},
                                           ColorCase{256, 37, kP, 8}, ColorCase{256, 1, kP, 8},
                                           ColorCase{257, 37, kRgb, 8},
                                           ColorCase{257, 1, kRgb, 8},
                                           ColorCase{5000, 37, kRgb, 8}),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                             return std::to_string(info.param.colors) + "colours_width" +
                                    std::to_string(info.param.width);
                         });

TEST(PngEncode, AColourFirstSeenAtTheLastPixelStillCounts) {
    // 256 colours everywhere but the last pixel, which brings the 257th.
    Canvas canvas = fixture(40, 30, 256);
    canvas.set(39, 29, 0xFEDCBA);
    const Decoded d = encodeAndDecode(canvas);
    EXPECT_EQ(d.colorType, kRgb);
    expectSamePixels(canvas, d);
}

TEST(PngEncode, OnePixelCanvasKeepsItsChannelOrder) {
    const Canvas canvas(1, 1, 0x123456);
    const Decoded d = encodeAndDecode(canvas);
    EXPECT_EQ(d.colorType, kP);
    EXPECT_EQ(d.bitDepth, 1);
    ASSERT_EQ(d.pixels.size(), 1u);
    EXPECT_EQ(d.pixels[0], 0x123456u);
}

TEST(PngEncode, ChannelsLandInTheirPlaceInBothForms) {
    // Pure primaries at known corners; the rest of the canvas decides the form.
    for (const std::uint32_t background : {1u, 1000u}) {
        SCOPED_TRACE(background == 1 ? "indexed" : "rgb");
        Canvas canvas = fixture(40, 30, background);
        canvas.set(0, 0, 0xFF0000);
        canvas.set(39, 0, 0x00FF00);
        canvas.set(0, 29, 0x0000FF);
        const Decoded d = encodeAndDecode(canvas);
        ASSERT_EQ(d.pixels.size(), 40u * 30u);
        EXPECT_EQ(d.pixels[0], 0xFF0000u);
        EXPECT_EQ(d.pixels[39], 0x00FF00u);
        EXPECT_EQ(d.pixels[29 * 40], 0x0000FFu);
        expectSamePixels(canvas, d);
    }
}

struct ShapeCase {
    int width;
    int height;
    std::uint32_t colors;
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.width << " x " << c.height << ", " << c.colors << " colours"; }

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// The widest row, the tallest column, and a canvas past kPngTrialPixels,
// which takes the single-pass road.
TEST_P(ShapeTest, ExtremeShapesRoundTrip) {
    const ShapeCase c = GetParam();
    const Canvas canvas = fixture(c.width, c.height, c.colors);
    expectSamePixels(canvas, encodeAndDecode(canvas));
}

INSTANTIATE_TEST_SUITE_P(Extremes, ShapeTest,
                         ::testing::Values(ShapeCase{scn::kMaxSide, 2, 3},
                                           ShapeCase{scn::kMaxSide, 1, 300},
                                           ShapeCase{1, 5000, 17}, ShapeCase{1025, 1025, 2},
                                           ShapeCase{1025, 1025, 40000}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_" +
                                    std::to_string(info.param.colors) + "colours";
                         });

// The filter type byte that starts each row of an image with `bytesPerPixel`
// bytes a pixel (1 for 8-bit indexed, 3 for RGB).
std::vector<int> rowFilters(const Decoded& d, std::size_t bytesPerPixel = 1) {
    const std::size_t stride = 1 + bytesPerPixel * std::size_t{d.width};
    std::vector<unsigned char> raw(stride * d.height);
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, d.idat.data(), d.idat.size()), Z_OK);
    EXPECT_EQ(size, raw.size());
    std::vector<int> filters;
    for (std::size_t at = 0; at < size; at += stride) filters.push_back(raw[at]);
    return filters;
}

// Which trial wins depends on the picture, so the kept result must follow it:
// flat shapes deflate best unfiltered, rows that each add one to the row
// above (noise otherwise) only once filtered.
TEST(PngEncode, KeepsWhicheverTrialComesOutSmallest) {
    Canvas flat(256, 256, 0xFCFCFC);
    for (int y = 40; y < 200; ++y) flat.span(30, 220, y, 0xA80000);
    for (int i = 0; i < 256; ++i) flat.set(i, i, 0);
    for (int v = 0; v < 20; ++v) flat.set(v, 0, 0x010101u * static_cast<Color>(v));  // 8-bit

    Canvas ramps(256, 64, 0);
    for (int x = 0; x < 256; ++x) {
        ramps.set(x, 0, 0x010101u * static_cast<Color>(x));  // palette index == grey level
        for (int y = 1; y < 64; ++y) {
            ramps.set(x, y, 0x010101u * ((scramble(static_cast<std::uint32_t>(x)) + y) & 0xFF));
        }
    }

    const Decoded flatPng = encodeAndDecode(flat);
    const Decoded rampPng = encodeAndDecode(ramps);
    ASSERT_EQ(flatPng.bitDepth, 8);
    ASSERT_EQ(rampPng.bitDepth, 8);
    const std::vector<int> flatFilters = rowFilters(flatPng);
    const std::vector<int> rampFilters = rowFilters(rampPng);
    EXPECT_EQ(std::count(flatFilters.begin(), flatFilters.end(), 0), 256);
    EXPECT_GT(std::count_if(rampFilters.begin(), rampFilters.end(), [](int f) { return f != 0; }),
              50);
    expectSamePixels(ramps, rampPng);
}

// RGB follows the same rule: a flat drawing stays unfiltered, a smooth
// gradient of many colours gets filtered rows; past kPngTrialPixels only the
// unfiltered pass is made.
TEST(PngEncode, RgbPicturesAreFilteredOnlyWhereThatWins) {
    Canvas gradient(300, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            gradient.set(x, y, static_cast<Color>((x * 3 + y) & 0xFF) << 16 | static_cast<Color>(y) << 8 |
                                   static_cast<Color>((x + 2 * y) & 0xFF));
        }
    }
    Canvas large(1100, 1000, 0xFCFCFC);  // 1.1 M pixels
    for (int y = 0; y < 1000; ++y) {
        large.span(100, 100 + y % 700, y, distinctColor(static_cast<std::uint32_t>(y)));
    }
    static_assert(std::int64_t{1100} * 1000 > scn::kPngTrialPixels);

    const Decoded gradientPng = encodeAndDecode(gradient);
    const Decoded largePng = encodeAndDecode(large);
    ASSERT_EQ(gradientPng.colorType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(largePng.colorType, PNG_COLOR_TYPE_RGB);
    const std::vector<int> gradientFilters = rowFilters(gradientPng, 3);
    const std::vector<int> largeFilters = rowFilters(largePng, 3);
    EXPECT_EQ(std::count(gradientFilters.begin(), gradientFilters.end(), 0), 0);
    EXPECT_EQ(std::count(largeFilters.begin(), largeFilters.end(), 0), 1000);
    expectSamePixels(gradient, gradientPng);
    expectSamePixels(large, largePng);
}

Canvas smallGradient();

// Data past one IDAT chunk's worth goes out in whole chunks of 256 KiB,
// the last one shorter, and libpng reads them as one stream.
TEST(PngEncode, SplitsTheDataIntoWholeIdatChunks) {
    Canvas noise(1200, 900, 0);
    for (int y = 0; y < 900; ++y) {
        for (int x = 0; x < 1200; ++x) {
            noise.set(x, y, distinctColor(scramble(static_cast<std::uint32_t>(y * 1200 + x)) % 200));
        }
    }
    const Decoded d = encodeAndDecode(noise);
    ASSERT_GE(d.idatSizes.size(), 3u);
    for (std::size_t i = 0; i + 1 < d.idatSizes.size(); ++i) EXPECT_EQ(d.idatSizes[i], 256u * 1024u) << i;
    EXPECT_GT(d.idatSizes.back(), 0u);
    EXPECT_LE(d.idatSizes.back(), 256u * 1024u);
    expectSamePixels(noise, d);
}

// Filtered rows are prepared in segments on several threads, each segment
// with the rows before it that make its window, filtered from the row above
// them: the data must be exactly what one pass of the adaptive filter over
// all rows gives, and the window right, so that it compresses as one pass
// does. The fixture: RGB noise, each row the one above plus a little noise
// that repeats every 32 rows, 1024 bytes a row. So rows filtered Up (not
// plain ones) repeat exactly a window back, and the first row of every
// segment finds its match in the first row of its window, which is right
// only if it was filtered against the row above it.
TEST(PngEncode, FilteredSegmentsAreOnePassOverAllRows) {
    Canvas canvas(341, 700, 0);  // under kPngTrialPixels: both trials
    std::vector<std::uint32_t> channels(3 * 341);
    for (std::size_t i = 0; i < channels.size(); ++i) channels[i] = scramble(static_cast<std::uint32_t>(i)) & 0xFF;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            Color c = 0;
            for (int k = 0; k < 3; ++k) {
                std::uint32_t& v = channels[static_cast<std::size_t>(3 * x + k)];
                v = (v + scramble(static_cast<std::uint32_t>(((y % 32) * 341 + x) * 3 + k)) % 41 + 236) & 0xFF;
                c = c << 8 | v;
            }
            canvas.set(x, y, c);
        }
    }
    const Decoded d = decode(encode(canvas, 8));
    ASSERT_EQ(d.colorType, kRgb);
    const std::size_t packed = 3 * std::size_t{d.width};
    std::vector<unsigned char> expected;
    scn::AdaptiveRowFilter filter(packed, 3);
    std::vector<unsigned char> row(packed);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Color c = canvas.get(x, y);
            row[3 * x] = static_cast<unsigned char>(c >> 16);
            row[3 * x + 1] = static_cast<unsigned char>(c >> 8);
            row[3 * x + 2] = static_cast<unsigned char>(c);
        }
        const std::span<const unsigned char> out = filter.filter(row);
        expected.insert(expected.end(), out.begin(), out.end());
    }
    std::vector<unsigned char> raw(expected.size());
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, d.idat.data(), d.idat.size()), Z_OK);
    ASSERT_EQ(size, raw.size());
    ASSERT_TRUE(raw == expected);

    scn::RowStream stream;
    stream.rows = d.height;
    stream.stride = packed + 1;
    stream.pixelBytes = 3;
    stream.segmentBytes = expected.size();  // one segment: the rows in one pass
    std::vector<unsigned char> onePass;
    scn::WorkerTeam team(1);
    ASSERT_TRUE(scn::compressRows(
        stream, team,
        [&](std::size_t first, std::size_t count, unsigned char* out) {
            std::memcpy(out, expected.data() + first * stream.stride, count * stream.stride);
        },
        [&](std::span<const unsigned char> b) {
            onePass.insert(onePass.end(), b.begin(), b.end());
            return true;
        }));
    stream.segmentBytes = scn::kSegmentBytes;
    EXPECT_LE(d.idat.size(), onePass.size() + 64 * scn::segmentCount(stream)) << "one pass: " << onePass.size();
}

TEST(PngEncode, ClearsWhatTheBufferHeldBefore) {
    std::vector<unsigned char> bytes(1000, 0xAB);
    ASSERT_EQ(scn::encodePng(Canvas(3, 2, 0xFCFCFC), bytes), "");
    const Decoded d = decode(bytes);
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(d.pixels, std::vector<Color>(6, 0xFCFCFC));
}

// ------------------------------------------------------------ threads

struct WorkersCase {
    const char* name;
    Canvas (*make)();
};

[[maybe_unused]] void PrintTo(const WorkersCase& c, std::ostream* os) { *os << c.name; }

class WorkersTest : public ::testing::TestWithParam<WorkersCase> {};

// The file depends on the canvas alone: the same bytes from 1, 2 and 8
// threads, for pictures cut into many segments and palette bands, streamed
// or tried both ways, indexed at each depth and RGB.
TEST_P(WorkersTest, TheSameBytesWhateverTheNumberOfThreads) {
    const Canvas canvas = GetParam().make();
    const std::vector<unsigned char> one = encode(canvas, 1);
    expectSamePixels(canvas, decode(one));
    EXPECT_EQ(encode(canvas, 2), one);
    EXPECT_EQ(encode(canvas, 8), one);
}

Canvas drawing() {
    Canvas c(1100, 1000, 0xFCFCFC);
    for (int y = 0; y < 1000; ++y) c.span(100 + y % 300, 100 + y % 700, y, distinctColor(static_cast<std::uint32_t>(y % 200)));
    return c;
}
Canvas noise16() { return fixture(1024, 768, 16); }
Canvas manyColours() { return fixture(700, 500, 60000); }
Canvas smallGradient() {
    Canvas c(300, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) c.set(x, y, static_cast<Color>((x + y) & 0xFF) << 16 | static_cast<Color>(x & 0xFF));
    }
    return c;
}
Canvas twoColoursTall() { return fixture(3000, 400, 2); }

INSTANTIATE_TEST_SUITE_P(Pictures, WorkersTest,
                         ::testing::Values(WorkersCase{"indexed_drawing_streamed", drawing},
                                           WorkersCase{"sixteen_colour_noise", noise16},
                                           WorkersCase{"rgb_noise", manyColours},
                                           WorkersCase{"rgb_gradient_tried_both_ways", smallGradient},
                                           WorkersCase{"one_bit_wide", twoColoursTall}),
                         [](const ::testing::TestParamInfo<WorkersCase>& info) { return std::string(info.param.name); });

// The palette is gathered in bands of rows by several threads and merged:
// it must still be in order of first appearance, reading rows top to
// bottom, and a colour repeated in later bands must not come twice.
TEST(PngEncode, ThePaletteFollowsFirstAppearanceAcrossBands) {
    Canvas canvas(50, 2000, 0x000001);
    std::vector<Color> expected{0x000001};
    for (std::uint32_t k = 0; k < 200; ++k) {
        const Color c = distinctColor(k + 7);
        const int y = 1999 - static_cast<int>(k) * 9;  // later colours higher up: bands finish out of order
        canvas.set(static_cast<int>(k % 50), y, c);
        canvas.set(static_cast<int>((k + 1) % 50), y - 4, c);  // again, in the same or the band above
    }
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Color c = canvas.get(x, y);
            if (std::find(expected.begin(), expected.end(), c) == expected.end()) expected.push_back(c);
        }
    }
    const Decoded d = decode(encode(canvas, 8));
    EXPECT_EQ(d.palette, expected);
    expectSamePixels(canvas, d);
}

// No band alone has more than 256 colours, but together they do: the
// picture must be RGB.
TEST(PngEncode, ColoursOfAllBandsCountTogether) {
    Canvas canvas(40, 1000, 0);
    for (std::uint32_t k = 0; k < 300; ++k) canvas.set(static_cast<int>(k % 40), static_cast<int>(k * 3), distinctColor(k + 1));
    for (const std::size_t workers : {std::size_t{1}, std::size_t{8}}) {
        const Decoded d = decode(encode(canvas, workers));
        EXPECT_EQ(d.colorType, kRgb) << workers << " workers";
        expectSamePixels(canvas, d);
    }
}

// ---------------------------------------------------------------- filters

using scn::PngFilter;

// Undoes a filter as a decoder does, straight from the PNG definition.
std::vector<unsigned char> unfilter(PngFilter type, const std::vector<unsigned char>& filtered,
                                    const std::vector<unsigned char>& prior, std::size_t bpp) {
    std::vector<unsigned char> row(filtered.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = prior[i];
        const int c = i >= bpp ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
            case PngFilter::None: break;
            case PngFilter::Sub: predicted = a; break;
            case PngFilter::Up: predicted = b; break;
            case PngFilter::Average: predicted = (a + b) / 2; break;
            case PngFilter::Paeth: {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
        }
        row[i] = static_cast<unsigned char>(filtered[i] + predicted);
    }
    return row;
}

// Bytes below `range`: a small range makes Paeth's ties, where the order
// of its tests decides, come up all the time.
std::vector<unsigned char> randomRow(std::size_t n, std::mt19937& random, unsigned range = 256) {
    std::vector<unsigned char> row(n);
    for (unsigned char& b : row) b = static_cast<unsigned char>(random() % range);
    return row;
}

TEST(PngFilters, EveryTypeUndoesExactly) {
    std::mt19937 random(5);
    for (const std::size_t bpp : {std::size_t{1}, std::size_t{3}}) {
        for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{37}}) {
            for (int t = 0; t < 5; ++t) {
                const auto type = static_cast<PngFilter>(t);
                SCOPED_TRACE("bpp " + std::to_string(bpp) + ", " + std::to_string(n) + " bytes, type " +
                             std::to_string(t));
                for (const unsigned range : {256u, 8u}) {
                    const std::vector<unsigned char> row = randomRow(n, random, range);
                    for (const std::vector<unsigned char>& prior :
                         {std::vector<unsigned char>(n, 0), randomRow(n, random, range)}) {
                        std::vector<unsigned char> out(n);
                        scn::filterRow(type, row, prior, bpp, out);
                        EXPECT_EQ(unfilter(type, out, prior, bpp), row);
                    }
                }
            }
        }
    }
}

// Each row takes the type whose bytes sum least in magnitude, and the next
// row is filtered against this one.
TEST(PngFilters, TheAdaptiveChoiceTakesTheLeastSumAndRemembersTheRow) {
    const std::size_t n = 60;
    std::vector<unsigned char> small(n);
    std::vector<unsigned char> ramp(n);
    std::vector<unsigned char> rampPlusOne(n);
    for (std::size_t i = 0; i < n; ++i) {
        small[i] = i % 2 == 0 ? 0 : 5;
        ramp[i] = static_cast<unsigned char>(100 + 3 * i);
        rampPlusOne[i] = static_cast<unsigned char>(ramp[i] + 1);
    }
    struct Step {
        const std::vector<unsigned char>* row;
        PngFilter expected;
    };
    // Small bytes over the zero row: None (Up ties, and the lower type wins).
    // A ramp: Sub leaves threes. The ramp plus one: Up leaves ones, which
    // only holds if the ramp itself was kept as the row above.
    const Step steps[] = {{&small, PngFilter::None}, {&ramp, PngFilter::Sub}, {&rampPlusOne, PngFilter::Up}};
    scn::AdaptiveRowFilter filter(n, 1);
    std::vector<unsigned char> prior(n, 0);
    for (const Step& step : steps) {
        const std::span<const unsigned char> out = filter.filter(*step.row);
        ASSERT_EQ(out.size(), n + 1);
        EXPECT_EQ(out[0], static_cast<unsigned char>(step.expected));
        std::vector<unsigned char> expected(n);
        scn::filterRow(step.expected, *step.row, prior, 1, expected);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 1));
        prior = *step.row;
    }
}

// ----------------------------------------------------------------- saving

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Each test saves into a fresh folder of its own and can list what is left in it.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "png_test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr) << std::strerror(errno);
        dir_ = name;
        savedUmask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(savedUmask_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    static void writeText(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string readText(const fs::path& path) {
        const std::vector<unsigned char> bytes = readFile(path);
        return {bytes.begin(), bytes.end()};
    }

    static mode_t modeOf(const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    // Saves under a 4 KiB file-size limit and checks what the failure left.
    void expectFailedWriteKeepsOlderFile(const Canvas& canvas);

    fs::path dir_;
    mode_t savedUmask_ = 022;
};

// A small canvas (written from memory after the trials) and one past
// kPngTrialPixels (streamed into the file).
Canvas smallCanvas() { return fixture(300, 200, 5000); }
Canvas largeCanvas() { return fixture(1025, 1025, 16); }
static_assert(std::int64_t{1025} * 1025 > scn::kPngTrialPixels);

TEST_F(SaveTest, WritesTheWholePictureWithTheUsualModeAndNoLeftovers) {
    for (const Canvas& canvas : {smallCanvas(), largeCanvas()}) {
        SCOPED_TRACE(canvas.width());
        const fs::path path = dir_ / "pic.png";
        ASSERT_EQ(scn::savePng(canvas, path), "");
        EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
        EXPECT_EQ(modeOf(path), 0644u);
        EXPECT_EQ(currentUmask(), 022u);  // read, not changed
        expectSamePixels(canvas, decode(readFile(path)));
    }
}

TEST_F(SaveTest, TheModeFollowsTheUmask) {
    const struct {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
    for (const auto& c : cases) {
        ::umask(c.umask);
        const fs::path path = dir_ / ("mask" + std::to_string(c.umask) + ".png");
        const int callsBefore = umaskCalls;
        ASSERT_EQ(scn::savePng(Canvas(2, 2, 0), path), "");
        EXPECT_EQ(umaskCalls, callsBefore) << "the save read the umask by setting it";
        EXPECT_EQ(modeOf(path), c.mode) << "umask " << std::oct << c.umask;
        EXPECT_EQ(currentUmask(), c.umask);
    }
}

// Saves from several threads at once into one folder, each under its own
// temporary name: every picture lands whole, with the usual mode, and
// nothing else is left.
TEST_F(SaveTest, SavesFromSeveralThreadsAtOnce) {
    constexpr int kSavers = 6;
    std::vector<Canvas> canvases;
    for (int i = 0; i < kSavers; ++i) canvases.push_back(fixture(300 + i, 200, 5 + static_cast<std::uint32_t>(i)));
    std::vector<std::string> reasons(kSavers);
    std::vector<std::thread> savers;
    for (int i = 0; i < kSavers; ++i) {
        savers.emplace_back([&, i] {
            for (int round = 0; round < 5 && reasons[i].empty(); ++round) {
                reasons[i] = scn::savePng(canvases[i], dir_ / ("pic" + std::to_string(i) + ".png"));
            }
        });
    }
    for (std::thread& t : savers) t.join();
    std::vector<std::string> expected;
    for (int i = 0; i < kSavers; ++i) {
        EXPECT_EQ(reasons[i], "") << i;
        expected.push_back("pic" + std::to_string(i) + ".png");
        const fs::path path = dir_ / expected.back();
        EXPECT_EQ(modeOf(path), 0644u);
        expectSamePixels(canvases[i], decode(readFile(path)));
    }
    EXPECT_EQ(entries(), expected);
}

TEST_F(SaveTest, ReplacesAnOlderFileAndItsMode) {
    const fs::path path = dir_ / "pic.png";
    writeText(path, "older content");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    const Canvas canvas = fixture(9, 7, 5);
    ASSERT_EQ(scn::savePng(canvas, path), "");
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
    expectSamePixels(canvas, decode(readFile(path)));
}

TEST_F(SaveTest, ARelativeNameLandsInTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const std::string reason = scn::savePng(Canvas(4, 4, 0xA80000), "here.png");
    fs::current_path(before);
    ASSERT_EQ(reason, "");
    EXPECT_EQ(entries(), std::vector<std::string>{"here.png"});
}

struct FailureCase {
    const char* what;
    std::string (*target)(const fs::path& dir);  // makes the obstacle, returns the path
    int error;                                   // the errno the reason names
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class SaveFailureTest : public SaveTest, public ::testing::WithParamInterface<FailureCase> {};

// A failed save names the path and the cause, leaves the older file and
// everything else in the folder as it was, and leaves no temporary file.
TEST_P(SaveFailureTest, FailsCleanly) {
    const FailureCase c = GetParam();
    writeText(dir_ / "older.png", "older content");
    const std::string path = c.target(dir_);
    const std::vector<std::string> before = entries();

    const std::string reason = scn::savePng(fixture(20, 20, 3), path);

    EXPECT_EQ(reason, "cannot save '" + path + "': " + std::strerror(c.error)) << c.what;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readText(dir_ / "older.png"), "older content");
}

std::string missingFolder(const fs::path& dir) { return dir / "no-such-folder" / "pic.png"; }

std::string existingFolder(const fs::path& dir) {
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "sub" / "inside.txt") << "kept";
    return dir / "sub";
}

std::string nameTooLong(const fs::path& dir) { return dir / (std::string(300, 'n') + ".png"); }

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveFailureTest,
    ::testing::Values(FailureCase{"missing folder", missingFolder, ENOENT},
                      FailureCase{"path is a folder", existingFolder, EISDIR},
                      FailureCase{"name too long for the folder", nameTooLong, ENAMETOOLONG}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(SaveTest, TheDirectoryTargetKeepsItsContents) {
    const fs::path sub = existingFolder(dir_);
    EXPECT_NE(scn::savePng(Canvas(3, 3, 0), sub), "");
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(readText(sub / "inside.txt"), "kept");
}

// A file-size limit makes the writes themselves fail part-way, after the
// temporary file exists: the older picture must survive whole.
TEST_F(SaveTest, AWriteFailingMidwayKeepsTheOlderFile) {
    for (const Canvas& canvas : {smallCanvas(), largeCanvas()}) {  // both encode past 4 KiB
        SCOPED_TRACE(canvas.width());
        expectFailedWriteKeepsOlderFile(canvas);
    }
}

void SaveTest::expectFailedWriteKeepsOlderFile(const Canvas& canvas) {
    const fs::path path = dir_ / "pic.png";
    writeText(path, "older content");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string reason = scn::savePng(canvas, path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(reason, "cannot save '" + path.string() + "': " + std::strerror(EFBIG));
    EXPECT_EQ(entries(), std::vector<std::string>{"pic.png"});
    EXPECT_EQ(readText(path), "older content");
}

}  // namespace
