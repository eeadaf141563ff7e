// The classic layer's drawing calls and styles: each writes its line, which the live replay draws; the getters.
#include <algorithm>
#include <cstdint>
#include <limits>

#include <hc27dem/classic.h>

#include "graph_p.h"

using hc27dem::classic::graph;
using hc27dem::classic::movedBy;
using hc27dem::classic::recording;

namespace {

int asInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Palette numbers in the classic order; any other value is a colour already.
int palettecolor(int index) {
    static constexpr int kPalette[16] = {BLACK,    BLUE,         GREEN,    CYAN,      RED,        MAGENTA,
                                         BROWN,    LIGHTGRAY,    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN,
                                         LIGHTRED, LIGHTMAGENTA, YELLOW,   WHITE};
    return index >= 0 && index < 16 ? kPalette[index] : index;
}

void hc27dem_setcolor_at(const char* file, int line, int color) {
    if (!recording()) return;
    RECsetcolor(color, file, line);
    graph().color = color;
}
void setcolor(int color) { hc27dem_setcolor_at(nullptr, 0, color); }

void hc27dem_setbkcolor_at(const char* file, int line, int color) {
    if (!recording()) return;
    RECsetbkcolor(color, file, line);
    graph().bkcolor = color;
}
void setbkcolor(int color) { hc27dem_setbkcolor_at(nullptr, 0, color); }

void hc27dem_setfillcolor_at(const char* file, int line, int color) {
    if (!recording()) return;
    RECsetfillcolor(color, file, line);
    graph().fillcolor = color;
}
void setfillcolor(int color) { hc27dem_setfillcolor_at(nullptr, 0, color); }

void hc27dem_setfillstyle_at(const char* file, int line, int pattern, int color) {
    if (!recording()) return;
    RECsetfillstyle(pattern, color, file, line);
    graph().fillcolor = color;
}
void setfillstyle(int pattern, int color) { hc27dem_setfillstyle_at(nullptr, 0, pattern, color); }

void hc27dem_setfillpattern_at(const char* file, int line, const char* upattern, int color) {
    if (!recording()) return;
    RECsetfillpattern(reinterpret_cast<const unsigned char*>(upattern), color, file, line);
    graph().fillcolor = color;
}
void setfillpattern(const char* upattern, int color) { hc27dem_setfillpattern_at(nullptr, 0, upattern, color); }

// The classic pattern is 16 bits; the thickness is the pen width.
void hc27dem_setlinestyle_at(const char* file, int line, int linestyle, unsigned upattern, int thickness) {
    if (!recording()) return;
    RECsetlinestyle(linestyle, static_cast<unsigned short>(upattern), thickness, file, line);
}
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    hc27dem_setlinestyle_at(nullptr, 0, linestyle, upattern, thickness);
}

void hc27dem_setlinewidth_at(const char* file, int line, int width) {
    if (!recording()) return;
    RECsetlinewidth(width, file, line);
}
void setlinewidth(int width) { hc27dem_setlinewidth_at(nullptr, 0, width); }

void hc27dem_setwritemode_at(const char* file, int line, int mode) {
    if (!recording()) return;
    RECsetwritemode(mode, file, line);
}
void setwritemode(int mode) { hc27dem_setwritemode_at(nullptr, 0, mode); }

void hc27dem_putpixel_at(const char* file, int line, int x, int y, int color) {
    if (recording()) RECputpixel(x, y, color, file, line);
}
void putpixel(int x, int y, int color) { hc27dem_putpixel_at(nullptr, 0, x, y, color); }

void hc27dem_line_at(const char* file, int line, int x1, int y1, int x2, int y2) {
    if (recording()) RECline(x1, y1, x2, y2, file, line);
}
void line(int x1, int y1, int x2, int y2) { hc27dem_line_at(nullptr, 0, x1, y1, x2, y2); }

void hc27dem_lineto_at(const char* file, int line, int x, int y) {
    if (!recording()) return;
    REClineto(x, y, file, line);
    graph().x = x;
    graph().y = y;
}
void lineto(int x, int y) { hc27dem_lineto_at(nullptr, 0, x, y); }

void hc27dem_linerel_at(const char* file, int line, int dx, int dy) {
    if (!recording()) return;
    REClinerel(dx, dy, file, line);
    graph().x = movedBy(graph().x, dx);
    graph().y = movedBy(graph().y, dy);
}
void linerel(int dx, int dy) { hc27dem_linerel_at(nullptr, 0, dx, dy); }

