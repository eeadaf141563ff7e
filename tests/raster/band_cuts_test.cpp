// A sector's cuts of a wide circle's rows, kept across rows: each row left as the sector's own rule leaves it.
#include "band_cuts_p.h"
#include "curve_rows_p.h"
#include "wide_math_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using scn::raster_detail::BandCuts;
using scn::raster_detail::CircleBand;
using scn::raster_detail::DigitalEllipse;
using scn::raster_detail::halfChord;
using scn::raster_detail::HoleRows;
using scn::raster_detail::intersect;
using scn::raster_detail::kFar;
using scn::raster_detail::OutlineRows;
using scn::raster_detail::outlineRowsInHole;
using scn::raster_detail::ring;
using scn::raster_detail::rowsInHole;
using scn::raster_detail::RowSpans;
using scn::raster_detail::Sector;
using scn::raster_detail::Span;
using std::int64_t;

// The integers of `spans` cut by `inside`, in increasing order.
std::vector<int64_t> within(const RowSpans& spans, const RowSpans& inside) {
    std::vector<int64_t> xs;
    for (const Span& s : {spans.first, spans.second})
        for (const Span& in : {inside.first, inside.second}) {
            const Span both = intersect(s, in);
            for (int64_t x = both.lo; x <= both.hi; ++x) xs.push_back(x);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

RowSpans cut(RowSpans spans, Span onCanvas) {
    return {intersect(spans.first, onCanvas), intersect(spans.second, onCanvas)};
}

struct Band {
    int64_t a1, a2, r, w;
};

// Walks the band's rows from `first` out, each side asked for only where
// `asked` says (as rows off the canvas or the sweep are skipped), and checks
// every row asked for against the sector's row rule.
void expectRowsOfTheRule(const Band& b, int64_t first, Span onCanvas, std::mt19937_64& rng) {
    const CircleBand band(b.r, b.w);
    const Sector sector(b.a1, b.a2);
    const HoleRows start = rowsInHole(sector.pastStart(), band.hole64());
    const HoleRows end = rowsInHole(sector.beforeEnd(), band.hole64());
    BandCuts above(sector, 1, start.above, end.above, onCanvas);
    BandCuts below(sector, -1, start.below, end.below, onCanvas);
    std::bernoulli_distribution asked(0.9);
    for (int64_t t = first; t <= band.reach(); ++t) {
        const int64_t outer = halfChord(band.outer64(), t);
        const RowSpans spans = ring(halfChord(band.hole64(), t), outer);
        for (const int64_t side : {1, -1}) {
            if ((side < 0 && t == 0) || !asked(rng)) continue;
            const RowSpans got = side > 0 ? above.at(t, outer) : below.at(t, outer);
            ASSERT_EQ(within(spans, got), within(spans, cut(sector.row(side * t), onCanvas)))
                << "row " << side * t << " of the band r " << b.r << " w " << b.w << " cut " << b.a1 << ".." << b.a2
                << ", walked from row " << first;
        }
    }
}

// The same for a thin outline's rows, ellipses and circles, from the centre row out.
void expectOutlineRowsOfTheRule(int64_t a1, int64_t a2, int64_t rx, int64_t ry) {
    const DigitalEllipse ellipse(rx, ry);
    const Sector sector(a1, a2);
    const HoleRows start = outlineRowsInHole(sector.pastStart(), ellipse);
    const HoleRows end = outlineRowsInHole(sector.beforeEnd(), ellipse);
    BandCuts above(sector, 1, start.above, end.above, {-kFar, kFar});
    BandCuts below(sector, -1, start.below, end.below, {-kFar, kFar});
    OutlineRows outline(ellipse);
    for (int64_t t = 0; t <= ry; ++t) {
        const OutlineRows::Row row = outline.at(t);
        const RowSpans spans = ring(row.inner, row.outer);
        for (const int64_t side : {1, -1}) {
            if (side < 0 && t == 0) continue;
            const RowSpans got = side > 0 ? above.at(t, row.outer) : below.at(t, row.outer);
            ASSERT_EQ(within(spans, got), within(spans, sector.row(side * t)))
                << "row " << side * t << " of the outline rx " << rx << " ry " << ry << " cut " << a1 << ".." << a2;
        }
    }
}

TEST(BandCuts, LeaveEveryRowWhatTheSectorsRuleLeavesIt) {
    // Rays on the axes (level ones among them) and diagonals, next to them,
    // and sweeps narrow, just under and just over a half turn, and nearly whole.
    const int64_t angles[] = {0, 1, 30, 44, 45, 46, 89, 90, 91, 134, 135, 179, 180, 181, 225, 269, 270, 271, 315, 359};
    std::mt19937_64 rng(2027);
    const Span everywhere{-kFar, kFar};
    for (const int64_t a1 : angles)
        for (const int64_t a2 : angles) {
            if (a1 == a2) continue;
            for (const auto& [r, w] :
                 {std::pair<int64_t, int64_t>{1, 2}, {3, 7}, {17, 2}, {40, 13}, {120, 50}, {300, 9}})
                expectRowsOfTheRule({a1, a2, r, w}, 0, everywhere, rng);
        }
    // Random ones, some walked from a row past the centre, some cut to a
    // canvas that holds only part of the band's columns.
    std::uniform_int_distribution<int64_t> angle(0, 359), radius(1, 400), width(2, 60);
    for (int i = 0; i < 400; ++i) {
        const int64_t a1 = angle(rng), a2 = (a1 + 1 + angle(rng) % 359) % 360, r = radius(rng), w = width(rng);
        const int64_t first = i % 3 == 0 ? static_cast<int64_t>(rng() % static_cast<uint64_t>(r)) : 0;
        const int64_t left = -static_cast<int64_t>(rng() % static_cast<uint64_t>(r + w));
        const Span part{left, left + static_cast<int64_t>(rng() % static_cast<uint64_t>(2 * r))};
        expectRowsOfTheRule({a1, a2, r, w}, first, i % 4 == 0 ? part : everywhere, rng);
    }
}

TEST(BandCuts, LeaveEveryThinOutlineRowWhatTheSectorsRuleLeavesIt) {
    std::mt19937_64 rng(24);
    std::uniform_int_distribution<int64_t> angle(0, 359), radius(0, 300);
    const int64_t rays[] = {0, 1, 45, 89, 90, 91, 179, 180, 269, 270, 359};
    for (const int64_t a1 : rays)
        for (const int64_t a2 : rays)
            if (a1 != a2)
                for (const auto& [rx, ry] : {std::pair<int64_t, int64_t>{24, 24}, {25, 90}, {200, 31}, {3, 40}})
                    expectOutlineRowsOfTheRule(a1, a2, rx, ry);
    for (int i = 0; i < 300; ++i) {
        const int64_t a1 = angle(rng), a2 = (a1 + 1 + angle(rng) % 359) % 360;
        const int64_t rx = radius(rng), ry = i % 3 == 0 ? rx : radius(rng);
        expectOutlineRowsOfTheRule(a1, a2, rx, ry);
    }
}

// Large bands, where the rays cross the hole's rows for hundreds of rows and
// an estimate of where they leave it has room to be off: every seventh degree.
TEST(BandCuts, HoldOnLargeBandsAtEveryDegree) {
    std::mt19937_64 rng(45);
    for (int64_t a = 0; a < 360; a += 7) {
        expectRowsOfTheRule({a, (a + 97) % 360, 5000, 3}, 0, {-kFar, kFar}, rng);
        expectRowsOfTheRule({(a + 200) % 360, a, 2000, 41}, 0, {-kFar, kFar}, rng);
    }
}

// A circle's outline rows stepped from row to row are the digital ellipse's
// own, walked from the centre row, from a row part way out, or from the last,
// as rows off the canvas or the sweep leave them; radii up to the largest.
TEST(CircleOutlineRows, AreTheOutlineRowsOfTheCircle) {
    const int64_t big = (int64_t{1} << 31) - 1;
    struct Walk {
        int64_t r, first, rows;
    };
    const Walk walks[] = {{0, 0, 1},
                          {1, 0, 2},
                          {2, 1, 2},
                          {24, 0, 25},
                          {25, 7, 19},
                          {99, 98, 2},
                          {200, 0, 201},
                          {200, 141, 60},
                          {1000, 0, 1001},
                          {46341, 0, 4000},
                          {46341, 32768, 5000},
                          {46341, 46300, 42},
                          {big, 0, 3000},
                          {big, big - 2000, 2001}};
    for (const Walk& w : walks) {
        const DigitalEllipse circle(w.r, w.r);
        OutlineRows expected(circle);
        scn::raster_detail::CircleOutlineRows stepped(w.r);
        for (int64_t t = w.first; t < w.first + w.rows; ++t) {
            const OutlineRows::Row want = expected.at(t), got = stepped.at(t);
            ASSERT_EQ(got.outer, want.outer) << "r " << w.r << " row " << t << " from " << w.first;
            ASSERT_EQ(got.inner, want.inner) << "r " << w.r << " row " << t << " from " << w.first;
        }
    }
}

}  // namespace
