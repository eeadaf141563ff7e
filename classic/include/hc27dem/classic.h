// classic: the classic drawing calls by their classic names, recorded as a command file and drawn as they come.
//
// C11, or C++17 and later; link hc27dem::classic (CMake) or hc27dem-classic
// (pkg-config). A program written with the classic calls changes its
// include line only: initgraph opens NAME.txt in the working folder (NAME
// the program's own name, or $HC27DEM_NAME), each call writes its line
// there and is drawn at once on a canvas of the program's own by the
// viewer's engine, so getpixel, getimage, textwidth and textheight answer
// what scnplay draws for that file. getch and closegraph (or the program's
// end) save the picture as NAME.png, both in the file and at once; closegraph
// saves the frames that delay took as NAME-anim.png, an animated PNG. getch
// and kbhit read keys from standard input, one byte a key (a terminal
// without echo meanwhile), Esc at its end; a loop waiting for a key ends
// after $HC27DEM_FRAMES frames (600 unset), where kbhit reports one.
// docs/recorder.md ("The classic layer") lists every call and what it does
// with no screen to show on.
//
// Colours are 0xRRGGBB (the COLORS of <hc27dem/recorder.h>); a program
// that passes palette numbers 0 to 15 turns them into colours with
// palettecolor(). Texts are UTF-8 (the file starts with the byte-order
// mark), or GBK bytes after settextcodepage(CP_GBK).
//
// One picture at a time, for the whole program, from one thread.
#pragma once

#include <hc27dem/recorder.h>

// C linkage, and exported from the library, which shows nothing else.
#if defined(__cplusplus)
#define HC27DEM_CLASSIC_API extern "C" __attribute__((visibility("default")))
#else
#define HC27DEM_CLASSIC_API __attribute__((visibility("default")))
#endif

// initgraph's driver and mode: DETECT asks for the best, which is VGA's high mode, 640 x 480.
enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };

// What graphresult() says.
enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,  // no initgraph yet, or closegraph since
    grIOerror = -12,     // the command file could not be opened or written
};

enum line_styles { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum fill_patterns {
    EMPTY_FILL = 0,  // the background colour
    SOLID_FILL = 1,
    LINE_FILL = 2,       // ---
    LTSLASH_FILL = 3,    // ///
    SLASH_FILL = 4,      // /// thick
    BKSLASH_FILL = 5,    // \\\ thick
    LTBKSLASH_FILL = 6,  // \\\ .
    HATCH_FILL = 7,
    XHATCH_FILL = 8,
    INTERLEAVE_FILL = 9,
    WIDE_DOT_FILL = 10,
    CLOSE_DOT_FILL = 11,
    USER_FILL = 12,  // setfillpattern's
};
// CENTER_TEXT serves both axes.
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };
enum text_directions { HORIZ_DIR = 0, VERT_DIR = 1 };
// setwritemode's modes and putimage's operations.
enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
// settextstyle's fonts; docs/recorder.md says which face each is drawn in.
enum font_names { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2, SANS_SERIF_FONT = 3, GOTHIC_FONT = 4 };
// settextcodepage's encodings of texts: Windows' numbers for them.
enum text_codepages { CP_GBK = 936, CP_UTF8 = 65001 };

