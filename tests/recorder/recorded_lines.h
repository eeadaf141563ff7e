// The recorder's calls and the one line each writes, shared by the recorder's tests and the parser's.
#pragma once

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <hc27dem/recorder.h>

namespace hc::test::recording {

struct LineCase {
    const char* name;
    std::function<void()> call;
    std::string line;
};

inline void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

// This file, where each case's call is: in source mode the recorder names
// it, on the line of the case's name.
inline constexpr const char* kLinesFile = __FILE__;

// Three points as a polygon is recorded: x before y, point after point.
inline constexpr int kTriangle[] = {0, 0, 10, -5, 20, 7};

// One case per command, plus the argument shapes that matter: signs, limits,
// spaces and empty texts, the font's field order, GBK bytes, line breaks.
inline const std::vector<LineCase> lineCases = {
    {"initgraph", [] { RECinitgraph(1024, 768); }, "initgraph 1024 768\n"},
    {"initgraphNegative", [] { RECinitgraph(-1, -768); }, "initgraph -1 -768\n"},
    {"setbkcolor", [] { RECsetbkcolor(WHITE); }, "setbkcolor 16579836\n"},
    {"setcolor", [] { RECsetcolor(0); }, "setcolor 0\n"},
    {"circle", [] { RECcircle(512, -384, 300); }, "circle 512 -384 300\n"},
    {"line", [] { RECline(1, 2, 3, 4); }, "line 1 2 3 4\n"},
    {"lineLimits", [] { RECline(INT_MIN, INT_MAX, 0, 7); }, "line -2147483648 2147483647 0 7\n"},
    {"setfillcolor", [] { RECsetfillcolor(0xA80000); }, "setfillcolor 11010048\n"},
    {"floodfillsurface", [] { RECfloodfillsurface(5, 6, 7); }, "floodfillsurface 5 6 7\n"},
    {"fill", [] { RECfill(512, 534, WHITE, RED); }, "fill 512 534 16579836 11010048\n"},
    {"setlinewidth", [] { RECsetlinewidth(-3); }, "setlinewidth -3\n"},
    {"setfontFieldOrder", [] { RECsetfont(24, "\xCB\xCE\xCC\xE5", 0); }, "setfont 24 0 \xCB\xCE\xCC\xE5\n"},
    {"setfontSpaces", [] { RECsetfont(-16, "Noto Sans CJK", 9); }, "setfont -16 9 Noto Sans CJK\n"},
    {"outtextxy", [] { RECouttextxy(2, 2, "hc27dem"); }, "outtextxy 2 2 hc27dem\n"},
    {"outtextxySpaces", [] { RECouttextxy(-5, 0, "  two  spaces "); }, "outtextxy -5 0   two  spaces \n"},
    {"outtextxyEmpty", [] { RECouttextxy(1, 1, ""); }, "outtextxy 1 1 \n"},
    {"outtextxyNull", [] { RECouttextxy(1, 1, nullptr); }, "outtextxy 1 1 \n"},
    {"outtextxyHighBytes", [] { RECouttextxy(0, 0, "\x80\xFF%s%d\\"); }, "outtextxy 0 0 \x80\xFF%s%d\\\n"},
    {"outtextxyLineBreaks", [] { RECouttextxy(3, 4, "a\nline 0 0 9 9\r\nb\r"); }, "outtextxy 3 4 a line 0 0 9 9  b \n"},
    {"saveimg", [] { RECsaveimg("hc27dem.png"); }, "saveimg hc27dem.png\n"},
    {"saveimgBreaks", [] { RECsaveimg("\n"); }, "saveimg  \n"},
    {"fillellipse", [] { RECfillellipse(10, -20, 30, 40); }, "fillellipse 10 -20 30 40\n"},
    {"arc", [] { RECarc(100, 200, -90, 450, 50); }, "arc 100 200 -90 450 50\n"},
    {"putpixel", [] { RECputpixel(-1, 2, RED); }, "putpixel -1 2 11010048\n"},
    {"moveto", [] { RECmoveto(3, -4); }, "moveto 3 -4\n"},
    {"moverel", [] { RECmoverel(INT_MIN, INT_MAX); }, "moverel -2147483648 2147483647\n"},
    {"lineto", [] { REClineto(0, 0); }, "lineto 0 0\n"},
    {"linerel", [] { REClinerel(-5, 6); }, "linerel -5 6\n"},
    {"rectangle", [] { RECrectangle(10, 20, 5, -6); }, "rectangle 10 20 5 -6\n"},
    {"bar", [] { RECbar(1, 2, 3, 4); }, "bar 1 2 3 4\n"},
    {"ellipse", [] { RECellipse(50, 60, -90, 450, 30, 20); }, "ellipse 50 60 -90 450 30 20\n"},
    {"sector", [] { RECsector(5, 6, 0, 90, 7, 8); }, "sector 5 6 0 90 7 8\n"},
    {"pieslice", [] { RECpieslice(5, 6, 90, 0, 7); }, "pieslice 5 6 90 0 7\n"},
    {"drawpoly", [] { RECdrawpoly(3, kTriangle); }, "drawpoly 3 0 0 10 -5 20 7\n"},
    {"drawpolyFirstPointOnly", [] { RECdrawpoly(1, kTriangle); }, "drawpoly 1 0 0\n"},
    {"drawpolyNull", [] { RECdrawpoly(3, nullptr); }, "drawpoly 0\n"},
    {"drawpolyNegative", [] { RECdrawpoly(-2, kTriangle); }, "drawpoly 0\n"},
    {"fillpoly", [] { RECfillpoly(2, kTriangle); }, "fillpoly 2 0 0 10 -5\n"},
    {"fillpolyZero", [] { RECfillpoly(0, kTriangle); }, "fillpoly 0\n"},
    {"setlinestyle", [] { RECsetlinestyle(3, 0, 1); }, "setlinestyle 3 0 1\n"},
    {"setlinestyleUserPattern", [] { RECsetlinestyle(4, 0xF0F0, 3); }, "setlinestyle 4 61680 3\n"},
    {"setlinestyleAllBits", [] { RECsetlinestyle(4, 0xFFFF, -1); }, "setlinestyle 4 65535 -1\n"},
    {"settextjustify", [] { RECsettextjustify(1, 0); }, "settextjustify 1 0\n"},
    {"cleardevice", [] { RECcleardevice(); }, "cleardevice\n"},
};

// The pattern of setfillpattern's cases: every bit of a byte shows.
inline constexpr unsigned char kPattern[8] = {0x00, 0x01, 0x80, 0xFF, 0x55, 0xAA, 0x0F, 0xF0};

// The lines of the words the viewer learns apart from the recorder: fills
// with patterns, the 3-D bar, text at the current position and at an angle,
// write modes, images, pauses and animations. The recorder's tests check
// them here; the parser's test reads them back once the viewer knows them.
inline const std::vector<LineCase> newWordLineCases = {
    {"setfillstyle", [] { RECsetfillstyle(12, RED); }, "setfillstyle 12 11010048\n"},
    {"setfillstyleOutOfRange", [] { RECsetfillstyle(-1, -2); }, "setfillstyle -1 -2\n"},
    {"setfillpattern", [] { RECsetfillpattern(kPattern, WHITE); },
     "setfillpattern 0 1 128 255 85 170 15 240 16579836\n"},
    {"setfillpatternNull", [] { RECsetfillpattern(nullptr, 7); }, "setfillpattern 0 0 0 0 0 0 0 0 7\n"},
    {"floodfill", [] { RECfloodfill(-3, 4, WHITE); }, "floodfill -3 4 16579836\n"},
    {"bar3d", [] { RECbar3d(10, 20, 30, 40, 5, 1); }, "bar3d 10 20 30 40 5 1\n"},
    {"bar3dNoTop", [] { RECbar3d(1, 2, 3, 4, 0, 0); }, "bar3d 1 2 3 4 0 0\n"},
    {"outtext", [] { RECouttext("hc27dem"); }, "outtext hc27dem\n"},
    {"outtextSpacesAndBreaks", [] { RECouttext(" a\nb\r"); }, "outtext  a b \n"},
    {"outtextNull", [] { RECouttext(nullptr); }, "outtext \n"},
    {"settextangle", [] { RECsettextangle(90); }, "settextangle 90\n"},
    {"settextangleNegative", [] { RECsettextangle(-450); }, "settextangle -450\n"},
    {"setwritemode", [] { RECsetwritemode(1); }, "setwritemode 1\n"},
    {"getimage", [] { RECgetimage(3, 0, -1, 20, 30); }, "getimage 3 0 -1 20 30\n"},
    {"putimage", [] { RECputimage(-5, 6, 3, 4); }, "putimage -5 6 3 4\n"},
    {"delay", [] { RECdelay(40); }, "delay 40\n"},
    {"delayLimit", [] { RECdelay(INT_MAX); }, "delay 2147483647\n"},
    {"saveanim", [] { RECsaveanim("ball.gif"); }, "saveanim ball.gif\n"},
    {"saveanimBreaks", [] { RECsaveanim("a\nb"); }, "saveanim a b\n"},
};

}  // namespace hc::test::recording
