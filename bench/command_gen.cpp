// Generated command files for the benchmarks: short lines, small circles and colour changes.
#include "command_gen.h"

#include <sstream>

#include "generator_p.h"

namespace scn::bench {
namespace {

// Lines up to 16 pixels long and circles up to radius 16: the kind of
// primitive a plot is made of, cheap enough that parsing shows in the total.
constexpr int kReach = 16;

void writeLine(std::ostream& out, Random& random, int width, int height) {
    const auto x = random.below(width);
    const auto y = random.below(height);
    out << "line " << x << ' ' << y << ' ' << x + random.below(2 * kReach + 1) - kReach << ' '
        << y + random.below(2 * kReach + 1) - kReach << '\n';
}

void writeCircle(std::ostream& out, Random& random, int width, int height) {
    out << "circle " << random.below(width) << ' ' << random.below(height) << ' '
        << 1 + random.below(kReach) << '\n';
}

std::int64_t randomColour(Random& random, Colours colours) {
    return colours == Colours::Palette ? kPalette[random.below(16)] : random.below(0x1000000);
}

}  // namespace

void writeCommands(std::ostream& out, std::int64_t commands, int width, int height,
                   Colours colours, const std::string& saveName) {
    Random random;
    out << "initgraph " << width << ' ' << height << '\n' << "setbkcolor 16579836\n";
    for (std::int64_t i = 3; i < commands; ++i) {
        const auto kind = random.below(100);
        if (kind < 60) writeLine(out, random, width, height);
        else if (kind < 85) writeCircle(out, random, width, height);
        else out << "setcolor " << randomColour(random, colours) << '\n';
    }
    out << "saveimg " << saveName << '\n';
}

std::string generateCommands(std::int64_t commands, int width, int height, Colours colours) {
    std::ostringstream out;
    writeCommands(out, commands, width, height, colours);
    return std::move(out).str();
}

}  // namespace scn::bench