void hc27dem_moveto_at(const char* file, int line, int x, int y) {
    if (!recording()) return;
    RECmoveto(x, y, file, line);
    graph().x = x;
    graph().y = y;
}
void moveto(int x, int y) { hc27dem_moveto_at(nullptr, 0, x, y); }

void hc27dem_moverel_at(const char* file, int line, int dx, int dy) {
    if (!recording()) return;
    RECmoverel(dx, dy, file, line);
    graph().x = movedBy(graph().x, dx);
    graph().y = movedBy(graph().y, dy);
}
void moverel(int dx, int dy) { hc27dem_moverel_at(nullptr, 0, dx, dy); }

void hc27dem_rectangle_at(const char* file, int line, int left, int top, int right, int bottom) {
    if (recording()) RECrectangle(left, top, right, bottom, file, line);
}
void rectangle(int left, int top, int right, int bottom) { hc27dem_rectangle_at(nullptr, 0, left, top, right, bottom); }

void hc27dem_bar_at(const char* file, int line, int left, int top, int right, int bottom) {
    if (recording()) RECbar(left, top, right, bottom, file, line);
}
void bar(int left, int top, int right, int bottom) { hc27dem_bar_at(nullptr, 0, left, top, right, bottom); }

void hc27dem_bar3d_at(const char* file, int line, int left, int top, int right, int bottom, int depth, int topflag) {
    if (recording()) RECbar3d(left, top, right, bottom, depth, topflag, file, line);
}
void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    hc27dem_bar3d_at(nullptr, 0, left, top, right, bottom, depth, topflag);
}

void hc27dem_circle_at(const char* file, int line, int x, int y, int radius) {
    if (recording()) RECcircle(x, y, radius, file, line);
}
void circle(int x, int y, int radius) { hc27dem_circle_at(nullptr, 0, x, y, radius); }

void hc27dem_arc_at(const char* file, int line, int x, int y, int stangle, int endangle, int radius) {
    if (recording()) RECarc(x, y, stangle, endangle, radius, file, line);
}
void arc(int x, int y, int stangle, int endangle, int radius) {
    hc27dem_arc_at(nullptr, 0, x, y, stangle, endangle, radius);
}

void hc27dem_ellipse_at(const char* file, int line, int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (recording()) RECellipse(x, y, stangle, endangle, xradius, yradius, file, line);
}
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    hc27dem_ellipse_at(nullptr, 0, x, y, stangle, endangle, xradius, yradius);
}

void hc27dem_fillellipse_at(const char* file, int line, int x, int y, int xradius, int yradius) {
    if (recording()) RECfillellipse(x, y, xradius, yradius, file, line);
}
void fillellipse(int x, int y, int xradius, int yradius) { hc27dem_fillellipse_at(nullptr, 0, x, y, xradius, yradius); }

void hc27dem_sector_at(const char* file, int line, int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (recording()) RECsector(x, y, stangle, endangle, xradius, yradius, file, line);
}
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    hc27dem_sector_at(nullptr, 0, x, y, stangle, endangle, xradius, yradius);
}

void hc27dem_pieslice_at(const char* file, int line, int x, int y, int stangle, int endangle, int radius) {
    if (recording()) RECpieslice(x, y, stangle, endangle, radius, file, line);
}
void pieslice(int x, int y, int stangle, int endangle, int radius) {
    hc27dem_pieslice_at(nullptr, 0, x, y, stangle, endangle, radius);
}

void hc27dem_drawpoly_at(const char* file, int line, int numpoints, const int* polypoints) {
    if (recording()) RECdrawpoly(numpoints, polypoints, file, line);
}
void drawpoly(int numpoints, const int* polypoints) { hc27dem_drawpoly_at(nullptr, 0, numpoints, polypoints); }

void hc27dem_fillpoly_at(const char* file, int line, int numpoints, const int* polypoints) {
    if (recording()) RECfillpoly(numpoints, polypoints, file, line);
}
void fillpoly(int numpoints, const int* polypoints) { hc27dem_fillpoly_at(nullptr, 0, numpoints, polypoints); }

void hc27dem_floodfill_at(const char* file, int line, int x, int y, int border) {
    if (recording()) RECfloodfill(x, y, border, file, line);
}
void floodfill(int x, int y, int border) { hc27dem_floodfill_at(nullptr, 0, x, y, border); }

int getmaxx(void) { return graph().width - 1; }
int getmaxy(void) { return graph().height - 1; }
int getx(void) { return asInt(graph().x); }
int gety(void) { return asInt(graph().y); }
int getcolor(void) { return graph().color; }
int getbkcolor(void) { return graph().bkcolor; }
int getfillcolor(void) { return graph().fillcolor; }