// The calls by their classic names, as plain functions: what C sees, and
// what &NAME reaches. C++ sees them in namespace hc27dem::plain, and the
// calls that write lines by their names at global scope take their call
// site (below); the others are brought to global scope as they are.
#if defined(__cplusplus) && !defined(HC27DEM_CLASSIC_PLAIN)
namespace hc27dem::plain {
#endif

// The graph: opening, closing, how it went.
HC27DEM_CLASSIC_API void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
HC27DEM_CLASSIC_API void initgraphsize(int width, int height);
HC27DEM_CLASSIC_API void closegraph(void);
HC27DEM_CLASSIC_API int graphresult(void);
HC27DEM_CLASSIC_API const char* grapherrormsg(int errorcode);
HC27DEM_CLASSIC_API void settextcodepage(int codepage);
HC27DEM_CLASSIC_API void cleardevice(void);

// Colours and styles.
HC27DEM_CLASSIC_API int palettecolor(int index);
HC27DEM_CLASSIC_API void setcolor(int color);
HC27DEM_CLASSIC_API void setbkcolor(int color);
HC27DEM_CLASSIC_API void setfillcolor(int color);
HC27DEM_CLASSIC_API void setfillstyle(int pattern, int color);
HC27DEM_CLASSIC_API void setfillpattern(const char* upattern, int color);
HC27DEM_CLASSIC_API void setlinestyle(int linestyle, unsigned upattern, int thickness);
HC27DEM_CLASSIC_API void setlinewidth(int width);
HC27DEM_CLASSIC_API void setwritemode(int mode);

// Drawing.
HC27DEM_CLASSIC_API void putpixel(int x, int y, int color);
HC27DEM_CLASSIC_API void line(int x1, int y1, int x2, int y2);
HC27DEM_CLASSIC_API void lineto(int x, int y);
HC27DEM_CLASSIC_API void linerel(int dx, int dy);
HC27DEM_CLASSIC_API void moveto(int x, int y);
HC27DEM_CLASSIC_API void moverel(int dx, int dy);
HC27DEM_CLASSIC_API void rectangle(int left, int top, int right, int bottom);
HC27DEM_CLASSIC_API void bar(int left, int top, int right, int bottom);
HC27DEM_CLASSIC_API void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
HC27DEM_CLASSIC_API void circle(int x, int y, int radius);
HC27DEM_CLASSIC_API void arc(int x, int y, int stangle, int endangle, int radius);
HC27DEM_CLASSIC_API void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
HC27DEM_CLASSIC_API void fillellipse(int x, int y, int xradius, int yradius);
HC27DEM_CLASSIC_API void sector(int x, int y, int stangle, int endangle, int xradius, int yradius);
HC27DEM_CLASSIC_API void pieslice(int x, int y, int stangle, int endangle, int radius);
HC27DEM_CLASSIC_API void drawpoly(int numpoints, const int* polypoints);
HC27DEM_CLASSIC_API void fillpoly(int numpoints, const int* polypoints);
HC27DEM_CLASSIC_API void floodfill(int x, int y, int border);

// Text.
HC27DEM_CLASSIC_API void settextjustify(int horiz, int vert);
HC27DEM_CLASSIC_API void settextstyle(int font, int direction, int charsize);
HC27DEM_CLASSIC_API void setfont(int height, const char* face, int width);
HC27DEM_CLASSIC_API void outtextxy(int x, int y, const char* textstring);
HC27DEM_CLASSIC_API void outtext(const char* textstring);
HC27DEM_CLASSIC_API int textwidth(const char* textstring);
HC27DEM_CLASSIC_API int textheight(const char* textstring);

// Reading the picture back.
HC27DEM_CLASSIC_API int getpixel(int x, int y);
HC27DEM_CLASSIC_API unsigned imagesize(int left, int top, int right, int bottom);
HC27DEM_CLASSIC_API void getimage(int left, int top, int right, int bottom, void* bitmap);
HC27DEM_CLASSIC_API void putimage(int left, int top, const void* bitmap, int op);
HC27DEM_CLASSIC_API int getmaxx(void);
HC27DEM_CLASSIC_API int getmaxy(void);
HC27DEM_CLASSIC_API int getx(void);
HC27DEM_CLASSIC_API int gety(void);
HC27DEM_CLASSIC_API int getcolor(void);
HC27DEM_CLASSIC_API int getbkcolor(void);
HC27DEM_CLASSIC_API int getfillcolor(void);

// Saving, waiting, the keyboard.
HC27DEM_CLASSIC_API void saveimg(const char* filename);
HC27DEM_CLASSIC_API void delay(int milliseconds);
HC27DEM_CLASSIC_API int getch(void);
HC27DEM_CLASSIC_API int kbhit(void);

#if defined(__cplusplus) && !defined(HC27DEM_CLASSIC_PLAIN)
}  // namespace hc27dem::plain
using hc27dem::plain::getbkcolor;
using hc27dem::plain::getcolor;
using hc27dem::plain::getfillcolor;
using hc27dem::plain::getmaxx;
using hc27dem::plain::getmaxy;
using hc27dem::plain::getpixel;
using hc27dem::plain::getx;
using hc27dem::plain::gety;
using hc27dem::plain::grapherrormsg;
using hc27dem::plain::graphresult;
using hc27dem::plain::imagesize;
using hc27dem::plain::kbhit;
using hc27dem::plain::palettecolor;
using hc27dem::plain::settextcodepage;
using hc27dem::plain::textheight;
using hc27dem::plain::textwidth;
#endif

