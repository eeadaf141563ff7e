// The drawing-command recorder: each drawing call appends one line to a text command file.
//
// C11, or C++17 and later: the same calls, the same lines, byte for byte.
// Texts are written as bytes, and the viewer reads them as GBK: keep the
// source in GBK, compile with -fexec-charset=GBK, or open the file with
// RECinitutf8, which marks it as UTF-8. docs/recorder.md (installed in
// share/doc/hc27dem) describes every call.
//
// The state (RECfp, RECfn, RECerr, RECerrno, RECsourceOn) has one definition in a whole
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
// True in source mode (RECsource): each drawing call first writes the line
// "# at FILE:LINE" of where it was called from.
inline bool RECsourceOn = false;
// The name the open stream was opened under, kept apart from the public RECfn
// so that a caller reassigning RECfn cannot make a message name the wrong file.
inline const char* RECdetail_openName = nullptr;
#elif defined(__GNUC__) || defined(HC27DEM_RECORDER_STATE)
// The same six, as C sees them (see the top of the file).
#if defined(__GNUC__) && !defined(HC27DEM_RECORDER_STATE)
#define HC27DEM_REC_STATE __attribute__((weak))
#else
#define HC27DEM_REC_STATE
#endif
HC27DEM_REC_STATE FILE* RECfp = NULL;
HC27DEM_REC_STATE const char* RECfn = NULL;
HC27DEM_REC_STATE bool RECerr = false;
HC27DEM_REC_STATE int RECerrno = 0;
HC27DEM_REC_STATE bool RECsourceOn = false;
HC27DEM_REC_STATE const char* RECdetail_openName = NULL;
#undef HC27DEM_REC_STATE
#else
extern FILE* RECfp;
extern const char* RECfn;
extern bool RECerr;
extern int RECerrno;
extern bool RECsourceOn;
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

// Starts a drawing call's line; false while no file is open. In source
// mode a call that knows where it was called from (`file` not null) first
// writes "# at FILE:LINE" on a line of its own, the name's CR and LF as
// spaces as in any text field; the viewer reads it as a comment that names
// the next command's source line.
HC27DEM_REC_FN bool RECdetail_begin(const char* file, int line) {
    if (RECfp == HC27DEM_REC_NULL) return false;
    if (RECsourceOn && file != HC27DEM_REC_NULL) {
        fputs("# at ", RECfp);
        RECdetail_writeText(file);
        fprintf(RECfp, ":%d\n", line);
    }
    return true;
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

// Source mode: on (any `on` but 0), each drawing call first writes "# at
// FILE:LINE", the source line it was called from, on a line of its own;
// off (the default), nothing but the commands. Any time, for the whole
// program; RECinit, RECinitutf8 and RECend write no such line.
HC27DEM_REC_FN void RECsource(int on) { RECsourceOn = on != 0; }

// The command operations. Each writes exactly one line while a file is open
// (in source mode, two) and does nothing while none is.
//
// Each knows where it was called from. In C++ the call takes two more
// parameters, which default to the file and line of its caller. In C the
// call NAME is a macro for NAME_at(__FILE__, __LINE__, ...), a function of
// its own, and beside it stays a plain function NAME without a call site,
// which &NAME and (NAME)(...) reach (the end of the file).
#if defined(__cplusplus)
#define HC27DEM_REC_CALL(name, ...) \
    inline void name(__VA_ARGS__, const char* RECfile_ = __builtin_FILE(), int RECline_ = __builtin_LINE())
#define HC27DEM_REC_CALL0(name) \
    inline void name(const char* RECfile_ = __builtin_FILE(), int RECline_ = __builtin_LINE())
#else
#define HC27DEM_REC_CALL(name, ...) static inline void name##_at(const char* RECfile_, int RECline_, __VA_ARGS__)
#define HC27DEM_REC_CALL0(name) static inline void name##_at(const char* RECfile_, int RECline_)
#endif

HC27DEM_REC_CALL(RECinitgraph, int w, int h) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "initgraph %d %d", w, h);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECsetbkcolor, int bk) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setbkcolor %d", bk);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECsetcolor, int cr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setcolor %d", cr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECcircle, int x0, int y0, int r) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "circle %d %d %d", x0, y0, r);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECline, int x1, int y1, int x2, int y2) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "line %d %d %d %d", x1, y1, x2, y2);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECsetfillcolor, int newcr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setfillcolor %d", newcr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECfloodfillsurface, int x0, int y0, int cr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "floodfillsurface %d %d %d", x0, y0, cr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECfill, int x0, int y0, int cr, int newcr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "fill %d %d %d %d", x0, y0, cr, newcr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECsetlinewidth, int wd) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setlinewidth %d", wd);
    RECdetail_endLine();
}

