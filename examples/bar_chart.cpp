// bar_chart: records a bar chart with centred labels as bar_chart.txt; `scnplay bar_chart.txt` draws it.
#include <cstdio>
#include <string>

#include <hc27dem/recorder.h>

namespace {

constexpr int kWidth = 480, kHeight = 320;
// The plot area, and the values its height spans.
constexpr int kLeft = 64, kRight = 460, kTop = 56, kBottom = 270;
constexpr int kMaxValue = 80;

struct Month {
    const char* name;
    int value;
    int colour;
};

constexpr Month kMonths[] = {
    {"Jan", 42, BLUE}, {"Feb", 55, GREEN},   {"Mar", 61, CYAN},
    {"Apr", 38, RED},  {"May", 74, MAGENTA}, {"Jun", 66, BROWN},
};
constexpr int kCount = sizeof kMonths / sizeof kMonths[0];

int rowOf(int value) { return kBottom - (kBottom - kTop) * value / kMaxValue; }

void recordAxes() {
    RECsetfont(14, "DejaVu Sans", 0);
    for (int v = 0; v <= kMaxValue; v += 20) {
        // Dotted grid lines, their values right-aligned against the axis.
        RECsetcolor(LIGHTGRAY);
        RECsetlinestyle(1, 0, 1);
        if (v > 0) RECline(kLeft, rowOf(v), kRight, rowOf(v));
        RECsetcolor(BLACK);
        RECsettextjustify(2, 1);
        RECouttextxy(kLeft - 8, rowOf(v), std::to_string(v).c_str());
    }
    RECsetlinestyle(0, 0, 2);
    RECmoveto(kLeft, kTop - 10);
    REClineto(kLeft, kBottom);
    REClineto(kRight, kBottom);
    RECsetlinestyle(0, 0, 1);
}

void recordBars() {
    constexpr int slot = (kRight - kLeft) / kCount;
    constexpr int barWidth = 40;
    for (int i = 0; i < kCount; ++i) {
        const Month& m = kMonths[i];
        const int left = kLeft + i * slot + (slot - barWidth) / 2;
        const int right = left + barWidth - 1;
        const int centre = (left + right + 1) / 2;
        RECsetfillcolor(m.colour);
        RECbar(left, rowOf(m.value), right, kBottom - 1);
        RECsetcolor(BLACK);
        RECrectangle(left, rowOf(m.value), right, kBottom - 1);
        // The value sits on the bar, the month's name hangs under the axis.
        RECsettextjustify(1, 0);
        RECouttextxy(centre, rowOf(m.value) - 3, std::to_string(m.value).c_str());
        RECsettextjustify(1, 2);
        RECouttextxy(centre, kBottom + 6, m.name);
    }
}

void recordAverage() {
    int sum = 0;
    for (const Month& m : kMonths) sum += m.value;
    const int row = rowOf(sum / kCount);
    RECsetcolor(LIGHTRED);
    RECsetlinestyle(3, 0, 2);
    RECline(kLeft + 2, row, kRight, row);
    RECsetlinestyle(0, 0, 1);
    RECsettextjustify(0, 0);
    RECouttextxy(kLeft + 8, row - 3, ("average " + std::to_string(sum / kCount)).c_str());
}

}  // namespace

int main() {
    RECinit("bar_chart.txt");
    RECinitgraph(kWidth, kHeight);
    RECsetbkcolor(WHITE);
    RECsetcolor(BLACK);
    RECsetfont(22, "DejaVu Sans", 0);
    RECsettextjustify(1, 2);
    RECouttextxy(kWidth / 2, 12, "Rainfall, first half of the year (mm)");
    recordAxes();
    recordBars();
    recordAverage();
    RECsaveimg("bar_chart.png");
    RECend();
    if (RECerr) return 1;
    std::puts("recorded bar_chart.txt; scnplay bar_chart.txt draws bar_chart.png");
    return 0;
}
