// Filled polygons.
#include "raster/shapes.h"

namespace scn {

void fillPolygon(Canvas&, std::span<const Point>, Color, const Pen&) {}

}  // namespace scn