// The face name comes second in the call but last in the line, where a text must be.
HC27DEM_REC_CALL(RECsetfont, int h, const char* font, int d) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setfont %d %d ", h, d);
    RECdetail_writeText(font);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECouttextxy, int x0, int y0, const char* text) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "outtextxy %d %d ", x0, y0);
    RECdetail_writeText(text);
    RECdetail_endLine();
}

// Written out at once, with everything before it.
HC27DEM_REC_CALL(RECsaveimg, const char* pngfn) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fputs("saveimg ", RECfp);
    RECdetail_writeText(pngfn);
    RECdetail_endLineAndFlush();
}

HC27DEM_REC_CALL(RECfillellipse, int x, int y, int xr, int yr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "fillellipse %d %d %d %d", x, y, xr, yr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECarc, int x, int y, int deg1, int deg2, int r) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "arc %d %d %d %d %d", x, y, deg1, deg2, r);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECputpixel, int x, int y, int cr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "putpixel %d %d %d", x, y, cr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECmoveto, int x, int y) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "moveto %d %d", x, y);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECmoverel, int dx, int dy) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "moverel %d %d", dx, dy);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(REClineto, int x, int y) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "lineto %d %d", x, y);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(REClinerel, int dx, int dy) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "linerel %d %d", dx, dy);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECrectangle, int left, int top, int right, int bottom) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "rectangle %d %d %d %d", left, top, right, bottom);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECbar, int left, int top, int right, int bottom) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "bar %d %d %d %d", left, top, right, bottom);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECellipse, int x, int y, int deg1, int deg2, int xr, int yr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "ellipse %d %d %d %d %d %d", x, y, deg1, deg2, xr, yr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECsector, int x, int y, int deg1, int deg2, int xr, int yr) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "sector %d %d %d %d %d %d", x, y, deg1, deg2, xr, yr);
    RECdetail_endLine();
}

HC27DEM_REC_CALL(RECpieslice, int x, int y, int deg1, int deg2, int r) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "pieslice %d %d %d %d %d", x, y, deg1, deg2, r);
    RECdetail_endLine();
}

// The n points as 2n ints, x before y; closed only when the last point is the first.
HC27DEM_REC_CALL(RECdrawpoly, int n, const int* points) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    RECdetail_writePolygon("drawpoly", n, points);
}

// The n points as 2n ints, x before y; always closed.
HC27DEM_REC_CALL(RECfillpoly, int n, const int* points) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    RECdetail_writePolygon("fillpoly", n, points);
}

// style: 0 solid, 1 dotted, 2 centre, 3 dashed, 4 the 16 bits of `pattern`
// (which the viewer reads only for style 4); width as for RECsetlinewidth.
HC27DEM_REC_CALL(RECsetlinestyle, int style, unsigned short pattern, int width) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setlinestyle %d %u %d", style, (unsigned)pattern, width);
    RECdetail_endLine();
}

// Where outtextxy puts its text from (x, y). horiz: 0 left, 1 centre, 2 right;
// vert: 0 bottom, 1 centre, 2 top.
HC27DEM_REC_CALL(RECsettextjustify, int horiz, int vert) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "settextjustify %d %d", horiz, vert);
    RECdetail_endLine();
}

HC27DEM_REC_CALL0(RECcleardevice) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fputs("cleardevice", RECfp);
    RECdetail_endLine();
}

// The fill of bar, fillpoly, fillellipse, sector, pieslice, bar3d and
// floodfill: pattern 0 (the background colour) to 12 (the user's pattern of
// RECsetfillpattern), 1 solid, in `color`.
HC27DEM_REC_CALL(RECsetfillstyle, int pattern, int color) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setfillstyle %d %d", pattern, color);
    RECdetail_endLine();
}

