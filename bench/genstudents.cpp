// Writes a class's worth of small student drawings, each in its own folder, for the checking benchmarks.
//   scn_genstudents DIR COUNT   (DIR/s001/plot.txt ... each saving plot.png beside it)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "generator_p.h"

namespace {

using scn::bench::kPalette;
using scn::bench::Random;

// A few dozen commands: a frame, shapes and fills in the palette's colours,
// a text label, and the one save, as a first graphics exercise draws.
void writeStudent(std::ostream& out, int student) {
    Random random(1000 + static_cast<std::uint64_t>(student));
    const auto colour = [&random] { return kPalette[1 + random.below(15)]; };
    out << "initgraph 640 480\nsetbkcolor 16579836\nsetcolor 0\nrectangle 5 5 634 474\n";
    for (int shape = 0; shape < 24; ++shape) {
        const auto x = random.between(40, 600);
        const auto y = random.between(40, 440);
        const auto r = random.between(5, 35);
        out << "setcolor " << colour() << '\n';
        switch (random.below(6)) {
        case 0: out << "circle " << x << ' ' << y << ' ' << r << '\n'; break;
        case 1: out << "line " << x << ' ' << y << ' ' << x + random.between(-80, 80) << ' ' << y + r << '\n'; break;
        case 2: out << "rectangle " << x - r << ' ' << y - r << ' ' << x + r << ' ' << y + r / 2 << '\n'; break;
        case 3:
            out << "setfillcolor " << colour() << "\nbar " << x - r << ' ' << y - r << ' ' << x << ' ' << y << '\n';
            break;
        case 4:
            out << "setfillcolor " << colour() << "\nfillellipse " << x << ' ' << y << ' ' << r << ' ' << r / 2 << '\n';
            break;
        default: out << "setfillcolor " << colour() << "\npieslice " << x << ' ' << y << " 30 300 " << r << '\n'; break;
        }
    }
    out << "setcolor 168\ncircle 320 240 60\nfill 320 240 16579836 16579668\n";
    out << "setcolor 0\nsetfont 20 0 DejaVu Sans\nouttextxy 20 20 Student " << student << ": my drawing\n";
    out << "saveimg plot.png\n";
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc == 3 ? std::atoi(argv[2]) : 0;
    if (argc != 3 || count < 1 || count > 100000) {
        std::cerr << "usage: scn_genstudents DIR COUNT\n";
        return 2;
    }
    for (int s = 1; s <= count; ++s) {
        char name[16];
        std::snprintf(name, sizeof name, "s%03d", s);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / name;
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / "plot.txt");
        writeStudent(out, s);
        if (!out.flush()) return 1;
    }
    return 0;
}
