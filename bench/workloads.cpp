// Generated command files for the comparisons with pycairo and the native peers (text, arcs, lines, shapes,
// large canvases) and animations.
#include "workloads.h"

#include <array>
#include <string>
#include <vector>

#include "generator_p.h"

namespace scn::bench {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// GB2312's hanzi in GBK bytes: rows 0xB0 to 0xF7 of 94 each, less the five
// unassigned places at the end of row 0xD7; rows 0xB0 to 0xD7 are the 3,755
// common ones.
constexpr int kCommonHanzi = 3755;
constexpr int kAllHanzi = 6763;

std::array<char, 2> hanzi(int index) {
    // Row 0xD7 holds 89; every other row 94.
    const int skipped = index >= kCommonHanzi ? 5 : 0;
    const int place = index + skipped;
    return {static_cast<char>(0xB0 + place / 94), static_cast<char>(0xA1 + place % 94)};
}

// 500 hanzi spread evenly over the common ones, or all of them.
std::vector<std::array<char, 2>> hanziAlphabet(Workload kind) {
    std::vector<std::array<char, 2>> alphabet;
    if (kind == Workload::Gb2312) {
        for (int i = 0; i < kAllHanzi; ++i) alphabet.push_back(hanzi(i));
    } else {
        for (int i = 0; i < 500; ++i) alphabet.push_back(hanzi(i * kCommonHanzi / 500));
    }
    return alphabet;
}

constexpr std::array<int, 9> kHeights = {12, 14, 16, 20, 24, 32, 48, 64, 96};
// 宋体 in GBK, then two Latin faces whose hanzi come from the Song face.
constexpr std::array<const char*, 3> kFaces = {"\xCB\xCE\xCC\xE5", "DejaVu Sans", "DejaVu Serif"};
constexpr std::string_view kLatin = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// One to four words, each a Latin word of 2 to 9 letters or 1 to 4 hanzi.
std::string textLine(Random& random, const std::vector<std::array<char, 2>>& alphabet) {
    std::string text;
    const auto words = random.between(1, 4);
    for (std::int64_t w = 0; w < words; ++w) {
        if (w > 0) text += ' ';
        if (random.below(2) == 0) {
            for (auto n = random.between(2, 9); n > 0; --n) text += kLatin[random.below(kLatin.size())];
        } else {
            for (auto n = random.between(1, 4); n > 0; --n) {
                const auto& h = alphabet[random.below(static_cast<std::int64_t>(alphabet.size()))];
                text.append(h.data(), 2);
            }
        }
    }
    return text;
}

void writeText(std::ostream& out, Random& random, Workload kind, std::int64_t count) {
    const auto alphabet = hanziAlphabet(kind);
    for (std::int64_t i = 0; i < count; ++i) {
        if (i == 0 || random.below(4) == 0) {
            out << "setfont " << kHeights[random.below(kHeights.size())] << " 0 " << kFaces[random.below(kFaces.size())]
                << '\n';
        }
        if (random.below(5) == 0) out << "setcolor " << random.below(0x1000000) << '\n';
        out << "outtextxy " << random.between(-40, kWidth - 40) << ' ' << random.between(-40, kHeight - 20) << ' '
            << textLine(random, alphabet) << '\n';
    }
}

// Lines as writeText's, each turned: outtext after a moveto for one in
// three, settextangle before every line.
void writeTurnedText(std::ostream& out, Random& random, std::int64_t count) {
    const auto alphabet = hanziAlphabet(Workload::Text);
    for (std::int64_t i = 0; i < count; ++i) {
        if (i == 0 || random.below(4) == 0) {
            out << "setfont " << kHeights[random.below(kHeights.size())] << " 0 " << kFaces[random.below(kFaces.size())]
                << '\n';
        }
        if (random.below(5) == 0) out << "setcolor " << random.below(0x1000000) << '\n';
        out << "settextangle " << (random.below(4) == 0 ? 90 * random.below(4) : random.between(-359, 359)) << '\n';
        const auto x = random.between(0, kWidth), y = random.between(0, kHeight);
        if (random.below(3) == 0) {
            out << "moveto " << x << ' ' << y << "\nouttext " << textLine(random, alphabet) << '\n';
        } else {
            out << "outtextxy " << x << ' ' << y << ' ' << textLine(random, alphabet) << '\n';
        }
    }
}

void maybeChangeColour(std::ostream& out, Random& random) {
    if (random.below(10) == 0) out << "setcolor " << kPalette[random.below(16)] << '\n';
}

void writeArcs(std::ostream& out, Random& random, bool wide, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        if (wide && (i == 0 || random.below(4) == 0)) out << "setlinewidth " << random.between(2, 50) << '\n';
        const auto from = random.below(360);
        out << "arc " << random.below(kWidth) << ' ' << random.below(kHeight) << ' ' << from << ' '
            << from + random.between(10, 350) << ' ' << random.between(1, 200) << '\n';
    }
}