// The user's 8 x 8 fill pattern, one byte a row, bit 7 the leftmost pixel. A
// null `pattern8` is eight empty rows.
HC27DEM_REC_CALL(RECsetfillpattern, const unsigned char* pattern8, int color) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fputs("setfillpattern", RECfp);
    for (int row = 0; row < 8; ++row) fprintf(RECfp, " %u", pattern8 != HC27DEM_REC_NULL ? pattern8[row] : 0u);
    fprintf(RECfp, " %d", color);
    RECdetail_endLine();
}

// The area holding (x, y), up to pixels of colour `border`, in the fill style.
HC27DEM_REC_CALL(RECfloodfill, int x, int y, int border) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "floodfill %d %d %d", x, y, border);
    RECdetail_endLine();
}

// A bar with a depth drawn to its upper right; topflag 0 leaves its top open.
HC27DEM_REC_CALL(RECbar3d, int left, int top, int right, int bottom, int depth, int topflag) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "bar3d %d %d %d %d %d %d", left, top, right, bottom, depth, topflag);
    RECdetail_endLine();
}

// The text at the current position, which it moves on.
HC27DEM_REC_CALL(RECouttext, const char* text) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fputs("outtext ", RECfp);
    RECdetail_writeText(text);
    RECdetail_endLine();
}

// The angle texts are drawn at, counter-clockwise in degrees, taken modulo 360.
HC27DEM_REC_CALL(RECsettextangle, int deg) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "settextangle %d", deg);
    RECdetail_endLine();
}

// How lines are drawn: 0 over what is there, 1 XOR with it.
HC27DEM_REC_CALL(RECsetwritemode, int mode) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "setwritemode %d", mode);
    RECdetail_endLine();
}

// Keeps the pixels of the rectangle as image `id`, for RECputimage.
HC27DEM_REC_CALL(RECgetimage, int id, int left, int top, int right, int bottom) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "getimage %d %d %d %d %d", id, left, top, right, bottom);
    RECdetail_endLine();
}

// Puts image `id` with its top-left corner at (x, y). op: 0 copy, 1 XOR, 2 OR, 3 AND, 4 NOT.
HC27DEM_REC_CALL(RECputimage, int x, int y, int id, int op) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "putimage %d %d %d %d", x, y, id, op);
    RECdetail_endLine();
}

// A pause of `ms` milliseconds between the frames of an animation.
HC27DEM_REC_CALL(RECdelay, int ms) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fprintf(RECfp, "delay %d", ms);
    RECdetail_endLine();
}

// Written out at once, with everything before it, as RECsaveimg.
HC27DEM_REC_CALL(RECsaveanim, const char* name) {
    if (!RECdetail_begin(RECfile_, RECline_)) return;
    fputs("saveanim ", RECfp);
    RECdetail_writeText(name);
    RECdetail_endLineAndFlush();
}

