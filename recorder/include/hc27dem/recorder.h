// The drawing-command recorder: each drawing call appends one line to a text command file.
//
// C11, or C++17 and later: the same calls, the same lines, byte for byte.
// Texts are written as bytes, and the viewer reads them as GBK: keep the
// source in GBK, compile with -fexec-charset=GBK, or open the file with
// RECinitutf8, which marks it as UTF-8. docs/recorder.md (installed in
// share/doc/hc27dem) describes every call.
//
// The state (RECfp, RECfn, RECerr, RECerrno) has one definition in a whole
// program however many files include this header. In C++ they are inline
// variables. In C, built with GCC or Clang, they are weak definitions of the
// very same symbols, so C and C++ files of one program share one recorder.
// A C compiler without weak symbols gets plain declarations instead, and
// exactly one C file of the program defines HC27DEM_RECORDER_STATE before
// including this header, which then holds the definitions. The functions
// are inline in C++ and static inline in C, over that shared state.
//
// POSIX only (Linux, the BSDs, macOS): RECinit opens with open(2).
#pragma once

#if defined(__cplusplus)
#if __cplusplus < 201703L && (!defined(_MSVC_LANG) || _MSVC_LANG < 201703L)
#error "hc27dem/recorder.h needs C++17 or later: compile with -std=c++17, or link hc27dem::recorder"
#endif
#elif !defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L
#error "hc27dem/recorder.h needs C11 or later in C: compile with -std=c11, or link hc27dem::recorder"
#endif

#if defined(__cplusplus)
#include <cerrno>
#include <cstdio>
#include <cstring>
#endif
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#if defined(__cplusplus)
#define HC27DEM_REC_FN inline
#define HC27DEM_REC_NULL nullptr
#else
#include <stdbool.h>
#define HC27DEM_REC_FN static inline
#define HC27DEM_REC_NULL NULL
// Strict C11 (-std=c11) hides POSIX's fdopen in <stdio.h>; it is declared
// here as POSIX has it, which agrees with any declaration the C library makes.
FILE* fdopen(int fd, const char* mode);
#endif

#if defined(__cplusplus)
// The open command stream; null whenever no command file is open.
inline std::FILE* RECfp = nullptr;
// The name the current (or most recent) command file was opened under: the
// caller's pointer, not a copy.
inline const char* RECfn = nullptr;
// True once the current (or most recent) command file failed to open, to be
// written or to be closed; each RECinit clears it. A caller about to hand the
// file on checks it after RECend, so a stale or truncated file is never used.
inline bool RECerr = false;
// The errno of the failure that set RECerr (ENOSPC for a full disk, EFBIG
// past a file-size limit once SIGXFSZ is ignored), as the C library left it
// when the failure was noticed; 0 while RECerr is false. Each RECinit clears
// it. A caller reports it with strerror(RECerrno).
inline int RECerrno = 0;
// The name the open stream was opened under, kept apart from the public RECfn
// so that a caller reassigning RECfn cannot make a message name the wrong file.
inline const char* RECdetail_openName = nullptr;
#elif defined(__GNUC__) || defined(HC27DEM_RECORDER_STATE)
// The same five, as C sees them (see the top of the file).
#if defined(__GNUC__) && !defined(HC27DEM_RECORDER_STATE)
#define HC27DEM_REC_STATE __attribute__((weak))
#else
#define HC27DEM_REC_STATE
#endif
HC27DEM_REC_STATE FILE* RECfp = NULL;
HC27DEM_REC_STATE const char* RECfn = NULL;
HC27DEM_REC_STATE bool RECerr = false;
HC27DEM_REC_STATE int RECerrno = 0;
HC27DEM_REC_STATE const char* RECdetail_openName = NULL;
#undef HC27DEM_REC_STATE
#else
extern FILE* RECfp;
extern const char* RECfn;
extern bool RECerr;
extern int RECerrno;
extern const char* RECdetail_openName;
#endif