void writeWideLines(std::ostream& out, Random& random, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        if (i == 0 || random.below(2) == 0) out << "setlinewidth " << random.between(1, 50) << '\n';
        out << "line " << random.below(kWidth) << ' ' << random.below(kHeight) << ' ' << random.below(kWidth) << ' '
            << random.below(kHeight) << '\n';
    }
}

void writeEllipses(std::ostream& out, Random& random, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        if (random.below(5) == 0) out << "setfillcolor " << kPalette[random.below(16)] << '\n';
        out << "fillellipse " << random.below(kWidth) << ' ' << random.below(kHeight) << ' ' << random.between(1, 64)
            << ' ' << random.between(1, 64) << '\n';
    }
}

void maybeChangeFill(std::ostream& out, Random& random) {
    if (random.below(5) == 0) out << "setfillcolor " << kPalette[random.below(16)] << '\n';
}

// " from to": a start angle and an end 10 to 350 degrees on.
void writeSweep(std::ostream& out, Random& random) {
    const auto from = random.below(360);
    out << ' ' << from << ' ' << from + random.between(10, 350);
}

void writeSectors(std::ostream& out, Random& random, std::int64_t count) {
    std::int64_t width = 1;
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        maybeChangeFill(out, random);
        const std::int64_t pen = random.below(5) == 0 ? random.between(2, 3) : 1;
        if (pen != width) out << "setlinewidth " << pen << '\n';
        width = pen;
        const auto x = random.below(kWidth);
        const auto y = random.below(kHeight);
        if (random.below(2) == 0) {
            out << "sector " << x << ' ' << y;
            writeSweep(out, random);
            out << ' ' << random.between(1, 64) << ' ' << random.between(1, 64) << '\n';
        } else {
            out << "pieslice " << x << ' ' << y;
            writeSweep(out, random);
            out << ' ' << random.between(1, 64) << '\n';
        }
    }
}

void writePolygons(std::ostream& out, Random& random, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        maybeChangeFill(out, random);
        const auto x = random.below(kWidth);
        const auto y = random.below(kHeight);
        const auto points = random.between(3, 8);
        out << "fillpoly " << points;
        for (std::int64_t p = 0; p < points; ++p)
            out << ' ' << x + random.between(-48, 48) << ' ' << y + random.between(-48, 48);
        out << '\n';
    }
}

void writeRectangles(std::ostream& out, Random& random, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        maybeChangeFill(out, random);
        const auto x = random.below(kWidth);
        const auto y = random.below(kHeight);
        out << (random.below(2) == 0 ? "rectangle " : "bar ") << x << ' ' << y << ' ' << x + random.between(-120, 120)
            << ' ' << y + random.between(-120, 120) << '\n';
    }
}

void writeDashes(std::ostream& out, Random& random, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        if (i == 0 || random.below(4) == 0) {
            out << "setlinestyle " << random.between(1, 4) << ' ' << random.below(0x10000) << ' '
                << random.between(1, 3) << '\n';
        }
        const auto x = random.below(kWidth);
        const auto y = random.below(kHeight);
        out << "line " << x << ' ' << y << ' ' << x + random.between(-100, 100) << ' ' << y + random.between(-100, 100)
            << '\n';
    }
}

void writeShortLines(std::ostream& out, Random& random, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        const auto x = random.below(kWidth);
        const auto y = random.below(kHeight);
        out << "line " << x << ' ' << y << ' ' << x + random.between(-16, 16) << ' ' << y + random.between(-16, 16)
            << '\n';
    }
}

