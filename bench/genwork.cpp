// Writes a generated workload for the comparisons with pycairo and the native peers, or an animation, to
// standard output.
//   scn_workload KIND COUNT [SAVENAME]   (workloads.h lists the kinds)
#include <cstdlib>
#include <iostream>
#include <string>

#include "workloads.h"

int main(int argc, char** argv) {
    const auto kind = argc >= 3 ? scn::bench::workloadNamed(argv[1]) : std::nullopt;
    const long long count = argc >= 3 ? std::atoll(argv[2]) : 0;
    if (argc > 4 || !kind || count < 1) {
        std::cerr << "usage: scn_workload KIND COUNT [SAVENAME]\n"
                     "kinds: text gb2312 turned-text thin-arcs wide-arcs wide-lines ellipses sectors polygons\n"
                     "       rectangles dashes short-lines canvas-8192 canvas-16384 dotted-poly solid-poly\n"
                     "       wide-sectors thin-sectors ball full-canvas\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    scn::bench::writeWorkload(std::cout, *kind, count, argc == 4 ? argv[3] : "bench.png");
    return std::cout.flush() ? 0 : 1;
}