// Source mode (HC27DEM_SOURCE=1, docs/recorder.md) writes "# at FILE:LINE"
// before each line a call writes, FILE and LINE where the program called
// it. So each call that writes lines is also NAME_at with its call site
// first, the plain NAME being NAME_at without one (a null file). C++ calls
// NAME with two more parameters, which default to the caller's file and
// line; C calls NAME through a macro that passes __FILE__ and __LINE__
// (variadic, so that a compound literal's commas pass whole). A program that
// uses these names for its own functions defines HC27DEM_CLASSIC_PLAIN before
// including this header: then the names are the plain functions alone, and
// source mode names no lines.
HC27DEM_CLASSIC_API void hc27dem_initgraph_at(const char* file, int line, int* graphdriver, int* graphmode,
                                              const char* pathtodriver);
HC27DEM_CLASSIC_API void hc27dem_initgraphsize_at(const char* file, int line, int width, int height);
HC27DEM_CLASSIC_API void hc27dem_closegraph_at(const char* file, int line);
HC27DEM_CLASSIC_API void hc27dem_cleardevice_at(const char* file, int line);
HC27DEM_CLASSIC_API void hc27dem_setcolor_at(const char* file, int line, int color);
HC27DEM_CLASSIC_API void hc27dem_setbkcolor_at(const char* file, int line, int color);
HC27DEM_CLASSIC_API void hc27dem_setfillcolor_at(const char* file, int line, int color);
HC27DEM_CLASSIC_API void hc27dem_setfillstyle_at(const char* file, int line, int pattern, int color);
HC27DEM_CLASSIC_API void hc27dem_setfillpattern_at(const char* file, int line, const char* upattern, int color);
HC27DEM_CLASSIC_API void hc27dem_setlinestyle_at(const char* file, int line, int linestyle, unsigned upattern,
                                                 int thickness);
HC27DEM_CLASSIC_API void hc27dem_setlinewidth_at(const char* file, int line, int width);
HC27DEM_CLASSIC_API void hc27dem_setwritemode_at(const char* file, int line, int mode);
HC27DEM_CLASSIC_API void hc27dem_putpixel_at(const char* file, int line, int x, int y, int color);
HC27DEM_CLASSIC_API void hc27dem_line_at(const char* file, int line, int x1, int y1, int x2, int y2);
HC27DEM_CLASSIC_API void hc27dem_lineto_at(const char* file, int line, int x, int y);
HC27DEM_CLASSIC_API void hc27dem_linerel_at(const char* file, int line, int dx, int dy);
HC27DEM_CLASSIC_API void hc27dem_moveto_at(const char* file, int line, int x, int y);
HC27DEM_CLASSIC_API void hc27dem_moverel_at(const char* file, int line, int dx, int dy);
HC27DEM_CLASSIC_API void hc27dem_rectangle_at(const char* file, int line, int left, int top, int right, int bottom);
HC27DEM_CLASSIC_API void hc27dem_bar_at(const char* file, int line, int left, int top, int right, int bottom);
HC27DEM_CLASSIC_API void hc27dem_bar3d_at(const char* file, int line, int left, int top, int right, int bottom,
                                          int depth, int topflag);