// The sixteen named colours, 0xRRGGBB; every channel level is 00, 54, A8 or FC.
#if defined(__cplusplus)
enum COLORS : int {
#else
enum COLORS {
#endif
    BLACK = 0x000000,
    BLUE = 0x0000A8,
    GREEN = 0x00A800,
    CYAN = 0x00A8A8,
    RED = 0xA80000,
    MAGENTA = 0xA800A8,
    BROWN = 0xA8A800,
    LIGHTGRAY = 0xA8A8A8,
    DARKGRAY = 0x545454,
    LIGHTBLUE = 0x5454FC,
    LIGHTGREEN = 0x54FC54,
    LIGHTCYAN = 0x54FCFC,
    LIGHTRED = 0xFC5454,
    LIGHTMAGENTA = 0xFC54FC,
    YELLOW = 0xFCFC54,
    WHITE = 0xFCFCFC,
};

// What follows up to RECend is the recorder's own: names that start with
// RECdetail_ are no part of its interface.

// Console messages are GBK bytes. "绘图指令文件创建失败（%s）\n":
#define HC27DEM_REC_OPEN_FAILED                                                                \
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC\xA3\xA8" \
    "%s"                                                                                       \
    "\xA3\xA9\n"
// "绘图指令文件写入失败（%s）\n":
#define HC27DEM_REC_WRITE_FAILED                                                               \
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC\xA3\xA8" \
    "%s"                                                                                       \
    "\xA3\xA9\n"

// Says on standard output that the command file `name` could not be opened:
// what RECinit says, and what a caller says that refuses the name before
// RECinit would open it (hc27dem, when no regular file is there).
HC27DEM_REC_FN void RECdetail_openFailed(const char* name) { printf(HC27DEM_REC_OPEN_FAILED, name); }

// Reports a failed write or close once per file, keeping its errno.
HC27DEM_REC_FN void RECdetail_writeFailed(int error) {
    if (RECerr) return;
    RECerr = true;
    RECerrno = error;
    printf(HC27DEM_REC_WRITE_FAILED, RECdetail_openName);
}

// Ends a line and notices a failed write. The stream's error flag is sticky,
// so one check per line catches a failure anywhere in it.
HC27DEM_REC_FN void RECdetail_endLine(void) {
    fputc('\n', RECfp);
    if (ferror(RECfp)) RECdetail_writeFailed(errno);
}

// Ends a line that finishes a picture and hands everything so far to the
// system, so that a program that crashes later still leaves what it drew.
HC27DEM_REC_FN void RECdetail_endLineAndFlush(void) {
    RECdetail_endLine();
    if (fflush(RECfp) != 0) RECdetail_writeFailed(errno);
}

// Writes a text field byte for byte, except that each CR or LF becomes a space:
// one call must stay one line, or a text could smuggle in a command of its own.
// A null text is written as an empty one.
HC27DEM_REC_FN void RECdetail_writeText(const char* text) {
    if (text == HC27DEM_REC_NULL) return;
    while (*text != '\0') {
        const size_t run = strcspn(text, "\r\n");
        fwrite(text, 1, run, RECfp);
        text += run;
        if (*text == '\0') break;
        fputc(' ', RECfp);
        ++text;
    }
}

// "drawpoly n x1 y1 ... xn yn": `points` holds the n points as 2n ints, x
// before y. A null `points` or an n <= 0 records no point at all, as "drawpoly 0".
HC27DEM_REC_FN void RECdetail_writePolygon(const char* word, int n, const int* points) {
    if (points == HC27DEM_REC_NULL || n <= 0) n = 0;
    fprintf(RECfp, "%s %d", word, n);
    for (long long i = 0; i < 2LL * n; ++i) fprintf(RECfp, " %d", points[i]);
    RECdetail_endLine();
}

// The command file, opened for writing without waiting for a reader: a FIFO
// that nobody reads fails at once (ENXIO) instead of hanging the program,
// while a pipe or device with a reader works as a file does. Once open it
// blocks again, as a stream's writes expect. Not inherited by programs the
// caller runs. Null, with errno set, on failure.
HC27DEM_REC_FN FILE* RECdetail_open(const char* name) {
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK;
#ifdef O_CLOEXEC
    flags |= O_CLOEXEC;
#endif
    const int fd = open(name, flags, 0666);
    if (fd < 0) return HC27DEM_REC_NULL;
    const int status = fcntl(fd, F_GETFL);
    FILE* stream = HC27DEM_REC_NULL;
    if (status != -1 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != -1) stream = fdopen(fd, "w");
    if (stream == HC27DEM_REC_NULL) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

// Closes the command file, writing out what is still buffered. RECfn keeps its value.
HC27DEM_REC_FN void RECend(void) {
    if (RECfp == HC27DEM_REC_NULL) return;
    const bool writeError = ferror(RECfp) != 0;
    const int writeErrno = errno;
    const bool closeError = fclose(RECfp) != 0;
    const int closeErrno = errno;
    RECfp = HC27DEM_REC_NULL;
    if (writeError || closeError) RECdetail_writeFailed(closeError ? closeErrno : writeErrno);
}

// Opens (creating or emptying) the command file `fn`, or "RECcmd.txt" when `fn`
// is null. A file still open is closed first. On failure the message goes to
// standard output and the recorder stays closed.
HC27DEM_REC_FN void RECinit(const char* fn) {
    RECend();
    RECfn = fn != HC27DEM_REC_NULL ? fn : "RECcmd.txt";
    RECdetail_openName = RECfn;
    RECerr = false;
    RECerrno = 0;
    RECfp = RECdetail_open(RECfn);
    if (RECfp == HC27DEM_REC_NULL) {
        RECerr = true;
        RECerrno = errno;
        RECdetail_openFailed(RECfn);
    }
}

// RECinit, then the UTF-8 byte-order mark, which makes the viewer read every
// text of the file (texts, face names, file names) as UTF-8 instead of GBK:
// a UTF-8 source's literals are recorded as they are.
HC27DEM_REC_FN void RECinitutf8(const char* fn) {
    RECinit(fn);
    if (RECfp == HC27DEM_REC_NULL) return;
    fputs("\xEF\xBB\xBF", RECfp);
    if (ferror(RECfp)) RECdetail_writeFailed(errno);
}

// The command operations. Each writes exactly one line while a file is open
// and does nothing while none is.

HC27DEM_REC_FN void RECinitgraph(int w, int h) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "initgraph %d %d", w, h);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECsetbkcolor(int bk) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setbkcolor %d", bk);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECsetcolor(int cr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setcolor %d", cr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECcircle(int x0, int y0, int r) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "circle %d %d %d", x0, y0, r);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECline(int x1, int y1, int x2, int y2) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "line %d %d %d %d", x1, y1, x2, y2);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECsetfillcolor(int newcr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setfillcolor %d", newcr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECfloodfillsurface(int x0, int y0, int cr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "floodfillsurface %d %d %d", x0, y0, cr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECfill(int x0, int y0, int cr, int newcr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "fill %d %d %d %d", x0, y0, cr, newcr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECsetlinewidth(int wd) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setlinewidth %d", wd);
    RECdetail_endLine();
}

