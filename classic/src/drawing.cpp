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

// The position is kept in 64 bits and may lie beyond the int range, while getx and gety return
// int. Clamping before the cast pins such a value to the nearest end instead of wrapping it: after
// moveto(2147483647, 0) and moverel(1, 0) the stored x is 2147483648 and getx gives 2147483647.
// The stored value stays exact, so moving back loses nothing.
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
    // Index 4 gives RED, while 16 and negative values come back unchanged. A raw colour from 0 to
    // 15 cannot pass through, since it is taken as an index: 15 gives WHITE.
    return index >= 0 && index < 16 ? kPalette[index] : index;
}

// getcolor answers from the graph's field, not from the viewer, so the recorded line and the field
// must change together. With no graph open neither does, and a later initgraph starts from WHITE.
void setcolor(int color) {
    if (!recording()) return;
    RECsetcolor(color);
    graph().color = color;
}

void setbkcolor(int color) {
    if (!recording()) return;
    RECsetbkcolor(color);
    graph().bkcolor = color;
}

void setfillcolor(int color) {
    if (!recording()) return;
    RECsetfillcolor(color);
    graph().fillcolor = color;
}

// Only the colour is mirrored, for getfillcolor; the pattern goes into the line alone.
void setfillstyle(int pattern, int color) {
    if (!recording()) return;
    RECsetfillstyle(pattern, color);
    graph().fillcolor = color;
}

void setfillpattern(const char* upattern, int color) {
    if (!recording()) return;
    RECsetfillpattern(reinterpret_cast<const unsigned char*>(upattern), color);
    graph().fillcolor = color;
}

// The classic pattern is 16 bits; the thickness is the pen width.
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    if (!recording()) return;
    // The cast keeps the low 16 bits, so 0x1F0F0 is recorded as 0xF0F0.
    RECsetlinestyle(linestyle, static_cast<unsigned short>(upattern), thickness);
}

void setlinewidth(int width) {
    if (!recording()) return;
    RECsetlinewidth(width);
}

void setwritemode(int mode) {
    if (!recording()) return;
    RECsetwritemode(mode);
}

// The colour belongs to this pixel alone: getcolor and the current position stay as they were.
void putpixel(int x, int y, int color) {
    if (recording()) RECputpixel(x, y, color);
}

void line(int x1, int y1, int x2, int y2) {
    if (recording()) RECline(x1, y1, x2, y2);
}

void lineto(int x, int y) {
    if (!recording()) return;
    REClineto(x, y);
    graph().x = x;
    graph().y = y;
}

// The line holds the offsets, so the end point is worked out here as well: from (10, 10),
// linerel(5, -20) leaves the position at (15, -10), off the canvas but still kept.
void linerel(int dx, int dy) {
    if (!recording()) return;
    REClinerel(dx, dy);
    graph().x = movedBy(graph().x, dx);
    graph().y = movedBy(graph().y, dy);
}

void moveto(int x, int y) {
    if (!recording()) return;
    RECmoveto(x, y);
    graph().x = x;
    graph().y = y;
}

void moverel(int dx, int dy) {
    if (!recording()) return;
    RECmoverel(dx, dy);
    graph().x = movedBy(graph().x, dx);
    graph().y = movedBy(graph().y, dy);
}

void rectangle(int left, int top, int right, int bottom) {
    if (recording()) RECrectangle(left, top, right, bottom);
}

void bar(int left, int top, int right, int bottom) {
    if (recording()) RECbar(left, top, right, bottom);
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    if (recording()) RECbar3d(left, top, right, bottom, depth, topflag);
}

void circle(int x, int y, int radius) {
    if (recording()) RECcircle(x, y, radius);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
    if (recording()) RECarc(x, y, stangle, endangle, radius);
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (recording()) RECellipse(x, y, stangle, endangle, xradius, yradius);
}

void fillellipse(int x, int y, int xradius, int yradius) {
    if (recording()) RECfillellipse(x, y, xradius, yradius);
}

void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    if (recording()) RECsector(x, y, stangle, endangle, xradius, yradius);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
    if (recording()) RECpieslice(x, y, stangle, endangle, radius);
}

void drawpoly(int numpoints, const int* polypoints) {
    if (recording()) RECdrawpoly(numpoints, polypoints);
}

void fillpoly(int numpoints, const int* polypoints) {
    if (recording()) RECfillpoly(numpoints, polypoints);
}

void floodfill(int x, int y, int border) {
    if (recording()) RECfloodfill(x, y, border);
}

// A width of 640 gives 639. Like the getters below, this does not ask whether a graph is open:
// closegraph leaves these fields alone, so the last values can still be read after it.
int getmaxx(void) { return graph().width - 1; }
int getmaxy(void) { return graph().height - 1; }
int getx(void) { return asInt(graph().x); }
int gety(void) { return asInt(graph().y); }
int getcolor(void) { return graph().color; }
int getbkcolor(void) { return graph().bkcolor; }
// The colour last given to setfillcolor, setfillstyle or setfillpattern, or WHITE after initgraph.
int getfillcolor(void) { return graph().fillcolor; }