// The grid's cells each get a flood fill seeded near their centre: of the
// background, so each fills its cell less what the circles cut off, or
// nothing when a circle's ring passes under the seed.
void writeCanvas(std::ostream& out, Random& random, int side, std::int64_t count) {
    constexpr int kCells = 16;
    const int cell = side / kCells;
    out << "setcolor 0\n";
    for (int k = 1; k < kCells; ++k) {
        out << "line 0 " << k * cell << ' ' << side - 1 << ' ' << k * cell << '\n';
        out << "line " << k * cell << " 0 " << k * cell << ' ' << side - 1 << '\n';
    }
    for (int i = 0; i < 100; ++i) {
        out << "circle " << random.below(side) << ' ' << random.below(side) << ' '
            << random.between(side / 64, side / 8) << '\n';
    }
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            out << "setfillcolor " << kPalette[random.between(1, 14)] << '\n';
            out << "floodfillsurface " << column * cell + cell / 2 + random.between(-cell / 4, cell / 4) << ' '
                << row * cell + cell / 2 + random.between(-cell / 4, cell / 4) << " 16579836\n";
        }
    }
    for (std::int64_t i = 0; i < count; ++i) {
        maybeChangeColour(out, random);
        maybeChangeFill(out, random);
        const auto x = random.below(side);
        const auto y = random.below(side);
        switch (random.below(5)) {
        case 0:
            out << "fillellipse " << x << ' ' << y << ' ' << random.between(side / 64, side / 8) << ' '
                << random.between(side / 64, side / 8);
            break;
        case 1: out << "bar " << x << ' ' << y << ' ' << random.below(side) << ' ' << random.below(side); break;
        case 2:
            out << "setlinewidth " << random.between(8, 64) << "\nline " << x << ' ' << y << ' ' << random.below(side)
                << ' ' << random.below(side) << "\nsetlinewidth 1";
            break;
        case 3:
            out << "sector " << x << ' ' << y;
            writeSweep(out, random);
            out << ' ' << random.between(side / 64, side / 8) << ' ' << random.between(side / 64, side / 8);
            break;
        default: {
            const auto points = random.between(5, 8);
            out << "fillpoly " << points;
            for (std::int64_t p = 0; p < points; ++p) {
                out << ' ' << x + random.between(-side / 4, side / 4) << ' ' << y + random.between(-side / 4, side / 4);
            }
            break;
        }
        }
        out << '\n';
    }
}

// A zigzag between the top row and rows 10 to 99, stepping 3 pixels across
// and back between columns 20 and 999: coordinates of at most three digits
// across and two down keep a point under 7 bytes.
void writeZigzag(std::ostream& out, bool dotted, std::int64_t count) {
    out << "setcolor 0\nsetlinestyle " << (dotted ? 1 : 0) << " 0 40\ndrawpoly " << count;
    constexpr std::int64_t kSpan = 979;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto walk = (i * 3) % (2 * kSpan);
        const auto x = 20 + (walk < kSpan ? walk : 2 * kSpan - walk);
        const auto y = i % 2 == 0 ? 9 : 10 + (i * 37) % 90;
        out << ' ' << x << ' ' << y;
    }
    out << '\n';
}

void writeSameSectors(std::ostream& out, int width, std::int64_t count) {
    out << "setcolor 0\nsetfillcolor " << kPalette[12] << "\nsetlinewidth " << width << '\n';
    for (std::int64_t i = 0; i < count; ++i) out << "sector 512 384 30 300 120 60\n";
}

constexpr int kAnimationWidth = 640;
constexpr int kAnimationHeight = 480;
constexpr int kFrameMs = 40;

// The ball moves 7 right and 5 down a frame, bouncing off the walls and
// the floor, as a game loop would redraw it all each time.
void writeBall(std::ostream& out, std::int64_t count) {
    constexpr int r = 20;
    constexpr int floorY = kAnimationHeight - 40;
    int x = 100, y = 100, dx = 7, dy = 5;
    out << "setfillcolor " << kPalette[12] << "\nsetcolor " << kPalette[4] << '\n';
    for (std::int64_t k = 0; k < count; ++k) {
        out << "cleardevice\nsetfillcolor " << kPalette[2] << "\nbar 0 " << floorY << ' ' << kAnimationWidth - 1 << ' '
            << kAnimationHeight - 1 << "\nsetfillcolor " << kPalette[12] << "\nfillellipse " << x << ' ' << y << ' '
            << r << ' ' << r << "\nbar 8 8 " << 8 + (k / 10) % 100 << " 14\ndelay " << kFrameMs << '\n';
        if (x + dx < r || x + dx >= kAnimationWidth - r) dx = -dx;
        if (y + dy < r || y + dy >= floorY - r) dy = -dy;
        x += dx;
        y += dy;
    }
}

