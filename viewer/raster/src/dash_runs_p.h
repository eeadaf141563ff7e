// A dash pattern's runs of drawn and clear steps, as a wide pen's dashes walk them (wide_dash.cpp).
#pragma once

#include <cstdint>

namespace scn::raster_detail {

// The pattern's runs: for each step's place in it (k % 16), whether the
// step is drawn and how many steps its run of like steps reaches back and
// ahead, around the pattern's end; the first drawn step and the longest
// run of clear steps. For a pattern with both set and clear bits, whose
// runs are at most 15 steps.
struct DashRuns {
    explicit DashRuns(std::uint16_t dash);

    bool on[16];
    int back[16];
    int ahead[16];
    int firstOn;           // the first drawn step
    int longestClear = 0;  // the longest run of clear steps
};

// The runs of a pattern with both set and clear bits: the last pattern's
// are kept, as a file's dashed lines mostly share one (dash.cpp).
const DashRuns& runsOf(std::uint16_t dash);

}  // namespace scn::raster_detail
