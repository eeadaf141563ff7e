// PNG output: how the rows are compressed: the trials, the IDAT chunks, the segments, the threads, the filters.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <rowdeflate/rowdeflate.h>
#include <workteam/worker_team.h>

#include "png/pngout.h"

#include "color_table_p.h"
#include "png_fixtures.h"
#include "pngfilter_p.h"

namespace {

using namespace pngtest;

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
    EXPECT_GT(std::count_if(rampFilters.begin(), rampFilters.end(), [](int f) { return f != 0; }), 50);
    expectSamePixels(ramps, rampPng);
}

// RGB follows the same rule: a flat drawing stays unfiltered, a smooth
// gradient of many colours gets filtered rows; past kPngTrialPixels only the
// unfiltered pass is made.
TEST(PngEncode, RgbPicturesAreFilteredOnlyWhereThatWins) {
    Canvas gradient(300, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            gradient.set(x, y,
                         static_cast<Color>((x * 3 + y) & 0xFF) << 16 | static_cast<Color>(y) << 8 |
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

    rowdeflate::RowStream stream;
    stream.rows = d.height;
    stream.stride = packed + 1;
    stream.pixelBytes = 3;
    stream.segmentBytes = expected.size();  // one segment: the rows in one pass
    std::vector<unsigned char> onePass;
    workteam::WorkerTeam team(1);
    ASSERT_TRUE(rowdeflate::compressRows(
        stream, team,
        [&](std::size_t first, std::size_t count, unsigned char* out) {
            std::memcpy(out, expected.data() + first * stream.stride, count * stream.stride);
        },
        [&](std::span<const unsigned char> b) {
            onePass.insert(onePass.end(), b.begin(), b.end());
            return true;
        }));
    stream.segmentBytes = rowdeflate::kSegmentBytes;
    EXPECT_LE(d.idat.size(), onePass.size() + 64 * rowdeflate::segmentCount(stream)) << "one pass: " << onePass.size();
}

TEST(PngEncode, HoldsThePictureAlone) {
    const scn::Result<std::vector<unsigned char>> bytes = scn::encodePng(Canvas(3, 2, 0xFCFCFC));
    ASSERT_EQ(bytes.status().message(), "");
    const Decoded d = decode(*bytes);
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
    for (int y = 0; y < 1000; ++y)
        c.span(100 + y % 300, 100 + y % 700, y, distinctColor(static_cast<std::uint32_t>(y % 200)));
    return c;
}
Canvas noise16() { return fixture(1024, 768, 16); }
Canvas manyColours() { return fixture(700, 500, 60000); }
Canvas smallGradient() {
    Canvas c(300, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x)
            c.set(x, y, static_cast<Color>((x + y) & 0xFF) << 16 | static_cast<Color>(x & 0xFF));
    }
    return c;
}
Canvas twoColoursTall() { return fixture(3000, 400, 2); }

INSTANTIATE_TEST_SUITE_P(
    Pictures, WorkersTest,
    ::testing::Values(WorkersCase{"indexed_drawing_streamed", drawing}, WorkersCase{"sixteen_colour_noise", noise16},
                      WorkersCase{"rgb_noise", manyColours}, WorkersCase{"rgb_gradient_tried_both_ways", smallGradient},
                      WorkersCase{"one_bit_wide", twoColoursTall}),
    [](const ::testing::TestParamInfo<WorkersCase>& info) { return std::string(info.param.name); });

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

// A run ends at the first pixel of another colour, wherever that falls
// against the steps the search takes (eight pixels, two, one), or at the
// row's end; a pixel differing only in its unused top byte ends it too.
TEST(PixelRuns, EndAtTheFirstOtherPixelOrTheRowsEnd) {
    for (int width = 1; width <= 40; ++width) {
        for (int change = 1; change <= width; ++change) {
            for (const scn::Color other : {0x123456u, 0xFF000000u | 0xA80000u}) {
                std::vector<scn::Color> row(static_cast<std::size_t>(width), 0xA80000);
                std::fill(row.begin() + change, row.end(), other);
                for (int x = 0; x < change; ++x) {
                    ASSERT_EQ(scn::pngout::nextColorChange(row.data(), x, width), change)
                        << "width " << width << ", from " << x << ", other colour " << other;
                }
            }
        }
    }
}

}  // namespace
