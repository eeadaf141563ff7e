// The drawing-command recorder: each drawing call appends one line to a text command file.
//
// C++17 or later, C++ only. Texts are written as bytes, and the viewer reads
// them as GBK: keep the source in GBK, or compile with -fexec-charset=GBK.
// docs/recorder.md (installed in share/doc/hc27dem) describes every call.
#pragma once

#if !defined(__cplusplus)
#error "hc27dem/recorder.h is a C++ header (C++17 or later); it cannot be used from C"
#elif __cplusplus < 201703L && (!defined(_MSVC_LANG) || _MSVC_LANG < 201703L)
#error "hc27dem/recorder.h needs C++17 or later: compile with -std=c++17, or link hc27dem::recorder"
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// The sixteen named colours, 0xRRGGBB; every channel level is 00, 54, A8 or FC.
enum COLORS : int {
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

namespace recdetail {

// Console messages are GBK bytes. "绘图指令文件创建失败（%s）\n":
inline constexpr const char* openFailed =
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC\xA3\xA8"
    "%s"
    "\xA3\xA9\n";
// "绘图指令文件写入失败（%s）\n":
inline constexpr const char* writeFailed =
    "\xBB\xE6\xCD\xBC\xD6\xB8\xC1\xEE\xCE\xC4\xBC\xFE\xD0\xB4\xC8\xEB\xCA\xA7\xB0\xDC\xA3\xA8"
    "%s"
    "\xA3\xA9\n";

// The name the open stream was opened under, kept apart from the public RECfn
// so that a caller reassigning RECfn cannot make a message name the wrong file.
inline const char* openName = nullptr;

// Reports a failed write or close once per file, keeping its errno.
inline void reportWriteFailure(int error) {
    if (RECerr) return;
    RECerr = true;
    RECerrno = error;
    std::printf(writeFailed, openName);
}

// Ends a line and notices a failed write. The stream's error flag is sticky,
// so one check per line catches a failure anywhere in it.
inline void endLine() {
    std::fputc('\n', RECfp);
    if (std::ferror(RECfp)) reportWriteFailure(errno);
}

// Writes a text field byte for byte, except that each CR or LF becomes a space:
// one call must stay one line, or a text could smuggle in a command of its own.
// A null text is written as an empty one.
inline void writeText(const char* text) {
    if (text == nullptr) return;
    while (*text != '\0') {
        const std::size_t run = std::strcspn(text, "\r\n");
        std::fwrite(text, 1, run, RECfp);
        text += run;
        if (*text == '\0') break;
        std::fputc(' ', RECfp);
        ++text;
    }
}

// "drawpoly n x1 y1 ... xn yn": `points` holds the n points as 2n ints, x
// before y. A null `points` or an n <= 0 records no point at all, as "drawpoly 0".
inline void writePolygon(const char* word, int n, const int* points) {
    if (points == nullptr || n <= 0) n = 0;
    std::fprintf(RECfp, "%s %d", word, n);
    for (long long i = 0; i < 2LL * n; ++i) std::fprintf(RECfp, " %d", points[i]);
    endLine();
}

}  // namespace recdetail

// Closes the command file, writing out what is still buffered. RECfn keeps its value.
inline void RECend() {
    if (RECfp == nullptr) return;
    const bool writeError = std::ferror(RECfp) != 0;
    const int writeErrno = errno;
    const bool closeError = std::fclose(RECfp) != 0;
    const int closeErrno = errno;
    RECfp = nullptr;
    if (writeError || closeError) recdetail::reportWriteFailure(closeError ? closeErrno : writeErrno);
}

// Opens (creating or emptying) the command file `fn`, or "RECcmd.txt" when `fn`
// is null. A file still open is closed first. On failure the message goes to
// standard output and the recorder stays closed.
inline void RECinit(const char* fn) {
    RECend();
    RECfn = fn != nullptr ? fn : "RECcmd.txt";
    recdetail::openName = RECfn;
    RECerr = false;
    RECerrno = 0;
    RECfp = std::fopen(RECfn, "w");
    if (RECfp == nullptr) {
        RECerr = true;
        RECerrno = errno;
        std::printf(recdetail::openFailed, RECfn);
    }
}

// The command operations. Each writes exactly one line while a file is open
// and does nothing while none is.

inline void RECinitgraph(int w, int h) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "initgraph %d %d", w, h);
    recdetail::endLine();
}

inline void RECsetbkcolor(int bk) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "setbkcolor %d", bk);
    recdetail::endLine();
}

inline void RECsetcolor(int cr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "setcolor %d", cr);
    recdetail::endLine();
}