HC27DEM_CLASSIC_API void hc27dem_circle_at(const char* file, int line, int x, int y, int radius);
HC27DEM_CLASSIC_API void hc27dem_arc_at(const char* file, int line, int x, int y, int stangle, int endangle,
                                        int radius);
HC27DEM_CLASSIC_API void hc27dem_ellipse_at(const char* file, int line, int x, int y, int stangle, int endangle,
                                            int xradius, int yradius);
HC27DEM_CLASSIC_API void hc27dem_fillellipse_at(const char* file, int line, int x, int y, int xradius, int yradius);
HC27DEM_CLASSIC_API void hc27dem_sector_at(const char* file, int line, int x, int y, int stangle, int endangle,
                                           int xradius, int yradius);
HC27DEM_CLASSIC_API void hc27dem_pieslice_at(const char* file, int line, int x, int y, int stangle, int endangle,
                                             int radius);
HC27DEM_CLASSIC_API void hc27dem_drawpoly_at(const char* file, int line, int numpoints, const int* polypoints);
HC27DEM_CLASSIC_API void hc27dem_fillpoly_at(const char* file, int line, int numpoints, const int* polypoints);
HC27DEM_CLASSIC_API void hc27dem_floodfill_at(const char* file, int line, int x, int y, int border);
HC27DEM_CLASSIC_API void hc27dem_settextjustify_at(const char* file, int line, int horiz, int vert);
HC27DEM_CLASSIC_API void hc27dem_settextstyle_at(const char* file, int line, int font, int direction, int charsize);
HC27DEM_CLASSIC_API void hc27dem_setfont_at(const char* file, int line, int height, const char* face, int width);
HC27DEM_CLASSIC_API void hc27dem_outtextxy_at(const char* file, int line, int x, int y, const char* textstring);
HC27DEM_CLASSIC_API void hc27dem_outtext_at(const char* file, int line, const char* textstring);
HC27DEM_CLASSIC_API void hc27dem_getimage_at(const char* file, int line, int left, int top, int right, int bottom,
                                             void* bitmap);
HC27DEM_CLASSIC_API void hc27dem_putimage_at(const char* file, int line, int left, int top, const void* bitmap, int op);
HC27DEM_CLASSIC_API void hc27dem_saveimg_at(const char* file, int line, const char* filename);
HC27DEM_CLASSIC_API void hc27dem_delay_at(const char* file, int line, int milliseconds);
HC27DEM_CLASSIC_API int hc27dem_getch_at(const char* file, int line);