void writeFullCanvas(std::ostream& out, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) {
        out << "setbkcolor " << kPalette[k % 16] << "\ncleardevice\n";
        for (int i = 0; i < 20; ++i) {
            const std::int64_t left = (k * 8 + i * 32) % kAnimationWidth;
            out << "setfillcolor " << kPalette[(k + i + 1) % 16] << "\nbar " << left << " 0 " << left + 15 << ' '
                << kAnimationHeight - 1 << '\n';
        }
        out << "delay " << kFrameMs << '\n';
    }
}

}  // namespace

std::optional<Workload> workloadNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, Workload>, 20> kNames = {{
        {"text", Workload::Text},
        {"gb2312", Workload::Gb2312},
        {"thin-arcs", Workload::ThinArcs},
        {"wide-arcs", Workload::WideArcs},
        {"wide-lines", Workload::WideLines},
        {"ellipses", Workload::Ellipses},
        {"sectors", Workload::Sectors},
        {"polygons", Workload::Polygons},
        {"rectangles", Workload::Rectangles},
        {"dashes", Workload::Dashes},
        {"short-lines", Workload::ShortLines},
        {"canvas-8192", Workload::Canvas8192},
        {"canvas-16384", Workload::Canvas16384},
        {"dotted-poly", Workload::DottedPoly},
        {"solid-poly", Workload::SolidPoly},
        {"wide-sectors", Workload::WideSectors},
        {"thin-sectors", Workload::ThinSectors},
        {"ball", Workload::Ball},
        {"full-canvas", Workload::FullCanvas},
        {"turned-text", Workload::TurnedText},
    }};
    for (const auto& [n, kind] : kNames) {
        if (n == name) return kind;
    }
    return std::nullopt;
}

void writeWorkload(std::ostream& out, Workload kind, std::int64_t count, const std::string& saveName) {
    Random random;
    if (kind == Workload::Ball || kind == Workload::FullCanvas) {
        out << "initgraph " << kAnimationWidth << ' ' << kAnimationHeight << '\n' << "setbkcolor 16579836\n";
        if (kind == Workload::Ball) writeBall(out, count);
        else writeFullCanvas(out, count);
        out << "saveanim " << saveName << '\n';
        return;
    }
    const int side = kind == Workload::Canvas8192 ? 8192 : kind == Workload::Canvas16384 ? 16384 : 0;
    out << "initgraph " << (side ? side : kWidth) << ' ' << (side ? side : kHeight) << '\n' << "setbkcolor 16579836\n";
    switch (kind) {
    case Workload::Text:
    case Workload::Gb2312: writeText(out, random, kind, count); break;
    case Workload::ThinArcs: writeArcs(out, random, false, count); break;
    case Workload::WideArcs: writeArcs(out, random, true, count); break;
    case Workload::WideLines: writeWideLines(out, random, count); break;
    case Workload::Ellipses: writeEllipses(out, random, count); break;
    case Workload::Sectors: writeSectors(out, random, count); break;
    case Workload::Polygons: writePolygons(out, random, count); break;
    case Workload::Rectangles: writeRectangles(out, random, count); break;
    case Workload::Dashes: writeDashes(out, random, count); break;
    case Workload::ShortLines: writeShortLines(out, random, count); break;
    case Workload::Canvas8192:
    case Workload::Canvas16384: writeCanvas(out, random, side, count); break;
    case Workload::DottedPoly:
    case Workload::SolidPoly: writeZigzag(out, kind == Workload::DottedPoly, count); break;
    case Workload::WideSectors:
    case Workload::ThinSectors: writeSameSectors(out, kind == Workload::WideSectors ? 2 : 1, count); break;
    case Workload::Ball:
    case Workload::FullCanvas: break;
    case Workload::TurnedText: writeTurnedText(out, random, count); break;
    }
    out << "saveimg " << saveName << '\n';
}

}  // namespace scn::bench
