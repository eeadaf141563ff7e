// Generated command files for the comparisons with pycairo: text, arcs, wide lines and filled ellipses.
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

}  // namespace

std::optional<Workload> workloadNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, Workload>, 7> kNames = {{
        {"text", Workload::Text},
        {"gb2312", Workload::Gb2312},
        {"thin-arcs", Workload::ThinArcs},
        {"wide-arcs", Workload::WideArcs},
        {"wide-lines", Workload::WideLines},
        {"ellipses", Workload::Ellipses},
        {"turned-text", Workload::TurnedText},
    }};
    for (const auto& [n, kind] : kNames) {
        if (n == name) return kind;
    }
    return std::nullopt;
}

void writeWorkload(std::ostream& out, Workload kind, std::int64_t count, const std::string& saveName) {
    Random random;
    out << "initgraph " << kWidth << ' ' << kHeight << '\n' << "setbkcolor 16579836\n";
    switch (kind) {
    case Workload::Text:
    case Workload::Gb2312: writeText(out, random, kind, count); break;
    case Workload::ThinArcs: writeArcs(out, random, false, count); break;
    case Workload::WideArcs: writeArcs(out, random, true, count); break;
    case Workload::WideLines: writeWideLines(out, random, count); break;
    case Workload::Ellipses: writeEllipses(out, random, count); break;
    case Workload::TurnedText: writeTurnedText(out, random, count); break;
    }
    out << "saveimg " << saveName << '\n';
}

}  // namespace scn::bench