#if defined(__cplusplus) && !defined(HC27DEM_CLASSIC_PLAIN)
#define HC27DEM_CLASSIC_SITE const char *RECfile_ = __builtin_FILE(), int RECline_ = __builtin_LINE()
// initgraph(w, h) is an overload beside the classic initgraph(&driver, &mode, path).
inline void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver, HC27DEM_CLASSIC_SITE) {
    hc27dem_initgraph_at(RECfile_, RECline_, graphdriver, graphmode, pathtodriver);
}
inline void initgraph(int width, int height, HC27DEM_CLASSIC_SITE) {
    hc27dem_initgraphsize_at(RECfile_, RECline_, width, height);
}
inline void initgraphsize(int width, int height, HC27DEM_CLASSIC_SITE) {
    hc27dem_initgraphsize_at(RECfile_, RECline_, width, height);
}
inline void closegraph(HC27DEM_CLASSIC_SITE) { hc27dem_closegraph_at(RECfile_, RECline_); }
inline void cleardevice(HC27DEM_CLASSIC_SITE) { hc27dem_cleardevice_at(RECfile_, RECline_); }
inline void setcolor(int color, HC27DEM_CLASSIC_SITE) { hc27dem_setcolor_at(RECfile_, RECline_, color); }
inline void setbkcolor(int color, HC27DEM_CLASSIC_SITE) { hc27dem_setbkcolor_at(RECfile_, RECline_, color); }
inline void setfillcolor(int color, HC27DEM_CLASSIC_SITE) { hc27dem_setfillcolor_at(RECfile_, RECline_, color); }
inline void setfillstyle(int pattern, int color, HC27DEM_CLASSIC_SITE) {
    hc27dem_setfillstyle_at(RECfile_, RECline_, pattern, color);
}
inline void setfillpattern(const char* upattern, int color, HC27DEM_CLASSIC_SITE) {
    hc27dem_setfillpattern_at(RECfile_, RECline_, upattern, color);
}
inline void setlinestyle(int linestyle, unsigned upattern, int thickness, HC27DEM_CLASSIC_SITE) {
    hc27dem_setlinestyle_at(RECfile_, RECline_, linestyle, upattern, thickness);
}
inline void setlinewidth(int width, HC27DEM_CLASSIC_SITE) { hc27dem_setlinewidth_at(RECfile_, RECline_, width); }
inline void setwritemode(int mode, HC27DEM_CLASSIC_SITE) { hc27dem_setwritemode_at(RECfile_, RECline_, mode); }
inline void putpixel(int x, int y, int color, HC27DEM_CLASSIC_SITE) {
    hc27dem_putpixel_at(RECfile_, RECline_, x, y, color);
}
inline void line(int x1, int y1, int x2, int y2, HC27DEM_CLASSIC_SITE) {
    hc27dem_line_at(RECfile_, RECline_, x1, y1, x2, y2);
}
inline void lineto(int x, int y, HC27DEM_CLASSIC_SITE) { hc27dem_lineto_at(RECfile_, RECline_, x, y); }
inline void linerel(int dx, int dy, HC27DEM_CLASSIC_SITE) { hc27dem_linerel_at(RECfile_, RECline_, dx, dy); }
inline void moveto(int x, int y, HC27DEM_CLASSIC_SITE) { hc27dem_moveto_at(RECfile_, RECline_, x, y); }
inline void moverel(int dx, int dy, HC27DEM_CLASSIC_SITE) { hc27dem_moverel_at(RECfile_, RECline_, dx, dy); }
inline void rectangle(int left, int top, int right, int bottom, HC27DEM_CLASSIC_SITE) {
    hc27dem_rectangle_at(RECfile_, RECline_, left, top, right, bottom);
}
inline void bar(int left, int top, int right, int bottom, HC27DEM_CLASSIC_SITE) {
    hc27dem_bar_at(RECfile_, RECline_, left, top, right, bottom);
}
inline void bar3d(int left, int top, int right, int bottom, int depth, int topflag, HC27DEM_CLASSIC_SITE) {
    hc27dem_bar3d_at(RECfile_, RECline_, left, top, right, bottom, depth, topflag);
}
inline void circle(int x, int y, int radius, HC27DEM_CLASSIC_SITE) {
    hc27dem_circle_at(RECfile_, RECline_, x, y, radius);
}
inline void arc(int x, int y, int stangle, int endangle, int radius, HC27DEM_CLASSIC_SITE) {
    hc27dem_arc_at(RECfile_, RECline_, x, y, stangle, endangle, radius);
}
inline void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius, HC27DEM_CLASSIC_SITE) {
    hc27dem_ellipse_at(RECfile_, RECline_, x, y, stangle, endangle, xradius, yradius);
}
inline void fillellipse(int x, int y, int xradius, int yradius, HC27DEM_CLASSIC_SITE) {
    hc27dem_fillellipse_at(RECfile_, RECline_, x, y, xradius, yradius);
}
inline void sector(int x, int y, int stangle, int endangle, int xradius, int yradius, HC27DEM_CLASSIC_SITE) {
    hc27dem_sector_at(RECfile_, RECline_, x, y, stangle, endangle, xradius, yradius);
}
inline void pieslice(int x, int y, int stangle, int endangle, int radius, HC27DEM_CLASSIC_SITE) {
    hc27dem_pieslice_at(RECfile_, RECline_, x, y, stangle, endangle, radius);
}
inline void drawpoly(int numpoints, const int* polypoints, HC27DEM_CLASSIC_SITE) {
    hc27dem_drawpoly_at(RECfile_, RECline_, numpoints, polypoints);
}
inline void fillpoly(int numpoints, const int* polypoints, HC27DEM_CLASSIC_SITE) {
    hc27dem_fillpoly_at(RECfile_, RECline_, numpoints, polypoints);
}
inline void floodfill(int x, int y, int border, HC27DEM_CLASSIC_SITE) {
    hc27dem_floodfill_at(RECfile_, RECline_, x, y, border);
}
inline void settextjustify(int horiz, int vert, HC27DEM_CLASSIC_SITE) {
    hc27dem_settextjustify_at(RECfile_, RECline_, horiz, vert);
}
inline void settextstyle(int font, int direction, int charsize, HC27DEM_CLASSIC_SITE) {
    hc27dem_settextstyle_at(RECfile_, RECline_, font, direction, charsize);
}
inline void setfont(int height, const char* face, int width, HC27DEM_CLASSIC_SITE) {
    hc27dem_setfont_at(RECfile_, RECline_, height, face, width);
}
inline void outtextxy(int x, int y, const char* textstring, HC27DEM_CLASSIC_SITE) {
    hc27dem_outtextxy_at(RECfile_, RECline_, x, y, textstring);
}
inline void outtext(const char* textstring, HC27DEM_CLASSIC_SITE) {
    hc27dem_outtext_at(RECfile_, RECline_, textstring);
}
inline void getimage(int left, int top, int right, int bottom, void* bitmap, HC27DEM_CLASSIC_SITE) {
    hc27dem_getimage_at(RECfile_, RECline_, left, top, right, bottom, bitmap);
}
inline void putimage(int left, int top, const void* bitmap, int op, HC27DEM_CLASSIC_SITE) {
    hc27dem_putimage_at(RECfile_, RECline_, left, top, bitmap, op);
}
inline void saveimg(const char* filename, HC27DEM_CLASSIC_SITE) { hc27dem_saveimg_at(RECfile_, RECline_, filename); }
inline void delay(int milliseconds, HC27DEM_CLASSIC_SITE) { hc27dem_delay_at(RECfile_, RECline_, milliseconds); }
inline int getch(HC27DEM_CLASSIC_SITE) { return hc27dem_getch_at(RECfile_, RECline_); }
#undef HC27DEM_CLASSIC_SITE
#elif defined(__cplusplus)
// initgraph(w, h) beside the classic initgraph(&driver, &mode, path).
inline void initgraph(int width, int height) { initgraphsize(width, height); }
#else
// initgraph(w, h) beside the classic initgraph(&driver, &mode, path): a macro
// that picks by the count of arguments. Taken without arguments
// (&initgraph), the name is the classic function.
#define HC27DEM_CLASSIC_THIRD(a, b, c, name, ...) name
#if defined(HC27DEM_CLASSIC_PLAIN)
#define initgraph(...) HC27DEM_CLASSIC_THIRD(__VA_ARGS__, initgraph, initgraphsize, )(__VA_ARGS__)
#else
#define initgraph(...)                                                                   \
    HC27DEM_CLASSIC_THIRD(__VA_ARGS__, hc27dem_initgraph_at, hc27dem_initgraphsize_at, ) \
    (__FILE__, __LINE__, __VA_ARGS__)
