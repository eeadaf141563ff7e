// A wide pen's row fill: every length, short, inline or long, paints exactly its pixels.
#include "core/canvas.h"

#include "paint_rows_p.h"
#include "raster_checks.h"

#include <gtest/gtest.h>

namespace {

using namespace rastertest;
using scn::raster_detail::fillBandRow;
using scn::raster_detail::kInlineFill;

// Lengths either side of each of the fill's ways (1 to 3, 4 to 16, the
// inline stores, wmemset), at every start a row of that width allows, so
// an overlapping store one pixel short or long shows as a pixel off.
TEST(BandRowFill, EveryLengthPaintsExactlyItsPixels) {
    constexpr int kWidth = 2 * kInlineFill + 12;
    for (int length = 1; length <= kInlineFill + 8; ++length) {
        for (int start = 0; start + length <= kWidth; ++start) {
            const int last = start + length - 1;
            Canvas canvas(kWidth, 3, kPaper);
            fillBandRow(canvas.row(1), start, last, kInk);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Color want = y == 1 && x >= start && x <= last ? kInk : kPaper;
                    ASSERT_EQ(canvas.get(x, y), want) << "fill " << start << ".." << last << " at " << x << "," << y;
                }
        }
    }
}

}  // namespace
