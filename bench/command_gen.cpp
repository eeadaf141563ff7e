// Generated command files for the benchmarks: small shapes of each kind, and changes of colour and style.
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
    out << "circle " << random.below(width) << ' ' << random.below(height) << ' ' << 1 + random.below(kReach) << '\n';
}

std::int64_t randomColour(Random& random, Colours colours) {
    return colours == Colours::Palette ? kPalette[random.below(16)] : random.below(0x1000000);
}

void writePlotLine(std::ostream& out, Random& random, int width, int height, Colours colours) {
    const auto kind = random.below(100);
    if (kind < 60) writeLine(out, random, width, height);
    else if (kind < 85) writeCircle(out, random, width, height);
    else out << "setcolor " << randomColour(random, colours) << '\n';
}

// A point within kReach of (x, y), written as " x y".
void writeNear(std::ostream& out, Random& random, std::int64_t x, std::int64_t y) {
    out << ' ' << x + random.below(2 * kReach + 1) - kReach << ' ' << y + random.below(2 * kReach + 1) - kReach;
}

void writeAngles(std::ostream& out, Random& random) {
    const auto from = random.below(360);
    out << ' ' << from << ' ' << from + 1 + random.below(359);
}

// Where the current position of the file being written is.
struct Position {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// One of the shapes, each as likely as the next, within kReach of a random
// point; lineto and linerel stay within kReach of the current position.
void writeShape(std::ostream& out, Random& random, int width, int height, Position& at) {
    const auto x = random.below(width);
    const auto y = random.below(height);
    const auto radius = [&random] { return random.below(kReach + 1); };
    const auto step = [&random] { return random.below(2 * kReach + 1) - kReach; };
    switch (random.below(11)) {
    case 0: out << "putpixel " << x << ' ' << y << ' ' << kPalette[random.below(16)]; break;
    case 1:
        out << "moveto " << x << ' ' << y;
        at = {x, y};
        break;
    case 2:
        at = {at.x + step(), at.y + step()};
        out << "lineto " << at.x << ' ' << at.y;
        break;
    case 3: {
        const auto dx = step();
        const auto dy = step();
        out << "linerel " << dx << ' ' << dy;
        at = {at.x + dx, at.y + dy};
        break;
    }
    case 4:
        out << "rectangle " << x << ' ' << y;
        writeNear(out, random, x, y);
        break;
    case 5:
        out << "bar " << x << ' ' << y;
        writeNear(out, random, x, y);
        break;
    case 6:
        out << "ellipse " << x << ' ' << y;
        writeAngles(out, random);
        out << ' ' << radius() << ' ' << radius();
        break;
    case 7:
        out << "sector " << x << ' ' << y;
        writeAngles(out, random);
        out << ' ' << radius() << ' ' << radius();
        break;
    case 8:
        out << "pieslice " << x << ' ' << y;
        writeAngles(out, random);
        out << ' ' << radius();
        break;
    default: {
        // Polygons of 3 to 8 points, drawn and filled as often as each other.
        const auto points = 3 + random.below(6);
        out << (random.below(2) == 0 ? "drawpoly " : "fillpoly ") << points;
        for (std::int64_t i = 0; i < points; ++i) writeNear(out, random, x, y);
        break;
    }
    }
    out << '\n';
}

void writeShapesLine(std::ostream& out, Random& random, int width, int height, Colours colours, Position& at) {
    const auto kind = random.below(100);
    if (kind < 85) writeShape(out, random, width, height, at);
    else if (kind < 90) out << "setcolor " << randomColour(random, colours) << '\n';
    else if (kind < 95) out << "setfillcolor " << randomColour(random, colours) << '\n';
    else out << "setlinestyle " << random.below(5) << ' ' << random.below(0x10000) << " 1\n";
}

// The state a classic file's lines depend on: where the current position
// is, the drawing colour (a floodfill's border), the images taken so far.
struct ClassicState {
    std::int64_t colour = 0xFCFCFC;
    std::uint32_t taken = 0;  // bit i: image i has been taken
};

// One drawing line of Mix::Classic, or two (a circle and the floodfill
// inside it) when `room` allows; returns how many it wrote.
int writeClassicShape(std::ostream& out, Random& random, int width, int height, ClassicState& state, int room) {
    const auto x = random.below(width);
    const auto y = random.below(height);
    const auto radius = [&random] { return random.below(kReach + 1); };
    switch (random.below(room >= 2 ? 9 : 8)) {
    case 0:
        out << "bar " << x << ' ' << y;
        writeNear(out, random, x, y);
        break;
    case 1:
        out << "bar3d " << x << ' ' << y;
        writeNear(out, random, x, y);
        out << ' ' << random.below(kReach / 2 + 1) << ' ' << random.below(2);
        break;
    case 2: out << "fillellipse " << x << ' ' << y << ' ' << radius() << ' ' << radius(); break;
    case 3:
        out << "pieslice " << x << ' ' << y;
        writeAngles(out, random);
        out << ' ' << radius();
        break;
    case 4: {
        const auto points = 3 + random.below(6);
        out << "fillpoly " << points;
        for (std::int64_t i = 0; i < points; ++i) writeNear(out, random, x, y);
        break;
    }
    case 5:
        out << (random.below(2) == 0 ? "line " : "rectangle ") << x << ' ' << y;
        writeNear(out, random, x, y);
        break;
    case 6: {
        const auto id = random.below(16);
        out << "getimage " << id << ' ' << x << ' ' << y;
        writeNear(out, random, x, y);
        state.taken |= 1u << id;
        break;
    }
    case 7: {
        // A sprite put back: an id taken already, by any op.
        auto id = random.below(16);
        if ((state.taken & (1u << id)) == 0) {
            out << "getimage " << id << ' ' << x << ' ' << y;
            writeNear(out, random, x, y);
            state.taken |= 1u << id;
            break;
        }
        out << "putimage " << x << ' ' << y << ' ' << id << ' ' << random.below(5);
        break;
    }
    default: {
        // A ring, then the inside of it to the ring's colour.
        const auto r = 2 + random.below(kReach - 1);
        out << "circle " << x << ' ' << y << ' ' << r << '\n'
            << "floodfill " << x << ' ' << y << ' ' << state.colour << '\n';
        return 2;
    }
    }
    out << '\n';
    return 1;
}

int writeClassicLine(std::ostream& out, Random& random, int width, int height, ClassicState& state, int room) {
    const auto kind = random.below(100);
    if (kind < 85) return writeClassicShape(out, random, width, height, state, room);
    if (kind < 90) {
        state.colour = kPalette[random.below(16)];
        out << "setcolor " << state.colour << '\n';
    } else if (kind < 94) {
        out << "setfillstyle " << random.below(12) << ' ' << kPalette[random.below(16)] << '\n';
    } else if (kind < 96) {
        out << "setfillpattern";
        for (int row = 0; row < 8; ++row) out << ' ' << random.below(256);
        out << ' ' << kPalette[random.below(16)] << '\n';
    } else {
        out << "setwritemode " << random.below(2) << '\n';
    }
    return 1;
}

}  // namespace

void writeCommands(std::ostream& out, std::int64_t commands, int width, int height, Colours colours,
                   const std::string& saveName, Mix mix) {
    Random random;
    Position at;
    ClassicState classic;
    out << "initgraph " << width << ' ' << height << '\n' << "setbkcolor 16579836\n";
    for (std::int64_t i = 3; i < commands; ++i) {
        if (mix == Mix::Plot) writePlotLine(out, random, width, height, colours);
        else if (mix == Mix::Shapes) writeShapesLine(out, random, width, height, colours, at);
        else i += writeClassicLine(out, random, width, height, classic, commands - i >= 2 ? 2 : 1) - 1;
    }
    out << "saveimg " << saveName << '\n';
}

std::string generateCommands(std::int64_t commands, int width, int height, Colours colours, Mix mix) {
    std::ostringstream out;
    writeCommands(out, commands, width, height, colours, "bench.png", mix);
    return std::move(out).str();
}

}  // namespace scn::bench
