// The classic layer's text: the classic fonts as faces and heights, text at a point or the current position, measures.
#include <algorithm>
#include <string>

#include <hc27dem/classic.h>

#include "graph_p.h"

using hc27dem::classic::graph;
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

}  // namespace

void hc27dem_settextjustify_at(const char* file, int line, int horiz, int vert) {
    if (!recording()) return;
    RECsettextjustify(horiz, vert, file, line);
    graph().justifyAcross = horiz;
    graph().justifyDown = vert;
}
void settextjustify(int horiz, int vert) { hc27dem_settextjustify_at(nullptr, 0, horiz, vert); }

// The angle is said only when the direction changes, so that a program of
// horizontal text only never needs the viewer to know of angles.
void hc27dem_settextstyle_at(const char* file, int line, int font, int direction, int charsize) {
    if (!recording()) return;
    RECsetfont(heightOf(charsize), faceOf(font), 0, file, line);
    const int wanted = direction == VERT_DIR ? 1 : 0;
    if (wanted != graph().direction) {
        RECsettextangle(wanted == 1 ? 90 : 0, file, line);
        graph().direction = wanted;
    }
}
void settextstyle(int font, int direction, int charsize) {
    hc27dem_settextstyle_at(nullptr, 0, font, direction, charsize);
}

void hc27dem_setfont_at(const char* file, int line, int height, const char* face, int width) {
    if (recording()) RECsetfont(height, face, width, file, line);
}
void setfont(int height, const char* face, int width) { hc27dem_setfont_at(nullptr, 0, height, face, width); }

void hc27dem_outtextxy_at(const char* file, int line, int x, int y, const char* textstring) {
    if (recording()) RECouttextxy(x, y, textstring, file, line);
}
void outtextxy(int x, int y, const char* textstring) { hc27dem_outtextxy_at(nullptr, 0, x, y, textstring); }

// As the classic call, horizontal text justified left moves the current position past itself.
void hc27dem_outtext_at(const char* file, int line, const char* textstring) {
    if (!recording()) return;
    auto& g = graph();
    const bool moves = g.direction == 0 && g.justifyAcross == LEFT_TEXT;
    const int width = moves ? textwidth(textstring) : 0;
    RECouttext(textstring, file, line);
    g.x += width;
}
void outtext(const char* textstring) { hc27dem_outtext_at(nullptr, 0, textstring); }

// Measured as outtextxy records it: a line break as a space.
int textwidth(const char* textstring) {
    if (!recording() || textstring == nullptr) return 0;
    std::string text(textstring);
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    const std::int64_t width = graph().session->textWidth(text);
    return width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width);
}

int textheight(const char*) {
    if (!recording()) return 0;
    return graph().session->textHeight();
}
