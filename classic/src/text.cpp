// The classic layer's text: the classic fonts as faces and heights, text at a point or the current position, measures.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include <hc27dem/classic.h>

#include "graph_p.h"

using hc27dem::classic::graph;
using hc27dem::classic::movedBy;
using hc27dem::classic::recording;

namespace {

// The face each classic font number is drawn in; an unknown number is the default font's.
const char* faceOf(int font) {
    switch (font) {
    case TRIPLEX_FONT: return "DejaVu Serif";
    case SMALL_FONT: return "DejaVu Sans";
    case SANS_SERIF_FONT: return "DejaVu Sans";
    case GOTHIC_FONT: return "DejaVu Serif";
    default: return "DejaVu Sans Mono";
    }
}

// 8 pixels a step of size, as the classic 8 x 8 font grows; 0 (or less) the
// default height; never past the viewer's tallest font.
int heightOf(int charsize) {
    if (charsize <= 0) return hc27dem::classic::kDefaultTextHeight;
    return charsize >= 256 ? 2048 : 8 * charsize;
}

// The advance the viewer measures and moves outtext's position by, in
// pixels: the text as outtextxy records it, a line break as a space.
std::int64_t advanceOf(const char* textstring) {
    if (textstring == nullptr) return 0;
    std::string text(textstring);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return graph().session->textWidth(text);
}

}  // namespace

// The viewer refuses a justification out of 0..2, and keeps the one it had.
void settextjustify(int horiz, int vert) {
    if (!recording()) return;
    RECsettextjustify(horiz, vert);
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) return;
    graph().justifyAcross = horiz;
    graph().justifyDown = vert;
}

// The angle is said only when the direction changes, so that a program of
// horizontal text only never needs the viewer to know of angles.
void settextstyle(int font, int direction, int charsize) {
    if (!recording()) return;
    RECsetfont(heightOf(charsize), faceOf(font), 0);
    const int wanted = direction == VERT_DIR ? 1 : 0;
    if (wanted != graph().direction) {
        RECsettextangle(wanted == 1 ? 90 : 0);
        graph().direction = wanted;
    }
}

void setfont(int height, const char* face, int width) {
    if (recording()) RECsetfont(height, face, width);
}

void outtextxy(int x, int y, const char* textstring) {
    if (recording()) RECouttextxy(x, y, textstring);
}

// As the classic call, horizontal text justified left moves the current
// position past itself, by its textwidth, and other text leaves it. The
// viewer's outtext moves it along the baseline whenever the text is
// justified left, turned or not: after vertical text (turned 90 degrees, so
// moved up by the advance) the viewer is moved back down, so that its
// position stays getx()'s and gety()'s.
void outtext(const char* textstring) {
    if (!recording()) return;
    auto& g = graph();
    const std::int64_t advance = g.justifyAcross == LEFT_TEXT ? advanceOf(textstring) : 0;
    RECouttext(textstring);
    if (g.direction == 0) {
        g.x = movedBy(g.x, advance);
        return;
    }
    for (std::int64_t back = advance; back > 0; back -= INT_MAX)
        RECmoverel(0, static_cast<int>(std::min<std::int64_t>(back, INT_MAX)));
}

int textwidth(const char* textstring) {
    if (!recording()) return 0;
    const std::int64_t width = advanceOf(textstring);
    return width > INT_MAX ? INT_MAX : static_cast<int>(width);
}

int textheight(const char*) {
    if (!recording()) return 0;
    return graph().session->textHeight();
}