inline void RECcircle(int x0, int y0, int r) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "circle %d %d %d", x0, y0, r);
    recdetail::endLine();
}

inline void RECline(int x1, int y1, int x2, int y2) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "line %d %d %d %d", x1, y1, x2, y2);
    recdetail::endLine();
}

inline void RECsetfillcolor(int newcr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "setfillcolor %d", newcr);
    recdetail::endLine();
}

inline void RECfloodfillsurface(int x0, int y0, int cr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "floodfillsurface %d %d %d", x0, y0, cr);
    recdetail::endLine();
}

inline void RECfill(int x0, int y0, int cr, int newcr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "fill %d %d %d %d", x0, y0, cr, newcr);
    recdetail::endLine();
}

inline void RECsetlinewidth(int wd) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "setlinewidth %d", wd);
    recdetail::endLine();
}

// The face name comes second in the call but last in the line, where a text must be.
inline void RECsetfont(int h, const char* font, int d) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "setfont %d %d ", h, d);
    recdetail::writeText(font);
    recdetail::endLine();
}

inline void RECouttextxy(int x0, int y0, const char* text) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "outtextxy %d %d ", x0, y0);
    recdetail::writeText(text);
    recdetail::endLine();
}

inline void RECsaveimg(const char* pngfn) {
    if (RECfp == nullptr) return;
    std::fputs("saveimg ", RECfp);
    recdetail::writeText(pngfn);
    recdetail::endLine();
}

inline void RECfillellipse(int x, int y, int xr, int yr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "fillellipse %d %d %d %d", x, y, xr, yr);
    recdetail::endLine();
}

inline void RECarc(int x, int y, int deg1, int deg2, int r) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "arc %d %d %d %d %d", x, y, deg1, deg2, r);
    recdetail::endLine();
}

inline void RECputpixel(int x, int y, int cr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "putpixel %d %d %d", x, y, cr);
    recdetail::endLine();
}

inline void RECmoveto(int x, int y) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "moveto %d %d", x, y);
    recdetail::endLine();
}

inline void RECmoverel(int dx, int dy) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "moverel %d %d", dx, dy);
    recdetail::endLine();
}

inline void REClineto(int x, int y) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "lineto %d %d", x, y);
    recdetail::endLine();
}

inline void REClinerel(int dx, int dy) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "linerel %d %d", dx, dy);
    recdetail::endLine();
}

inline void RECrectangle(int left, int top, int right, int bottom) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "rectangle %d %d %d %d", left, top, right, bottom);
    recdetail::endLine();
}

inline void RECbar(int left, int top, int right, int bottom) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "bar %d %d %d %d", left, top, right, bottom);
    recdetail::endLine();
}

inline void RECellipse(int x, int y, int deg1, int deg2, int xr, int yr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "ellipse %d %d %d %d %d %d", x, y, deg1, deg2, xr, yr);
    recdetail::endLine();
}

inline void RECsector(int x, int y, int deg1, int deg2, int xr, int yr) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "sector %d %d %d %d %d %d", x, y, deg1, deg2, xr, yr);
    recdetail::endLine();
}

inline void RECpieslice(int x, int y, int deg1, int deg2, int r) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "pieslice %d %d %d %d %d", x, y, deg1, deg2, r);
    recdetail::endLine();
}

// The n points as 2n ints, x before y; closed only when the last point is the first.
inline void RECdrawpoly(int n, const int* points) {
    if (RECfp == nullptr) return;
    recdetail::writePolygon("drawpoly", n, points);
}

// The n points as 2n ints, x before y; always closed.
inline void RECfillpoly(int n, const int* points) {
    if (RECfp == nullptr) return;
    recdetail::writePolygon("fillpoly", n, points);
}

// style: 0 solid, 1 dotted, 2 centre, 3 dashed, 4 the 16 bits of `pattern`
// (which the viewer reads only for style 4); width as for RECsetlinewidth.
inline void RECsetlinestyle(int style, unsigned short pattern, int width) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "setlinestyle %d %u %d", style, static_cast<unsigned>(pattern), width);
    recdetail::endLine();
}

// Where outtextxy puts its text from (x, y). horiz: 0 left, 1 centre, 2 right;
// vert: 0 bottom, 1 centre, 2 top.
inline void RECsettextjustify(int horiz, int vert) {
    if (RECfp == nullptr) return;
    std::fprintf(RECfp, "settextjustify %d %d", horiz, vert);
    recdetail::endLine();
}

inline void RECcleardevice() {
    if (RECfp == nullptr) return;
    std::fputs("cleardevice", RECfp);
    recdetail::endLine();
}
