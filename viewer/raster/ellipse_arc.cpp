// Elliptical arcs and pie slices.
#include <cstdint>

#include "raster/raster.h"

namespace scn {

void drawEllipseArc(Canvas&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                    const Pen&) {}

void fillSector(Canvas&, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, Color,
                const Pen&) {}

}  // namespace scn
