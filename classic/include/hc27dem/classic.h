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
// saves the frames that delay took as NAME.apng, an animated PNG.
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

// initgraph(w, h) beside the classic initgraph(&driver, &mode, path): an
// overload in C++; in C, a macro that picks by the count of arguments. Taken
// without arguments (&initgraph), the name is the classic function.
#if defined(__cplusplus)
inline void initgraph(int width, int height) { initgraphsize(width, height); }
#else
#define HC27DEM_CLASSIC_THIRD(a, b, c, name, ...) name
#define initgraph(...) HC27DEM_CLASSIC_THIRD(__VA_ARGS__, initgraph, initgraphsize, )(__VA_ARGS__)
#endif

#undef HC27DEM_CLASSIC_API
