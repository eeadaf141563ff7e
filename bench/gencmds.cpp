// Writes a generated benchmark command file to standard output, for the peer comparisons.
//   scn_gencmds COMMANDS [WIDTH HEIGHT [palette|rgb [SAVENAME [plot|shapes|classic]]]]
#include <cstdlib>
#include <iostream>
#include <string>

#include "command_gen.h"

int main(int argc, char** argv) {
    const std::string colours = argc >= 5 ? argv[4] : "palette";
    const std::string mix = argc >= 7 ? argv[6] : "plot";
    if (argc < 2 || argc == 3 || argc > 7 || (colours != "palette" && colours != "rgb") ||
        (mix != "plot" && mix != "shapes" && mix != "classic")) {
        std::cerr << "usage: scn_gencmds COMMANDS [WIDTH HEIGHT [palette|rgb [SAVENAME [plot|shapes|classic]]]]\n";
        return 2;
    }
    const long long commands = std::atoll(argv[1]);
    const int width = argc >= 4 ? std::atoi(argv[2]) : 1024;
    const int height = argc >= 4 ? std::atoi(argv[3]) : 768;
    if (commands < 3 || width < 1 || height < 1) {
        std::cerr << "scn_gencmds: at least 3 commands and a canvas of at least 1x1\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    scn::bench::writeCommands(std::cout, commands, width, height,
                              colours == "rgb" ? scn::bench::Colours::AnyRgb : scn::bench::Colours::Palette,
                              argc >= 6 ? argv[5] : "bench.png",
                              mix == "shapes"    ? scn::bench::Mix::Shapes
                              : mix == "classic" ? scn::bench::Mix::Classic
                                                 : scn::bench::Mix::Plot);
    return std::cout.flush() ? 0 : 1;
}
