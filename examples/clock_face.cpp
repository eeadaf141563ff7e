// clock_face: records a clock face with Chinese numerals as clock_face.txt; `scnplay clock_face.txt` draws it.
//
// The viewer reads texts as GBK. This file is UTF-8, like the rest of the
// tree, and is compiled with -fexec-charset=GBK (examples/CMakeLists.txt),
// so that a literal such as "十二" holds the GBK bytes the viewer expects.
#include <cmath>
#include <cstdio>

#include <hc27dem/recorder.h>

namespace {

constexpr int kSide = 400;
constexpr int kCentre = kSide / 2;
constexpr double kPi = 3.14159265358979323846;

// The time the hands show: ten past ten, the watchmaker's favourite.
constexpr double kHour = 10, kMinute = 9, kSecond = 36;

struct Spot {
    int x, y;
};

// The point `radius` from the centre towards `minute` on the dial (0 at
// twelve o'clock, 15 at three).
Spot onDial(double minute, double radius) {
    const double angle = minute / 60 * 2 * kPi;
    return {kCentre + static_cast<int>(std::lround(radius * std::sin(angle))),
            kCentre - static_cast<int>(std::lround(radius * std::cos(angle)))};
}

const char* const kNumerals[12] = {"十二", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一"};

void recordDial() {
    RECsetbkcolor(WHITE);
    RECcleardevice();
    RECsetfillcolor(0xFFF6DC);
    RECsetcolor(0xFFF6DC);
    RECfillellipse(kCentre, kCentre, 182, 182);
    RECsetcolor(DARKGRAY);
    RECsetlinewidth(7);
    RECcircle(kCentre, kCentre, 186);
    // Sixty minute marks, every fifth one long and bold.
    for (int m = 0; m < 60; ++m) {
        const bool hour = m % 5 == 0;
        const Spot outer = onDial(m, 172);
        const Spot inner = onDial(m, hour ? 154 : 165);
        RECsetlinewidth(hour ? 4 : 1);
        RECmoveto(outer.x, outer.y);
        REClineto(inner.x, inner.y);
    }
    RECsetlinewidth(1);
    RECsetcolor(BLACK);
    RECsetfont(30, "宋体", 0);
    RECsettextjustify(1, 1);
    for (int h = 0; h < 12; ++h) {
        const Spot at = onDial(h * 5, 128);
        RECouttextxy(at.x, at.y, kNumerals[h]);
    }
    RECsetcolor(BROWN);
    RECsetfont(16, "宋体", 0);
    RECouttextxy(kCentre, kCentre + 62, "北京时间");
    RECsetlinestyle(0, 0, 2);
    RECellipse(kCentre, kCentre + 62, 0, 360, 44, 14);
    RECsetlinestyle(0, 0, 1);
}

// A hand as a kite: its tip `length` out towards `minute`, its tail
// `tail` back the other way, `halfWidth` to each side at the centre.
void recordHand(double minute, int length, int tail, int halfWidth, int colour) {
    const Spot tip = onDial(minute, length);
    const Spot left = onDial(minute - 15, halfWidth);
    const Spot back = onDial(minute + 30, tail);
    const Spot right = onDial(minute + 15, halfWidth);
    const int kite[] = {tip.x, tip.y, left.x, left.y, back.x, back.y, right.x, right.y};
    RECsetfillcolor(colour);
    RECsetcolor(colour);
    RECfillpoly(4, kite);
}

void recordHands() {
    recordHand((kHour + kMinute / 60) * 5, 92, 18, 9, BLACK);
    recordHand(kMinute + kSecond / 60, 148, 20, 7, DARKGRAY);
    const Spot tip = onDial(kSecond, 160);
    const Spot back = onDial(kSecond + 30, 34);
    RECsetcolor(RED);
    RECsetlinewidth(2);
    RECline(back.x, back.y, tip.x, tip.y);
    RECsetfillcolor(RED);
    RECfillellipse(kCentre, kCentre, 6, 6);
    RECputpixel(kCentre, kCentre, WHITE);
}

}  // namespace

int main() {
    RECinit("clock_face.txt");
    RECinitgraph(kSide, kSide);
    recordDial();
    recordHands();
    RECsaveimg("clock_face.png");
    RECend();
    if (RECerr) return 1;
    std::puts("recorded clock_face.txt; scnplay clock_face.txt draws clock_face.png");
    return 0;
}