#if !defined(__cplusplus)
// C: each call also as a plain function, without a call site, which &NAME
// and (NAME)(...) reach; it writes no "# at" line. The parenthesised names
// keep the macros below from being expanded here.
HC27DEM_REC_FN void(RECinitgraph)(int w, int h) { RECinitgraph_at(HC27DEM_REC_NULL, 0, w, h); }
HC27DEM_REC_FN void(RECsetbkcolor)(int bk) { RECsetbkcolor_at(HC27DEM_REC_NULL, 0, bk); }
HC27DEM_REC_FN void(RECsetcolor)(int cr) { RECsetcolor_at(HC27DEM_REC_NULL, 0, cr); }
HC27DEM_REC_FN void(RECcircle)(int x0, int y0, int r) { RECcircle_at(HC27DEM_REC_NULL, 0, x0, y0, r); }
HC27DEM_REC_FN void(RECline)(int x1, int y1, int x2, int y2) { RECline_at(HC27DEM_REC_NULL, 0, x1, y1, x2, y2); }
HC27DEM_REC_FN void(RECsetfillcolor)(int newcr) { RECsetfillcolor_at(HC27DEM_REC_NULL, 0, newcr); }
HC27DEM_REC_FN void(RECfloodfillsurface)(int x0, int y0, int cr) {
    RECfloodfillsurface_at(HC27DEM_REC_NULL, 0, x0, y0, cr);
}
HC27DEM_REC_FN void(RECfill)(int x0, int y0, int cr, int newcr) { RECfill_at(HC27DEM_REC_NULL, 0, x0, y0, cr, newcr); }
HC27DEM_REC_FN void(RECsetlinewidth)(int wd) { RECsetlinewidth_at(HC27DEM_REC_NULL, 0, wd); }
HC27DEM_REC_FN void(RECsetfont)(int h, const char* font, int d) { RECsetfont_at(HC27DEM_REC_NULL, 0, h, font, d); }
HC27DEM_REC_FN void(RECouttextxy)(int x0, int y0, const char* text) {
    RECouttextxy_at(HC27DEM_REC_NULL, 0, x0, y0, text);
}
HC27DEM_REC_FN void(RECsaveimg)(const char* pngfn) { RECsaveimg_at(HC27DEM_REC_NULL, 0, pngfn); }
HC27DEM_REC_FN void(RECfillellipse)(int x, int y, int xr, int yr) {
    RECfillellipse_at(HC27DEM_REC_NULL, 0, x, y, xr, yr);
}
HC27DEM_REC_FN void(RECarc)(int x, int y, int deg1, int deg2, int r) {
    RECarc_at(HC27DEM_REC_NULL, 0, x, y, deg1, deg2, r);
}
HC27DEM_REC_FN void(RECputpixel)(int x, int y, int cr) { RECputpixel_at(HC27DEM_REC_NULL, 0, x, y, cr); }
HC27DEM_REC_FN void(RECmoveto)(int x, int y) { RECmoveto_at(HC27DEM_REC_NULL, 0, x, y); }
HC27DEM_REC_FN void(RECmoverel)(int dx, int dy) { RECmoverel_at(HC27DEM_REC_NULL, 0, dx, dy); }
HC27DEM_REC_FN void(REClineto)(int x, int y) { REClineto_at(HC27DEM_REC_NULL, 0, x, y); }
HC27DEM_REC_FN void(REClinerel)(int dx, int dy) { REClinerel_at(HC27DEM_REC_NULL, 0, dx, dy); }
HC27DEM_REC_FN void(RECrectangle)(int left, int top, int right, int bottom) {
    RECrectangle_at(HC27DEM_REC_NULL, 0, left, top, right, bottom);
}
HC27DEM_REC_FN void(RECbar)(int left, int top, int right, int bottom) {
    RECbar_at(HC27DEM_REC_NULL, 0, left, top, right, bottom);
}
HC27DEM_REC_FN void(RECellipse)(int x, int y, int deg1, int deg2, int xr, int yr) {
    RECellipse_at(HC27DEM_REC_NULL, 0, x, y, deg1, deg2, xr, yr);
}
HC27DEM_REC_FN void(RECsector)(int x, int y, int deg1, int deg2, int xr, int yr) {
    RECsector_at(HC27DEM_REC_NULL, 0, x, y, deg1, deg2, xr, yr);
}
HC27DEM_REC_FN void(RECpieslice)(int x, int y, int deg1, int deg2, int r) {
    RECpieslice_at(HC27DEM_REC_NULL, 0, x, y, deg1, deg2, r);
}
HC27DEM_REC_FN void(RECdrawpoly)(int n, const int* points) { RECdrawpoly_at(HC27DEM_REC_NULL, 0, n, points); }
HC27DEM_REC_FN void(RECfillpoly)(int n, const int* points) { RECfillpoly_at(HC27DEM_REC_NULL, 0, n, points); }
HC27DEM_REC_FN void(RECsetlinestyle)(int style, unsigned short pattern, int width) {
    RECsetlinestyle_at(HC27DEM_REC_NULL, 0, style, pattern, width);
}
HC27DEM_REC_FN void(RECsettextjustify)(int horiz, int vert) { RECsettextjustify_at(HC27DEM_REC_NULL, 0, horiz, vert); }
HC27DEM_REC_FN void(RECcleardevice)(void) { RECcleardevice_at(HC27DEM_REC_NULL, 0); }
HC27DEM_REC_FN void(RECsetfillstyle)(int pattern, int color) {
    RECsetfillstyle_at(HC27DEM_REC_NULL, 0, pattern, color);
}
HC27DEM_REC_FN void(RECsetfillpattern)(const unsigned char* pattern8, int color) {
    RECsetfillpattern_at(HC27DEM_REC_NULL, 0, pattern8, color);
}
HC27DEM_REC_FN void(RECfloodfill)(int x, int y, int border) { RECfloodfill_at(HC27DEM_REC_NULL, 0, x, y, border); }
HC27DEM_REC_FN void(RECbar3d)(int left, int top, int right, int bottom, int depth, int topflag) {
    RECbar3d_at(HC27DEM_REC_NULL, 0, left, top, right, bottom, depth, topflag);
}
HC27DEM_REC_FN void(RECouttext)(const char* text) { RECouttext_at(HC27DEM_REC_NULL, 0, text); }
HC27DEM_REC_FN void(RECsettextangle)(int deg) { RECsettextangle_at(HC27DEM_REC_NULL, 0, deg); }
HC27DEM_REC_FN void(RECsetwritemode)(int mode) { RECsetwritemode_at(HC27DEM_REC_NULL, 0, mode); }
HC27DEM_REC_FN void(RECgetimage)(int id, int left, int top, int right, int bottom) {
    RECgetimage_at(HC27DEM_REC_NULL, 0, id, left, top, right, bottom);
}
HC27DEM_REC_FN void(RECputimage)(int x, int y, int id, int op) { RECputimage_at(HC27DEM_REC_NULL, 0, x, y, id, op); }
HC27DEM_REC_FN void(RECdelay)(int ms) { RECdelay_at(HC27DEM_REC_NULL, 0, ms); }
HC27DEM_REC_FN void(RECsaveanim)(const char* name) { RECsaveanim_at(HC27DEM_REC_NULL, 0, name); }

