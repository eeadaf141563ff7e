// What the rows of small curves need, looked up rather than worked out: the
// half-widths of the small digital ellipses, and each whole degree's rays'
// parts of their rows.
#pragma once

#include <cstdint>

#include "arc_sector_p.h"
#include "row_spans_p.h"

namespace scn::raster_detail {

// Curves with both radii up to this are small: their rows and offsets lie
// within it of the centre.
inline constexpr std::int64_t kSmallRadius = 16;

inline bool isSmall(std::int64_t rx, std::int64_t ry) { return rx <= kSmallRadius && ry <= kSmallRadius; }

// DigitalEllipse(rx, ry).halfWidth(t) for t = 0 .. ry + 1 (the last -1), for
// radii 0 .. kSmallRadius: worked out once by halfWidth itself, whose root
// and division cost a small arc's row more than the rest of its painting.
const std::int8_t* smallHalfWidths(std::int64_t rx, std::int64_t ry);

// One half-plane's parts of the rows y = -kSmallRadius .. kSmallRadius (y up),
// as HalfPlane::row gives them but cut to the offsets within kSmallRadius + 1,
// which leaves every small curve's pixels where they were.
class SmallCuts {
public:
    Span row(std::int64_t y) const {
        const Part& part = parts_[y + kSmallRadius];
        return {part.lo, part.hi};
    }

    void set(std::int64_t y, Span s);

private:
    struct Part {
        std::int8_t lo;
        std::int8_t hi;
    };
    Part parts_[2 * kSmallRadius + 1];
};

// A whole degree's rays, as Sector's start ray and end ray there.
struct SmallRays {
    SmallCuts pastStart;
    SmallCuts beforeEnd;
};
const SmallRays& smallRaysOf(std::int64_t degrees);

// A sector's part of the rows of a small curve, as Sector::row has them but
// from the cut tables: the two half-planes' rows cost a small slice more than
// its pixels.
class SmallSector {
public:
    explicit SmallSector(const Sector& sector)
        : sector_(sector),
          pastStart_(smallRaysOf(sector.startDegree()).pastStart),
          beforeEnd_(smallRaysOf(sector.endDegree()).beforeEnd) {}

    // Row y, |y| <= kSmallRadius.
    RowSpans row(std::int64_t y) const { return sector_.joined(pastStart_.row(y), beforeEnd_.row(y)); }

private:
    const Sector& sector_;
    const SmallCuts& pastStart_;
    const SmallCuts& beforeEnd_;
};

}  // namespace scn::raster_detail