// The face name comes second in the call but last in the line, where a text must be.
HC27DEM_REC_FN void RECsetfont(int h, const char* font, int d) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setfont %d %d ", h, d);
    RECdetail_writeText(font);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECouttextxy(int x0, int y0, const char* text) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "outtextxy %d %d ", x0, y0);
    RECdetail_writeText(text);
    RECdetail_endLine();
}

// Written out at once, with everything before it.
HC27DEM_REC_FN void RECsaveimg(const char* pngfn) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fputs("saveimg ", RECfp);
    RECdetail_writeText(pngfn);
    RECdetail_endLineAndFlush();
}

HC27DEM_REC_FN void RECfillellipse(int x, int y, int xr, int yr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "fillellipse %d %d %d %d", x, y, xr, yr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECarc(int x, int y, int deg1, int deg2, int r) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "arc %d %d %d %d %d", x, y, deg1, deg2, r);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECputpixel(int x, int y, int cr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "putpixel %d %d %d", x, y, cr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECmoveto(int x, int y) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "moveto %d %d", x, y);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECmoverel(int dx, int dy) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "moverel %d %d", dx, dy);
    RECdetail_endLine();
}

HC27DEM_REC_FN void REClineto(int x, int y) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "lineto %d %d", x, y);
    RECdetail_endLine();
}

HC27DEM_REC_FN void REClinerel(int dx, int dy) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "linerel %d %d", dx, dy);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECrectangle(int left, int top, int right, int bottom) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "rectangle %d %d %d %d", left, top, right, bottom);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECbar(int left, int top, int right, int bottom) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "bar %d %d %d %d", left, top, right, bottom);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECellipse(int x, int y, int deg1, int deg2, int xr, int yr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "ellipse %d %d %d %d %d %d", x, y, deg1, deg2, xr, yr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECsector(int x, int y, int deg1, int deg2, int xr, int yr) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "sector %d %d %d %d %d %d", x, y, deg1, deg2, xr, yr);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECpieslice(int x, int y, int deg1, int deg2, int r) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "pieslice %d %d %d %d %d", x, y, deg1, deg2, r);
    RECdetail_endLine();
}

// The n points as 2n ints, x before y; closed only when the last point is the first.
HC27DEM_REC_FN void RECdrawpoly(int n, const int* points) {
    if (RECfp == HC27DEM_REC_NULL) return;
    RECdetail_writePolygon("drawpoly", n, points);
}