// C: each call by its name takes the call site. Variadic, so that an
// argument with commas of its own, a compound literal (int[]){...}, passes
// whole.
#define RECinitgraph(...) RECinitgraph_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetbkcolor(...) RECsetbkcolor_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetcolor(...) RECsetcolor_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECcircle(...) RECcircle_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECline(...) RECline_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetfillcolor(...) RECsetfillcolor_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECfloodfillsurface(...) RECfloodfillsurface_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECfill(...) RECfill_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetlinewidth(...) RECsetlinewidth_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetfont(...) RECsetfont_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECouttextxy(...) RECouttextxy_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsaveimg(...) RECsaveimg_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECfillellipse(...) RECfillellipse_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECarc(...) RECarc_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECputpixel(...) RECputpixel_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECmoveto(...) RECmoveto_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECmoverel(...) RECmoverel_at(__FILE__, __LINE__, __VA_ARGS__)
#define REClineto(...) REClineto_at(__FILE__, __LINE__, __VA_ARGS__)
#define REClinerel(...) REClinerel_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECrectangle(...) RECrectangle_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECbar(...) RECbar_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECellipse(...) RECellipse_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsector(...) RECsector_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECpieslice(...) RECpieslice_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECdrawpoly(...) RECdrawpoly_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECfillpoly(...) RECfillpoly_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetlinestyle(...) RECsetlinestyle_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsettextjustify(...) RECsettextjustify_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECcleardevice() RECcleardevice_at(__FILE__, __LINE__)
#define RECsetfillstyle(...) RECsetfillstyle_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetfillpattern(...) RECsetfillpattern_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECfloodfill(...) RECfloodfill_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECbar3d(...) RECbar3d_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECouttext(...) RECouttext_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsettextangle(...) RECsettextangle_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsetwritemode(...) RECsetwritemode_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECgetimage(...) RECgetimage_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECputimage(...) RECputimage_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECdelay(...) RECdelay_at(__FILE__, __LINE__, __VA_ARGS__)
#define RECsaveanim(...) RECsaveanim_at(__FILE__, __LINE__, __VA_ARGS__)
#endif

#undef HC27DEM_REC_CALL
#undef HC27DEM_REC_CALL0
#undef HC27DEM_REC_OPEN_FAILED
#undef HC27DEM_REC_WRITE_FAILED
#undef HC27DEM_REC_FN
#undef HC27DEM_REC_NULL
