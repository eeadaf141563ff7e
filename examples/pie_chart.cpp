// pie_chart: records a pie chart with a legend as pie_chart.txt; `scnplay pie_chart.txt` draws it.
#include <cmath>
#include <cstdio>
#include <string>

#include <hc27dem/recorder.h>

namespace {

constexpr int kWidth = 480, kHeight = 320;
constexpr int kCx = 170, kCy = 176, kRadius = 118;
constexpr double kPi = 3.14159265358979323846;

struct Share {
    const char* name;
    int percent;
    int colour;
};

// How a day is spent, in percent; they add up to 100.
constexpr Share kShares[] = {
    {"Sleep", 33, BLUE},  {"Work", 34, RED},     {"Meals", 8, YELLOW},
    {"Travel", 6, GREEN}, {"Leisure", 13, CYAN}, {"Other", 6, LIGHTMAGENTA},
};

// The angle in whole degrees where the shares before `index` end, counted
// counter-clockwise from twelve o'clock; rounding the running total, not
// each share, makes the slices meet without a gap.
int startAngle(int index) {
    int before = 0;
    for (int i = 0; i < index; ++i) before += kShares[i].percent;
    return 90 + static_cast<int>(std::lround(before * 3.6));
}

void recordPie() {
    // A shadow first, then each slice over it, the second one pulled out.
    RECsetfillcolor(LIGHTGRAY);
    RECsetcolor(LIGHTGRAY);
    RECsector(kCx + 5, kCy + 7, 0, 360, kRadius, kRadius - 4);
    RECsetcolor(BLACK);
    RECsetfont(15, "DejaVu Sans", 0);
    RECsettextjustify(1, 1);
    for (int i = 0; i < 6; ++i) {
        const int from = startAngle(i), to = startAngle(i + 1);
        const double middle = (from + to) / 2.0 * kPi / 180;
        const int pull = i == 1 ? 12 : 0;
        const int x = kCx + static_cast<int>(std::lround(pull * std::cos(middle)));
        const int y = kCy - static_cast<int>(std::lround(pull * std::sin(middle)));
        RECsetfillcolor(kShares[i].colour);
        RECpieslice(x, y, from, to, kRadius);
        if (kShares[i].percent >= 8) {
            const int lx = x + static_cast<int>(std::lround(0.68 * kRadius * std::cos(middle)));
            const int ly = y - static_cast<int>(std::lround(0.68 * kRadius * std::sin(middle)));
            RECsetcolor(i == 2 ? BLACK : WHITE);
            RECouttextxy(lx, ly, (std::to_string(kShares[i].percent) + "%").c_str());
            RECsetcolor(BLACK);
        }
    }
}

void recordLegend() {
    constexpr int left = 330, top = 90, row = 28;
    RECsetcolor(DARKGRAY);
    RECrectangle(left - 12, top - 14, left + 132, top + 6 * row - 2);
    RECsetfont(16, "DejaVu Sans", 0);
    RECsettextjustify(0, 1);
    for (int i = 0; i < 6; ++i) {
        const int y = top + i * row;
        RECsetfillcolor(kShares[i].colour);
        RECbar(left, y - 7, left + 14, y + 7);
        RECsetcolor(BLACK);
        RECrectangle(left, y - 7, left + 14, y + 7);
        RECouttextxy(left + 24, y,
                     (std::string(kShares[i].name) + " " + std::to_string(kShares[i].percent) + "%").c_str());
    }
}

}  // namespace

int main() {
    RECinit("pie_chart.txt");
    RECinitgraph(kWidth, kHeight);
    RECsetbkcolor(WHITE);
    RECsetcolor(BLACK);
    RECsetfont(22, "DejaVu Sans", 0);
    RECsettextjustify(1, 2);
    RECouttextxy(kWidth / 2, 12, "Where a working day goes");
    recordPie();
    recordLegend();
    RECsaveimg("pie_chart.png");
    RECend();
    if (RECerr) return 1;
    std::puts("recorded pie_chart.txt; scnplay pie_chart.txt draws pie_chart.png");
    return 0;
}
