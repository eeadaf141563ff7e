// The tables of small curves' rows, made on first use from the rules' own code.
#include "small_rows_p.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "curve_rows_p.h"

namespace scn::raster_detail {
namespace {

using std::int64_t;

constexpr int64_t kSides = kSmallRadius + 1;
constexpr int64_t kRows = kSmallRadius + 2;  // t = 0 .. ry + 1

struct HalfWidthTable {
    std::int8_t at[kSides][kSides][kRows];
};

HalfWidthTable halfWidthTable() {
    HalfWidthTable table{};
    for (int64_t rx = 0; rx <= kSmallRadius; ++rx)
        for (int64_t ry = 0; ry <= kSmallRadius; ++ry) {
            const DigitalEllipse ellipse(rx, ry);
            for (int64_t t = 0; t <= ry + 1; ++t) table.at[rx][ry][t] = static_cast<std::int8_t>(ellipse.halfWidth(t));
        }
    return table;
}

// Beyond every offset of a small curve, on either side.
constexpr int64_t kBeyond = kSmallRadius + 1;

SmallCuts cutsOf(const HalfPlane& plane) {
    SmallCuts cuts;
    for (int64_t y = -kSmallRadius; y <= kSmallRadius; ++y) cuts.set(y, plane.row(y));
    return cuts;
}

// A sector holds its start ray's half-plane and its end ray's: any sector
// from and to that degree gives them.
SmallRays raysAt(int64_t degrees) {
    const Sector from(degrees, (degrees + 1) % 360), to((degrees + 359) % 360, degrees);
    return {cutsOf(from.pastStart()), cutsOf(to.beforeEnd())};
}

}  // namespace

const std::int8_t* smallHalfWidths(int64_t rx, int64_t ry) {
    static const HalfWidthTable table = halfWidthTable();
    return table.at[rx][ry];
}

void SmallCuts::set(int64_t y, Span s) {
    // A half-plane's row is a half-line, all of the row, or none of it as
    // Span{}: clamped, each stays what it is on a small curve's offsets.
    auto cut = [](int64_t v) { return static_cast<std::int8_t>(std::clamp(v, -kBeyond, kBeyond)); };
    parts_[y + kSmallRadius] = {cut(s.lo), cut(s.hi)};
}

const SmallRays& smallRaysOf(int64_t degrees) {
    static const std::array<SmallRays, 360> rays = [] {
        std::array<SmallRays, 360> all{};
        for (int64_t d = 0; d < 360; ++d) all[static_cast<std::size_t>(d)] = raysAt(d);
        return all;
    }();
    return rays[static_cast<std::size_t>(degrees)];
}

}  // namespace scn::raster_detail