#define initgraphsize(...) hc27dem_initgraphsize_at(__FILE__, __LINE__, __VA_ARGS__)
#define closegraph() hc27dem_closegraph_at(__FILE__, __LINE__)
#define cleardevice() hc27dem_cleardevice_at(__FILE__, __LINE__)
#define setcolor(...) hc27dem_setcolor_at(__FILE__, __LINE__, __VA_ARGS__)
#define setbkcolor(...) hc27dem_setbkcolor_at(__FILE__, __LINE__, __VA_ARGS__)
#define setfillcolor(...) hc27dem_setfillcolor_at(__FILE__, __LINE__, __VA_ARGS__)
#define setfillstyle(...) hc27dem_setfillstyle_at(__FILE__, __LINE__, __VA_ARGS__)
#define setfillpattern(...) hc27dem_setfillpattern_at(__FILE__, __LINE__, __VA_ARGS__)
#define setlinestyle(...) hc27dem_setlinestyle_at(__FILE__, __LINE__, __VA_ARGS__)
#define setlinewidth(...) hc27dem_setlinewidth_at(__FILE__, __LINE__, __VA_ARGS__)
#define setwritemode(...) hc27dem_setwritemode_at(__FILE__, __LINE__, __VA_ARGS__)
#define putpixel(...) hc27dem_putpixel_at(__FILE__, __LINE__, __VA_ARGS__)
#define line(...) hc27dem_line_at(__FILE__, __LINE__, __VA_ARGS__)
#define lineto(...) hc27dem_lineto_at(__FILE__, __LINE__, __VA_ARGS__)
#define linerel(...) hc27dem_linerel_at(__FILE__, __LINE__, __VA_ARGS__)
#define moveto(...) hc27dem_moveto_at(__FILE__, __LINE__, __VA_ARGS__)
#define moverel(...) hc27dem_moverel_at(__FILE__, __LINE__, __VA_ARGS__)
#define rectangle(...) hc27dem_rectangle_at(__FILE__, __LINE__, __VA_ARGS__)
#define bar(...) hc27dem_bar_at(__FILE__, __LINE__, __VA_ARGS__)
#define bar3d(...) hc27dem_bar3d_at(__FILE__, __LINE__, __VA_ARGS__)
#define circle(...) hc27dem_circle_at(__FILE__, __LINE__, __VA_ARGS__)
#define arc(...) hc27dem_arc_at(__FILE__, __LINE__, __VA_ARGS__)
#define ellipse(...) hc27dem_ellipse_at(__FILE__, __LINE__, __VA_ARGS__)
#define fillellipse(...) hc27dem_fillellipse_at(__FILE__, __LINE__, __VA_ARGS__)
#define sector(...) hc27dem_sector_at(__FILE__, __LINE__, __VA_ARGS__)
#define pieslice(...) hc27dem_pieslice_at(__FILE__, __LINE__, __VA_ARGS__)
#define drawpoly(...) hc27dem_drawpoly_at(__FILE__, __LINE__, __VA_ARGS__)
#define fillpoly(...) hc27dem_fillpoly_at(__FILE__, __LINE__, __VA_ARGS__)
#define floodfill(...) hc27dem_floodfill_at(__FILE__, __LINE__, __VA_ARGS__)
#define settextjustify(...) hc27dem_settextjustify_at(__FILE__, __LINE__, __VA_ARGS__)
#define settextstyle(...) hc27dem_settextstyle_at(__FILE__, __LINE__, __VA_ARGS__)
#define setfont(...) hc27dem_setfont_at(__FILE__, __LINE__, __VA_ARGS__)
#define outtextxy(...) hc27dem_outtextxy_at(__FILE__, __LINE__, __VA_ARGS__)
#define outtext(...) hc27dem_outtext_at(__FILE__, __LINE__, __VA_ARGS__)
#define getimage(...) hc27dem_getimage_at(__FILE__, __LINE__, __VA_ARGS__)
#define putimage(...) hc27dem_putimage_at(__FILE__, __LINE__, __VA_ARGS__)
#define saveimg(...) hc27dem_saveimg_at(__FILE__, __LINE__, __VA_ARGS__)
#define delay(...) hc27dem_delay_at(__FILE__, __LINE__, __VA_ARGS__)
#define getch() hc27dem_getch_at(__FILE__, __LINE__)
#endif
#endif

#undef HC27DEM_CLASSIC_API
