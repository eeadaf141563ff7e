// Dash patterns: the line styles by number.
#include <cstdint>

#include "raster/raster.h"

namespace scn {

std::uint16_t dashPatternOf(int style, std::uint16_t userPattern) {
    (void)style;
    (void)userPattern;
    return 0xFFFF;
}

}  // namespace scn