// The n points as 2n ints, x before y; always closed.
HC27DEM_REC_FN void RECfillpoly(int n, const int* points) {
    if (RECfp == HC27DEM_REC_NULL) return;
    RECdetail_writePolygon("fillpoly", n, points);
}

// style: 0 solid, 1 dotted, 2 centre, 3 dashed, 4 the 16 bits of `pattern`
// (which the viewer reads only for style 4); width as for RECsetlinewidth.
HC27DEM_REC_FN void RECsetlinestyle(int style, unsigned short pattern, int width) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setlinestyle %d %u %d", style, (unsigned)pattern, width);
    RECdetail_endLine();
}

// Where outtextxy puts its text from (x, y). horiz: 0 left, 1 centre, 2 right;
// vert: 0 bottom, 1 centre, 2 top.
HC27DEM_REC_FN void RECsettextjustify(int horiz, int vert) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "settextjustify %d %d", horiz, vert);
    RECdetail_endLine();
}

HC27DEM_REC_FN void RECcleardevice(void) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fputs("cleardevice", RECfp);
    RECdetail_endLine();
}

// The fill of bar, fillpoly, fillellipse, sector, pieslice, bar3d and
// floodfill: pattern 0 (the background colour) to 12 (the user's pattern of
// RECsetfillpattern), 1 solid, in `color`.
HC27DEM_REC_FN void RECsetfillstyle(int pattern, int color) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setfillstyle %d %d", pattern, color);
    RECdetail_endLine();
}

// The user's 8 x 8 fill pattern, one byte a row, bit 7 the leftmost pixel. A
// null `pattern8` is eight empty rows.
HC27DEM_REC_FN void RECsetfillpattern(const unsigned char* pattern8, int color) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fputs("setfillpattern", RECfp);
    for (int row = 0; row < 8; ++row) fprintf(RECfp, " %u", pattern8 != HC27DEM_REC_NULL ? pattern8[row] : 0u);
    fprintf(RECfp, " %d", color);
    RECdetail_endLine();
}

// The area holding (x, y), up to pixels of colour `border`, in the fill style.
HC27DEM_REC_FN void RECfloodfill(int x, int y, int border) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "floodfill %d %d %d", x, y, border);
    RECdetail_endLine();
}

// A bar with a depth drawn to its upper right; topflag 0 leaves its top open.
HC27DEM_REC_FN void RECbar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "bar3d %d %d %d %d %d %d", left, top, right, bottom, depth, topflag);
    RECdetail_endLine();
}

// The text at the current position, which it moves on.
HC27DEM_REC_FN void RECouttext(const char* text) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fputs("outtext ", RECfp);
    RECdetail_writeText(text);
    RECdetail_endLine();
}

// The angle texts are drawn at, counter-clockwise in degrees, taken modulo 360.
HC27DEM_REC_FN void RECsettextangle(int deg) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "settextangle %d", deg);
    RECdetail_endLine();
}

// How lines are drawn: 0 over what is there, 1 XOR with it.
HC27DEM_REC_FN void RECsetwritemode(int mode) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "setwritemode %d", mode);
    RECdetail_endLine();
}

// Keeps the pixels of the rectangle as image `id`, for RECputimage.
HC27DEM_REC_FN void RECgetimage(int id, int left, int top, int right, int bottom) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "getimage %d %d %d %d %d", id, left, top, right, bottom);
    RECdetail_endLine();
}

// Puts image `id` with its top-left corner at (x, y). op: 0 copy, 1 XOR, 2 OR, 3 AND, 4 NOT.
HC27DEM_REC_FN void RECputimage(int x, int y, int id, int op) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "putimage %d %d %d %d", x, y, id, op);
    RECdetail_endLine();
}

// A pause of `ms` milliseconds between the frames of an animation.
HC27DEM_REC_FN void RECdelay(int ms) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fprintf(RECfp, "delay %d", ms);
    RECdetail_endLine();
}

// Written out at once, with everything before it, as RECsaveimg.
HC27DEM_REC_FN void RECsaveanim(const char* name) {
    if (RECfp == HC27DEM_REC_NULL) return;
    fputs("saveanim ", RECfp);
    RECdetail_writeText(name);
    RECdetail_endLineAndFlush();
}

#undef HC27DEM_REC_OPEN_FAILED
#undef HC27DEM_REC_WRITE_FAILED
#undef HC27DEM_REC_FN
#undef HC27DEM_REC_NULL
