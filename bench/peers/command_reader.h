/* What the native peers share: one reader of the command file, so that each
 * peer's time is its drawing and not a parser of its own, and the few
 * pieces of work a peer library has no call for (a flood fill and the
 * background's recolouring over a 32-bit pixel buffer, the GBK texts, the
 * faces fontconfig gives the viewer's face names).
 *
 * The reader splits lines as scnplay does (one command a line, fields split
 * by spaces, the text field the rest of the line) and keeps the drawing
 * state; bad lines and unknown commands are skipped without a message. It
 * turns the command words into fewer operations: lineto and linerel become
 * lines from the current position, pieslice a sector of equal radii, arc an
 * elliptical arc, floodfillsurface a fill in the fill colour. */
#ifndef SCN_PEER_COMMAND_READER_H
#define SCN_PEER_COMMAND_READER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum peer_op {
    PEER_INIT,        /* v: w h */
    PEER_BKCOLOR,     /* the background changed: state.old_background -> state.background */
    PEER_CLEAR,       /* the whole canvas in the background colour */
    PEER_LINE,        /* v: x1 y1 x2 y2, in the line style */
    PEER_PIXEL,       /* v: x y colour */
    PEER_RECTANGLE,   /* v: left top right bottom, ordered; its sides in the line style */
    PEER_BAR,         /* v: left top right bottom, ordered; filled, no outline */
    PEER_DRAWPOLY,    /* points, n; in the line style */
    PEER_FILLPOLY,    /* points, n; even-odd fill, then the closed outline */
    PEER_CIRCLE,      /* v: x y r */
    PEER_ARC,         /* v: x y deg1 deg2 xr yr (arc and ellipse) */
    PEER_FILLELLIPSE, /* v: x y xr yr */
    PEER_SECTOR,      /* v: x y deg1 deg2 xr yr (sector and pieslice) */
    PEER_FILL,        /* v: x y old new: the 4-connected area of `old` at (x, y) becomes `new` */
    PEER_FONT,        /* the font changed: state.font_height, state.face */
    PEER_TEXT,        /* v: x y; text, text_len: UTF-8 */
    PEER_SAVE         /* text: the file name */
};

struct peer_state {
    uint32_t colour;
    uint32_t fill_colour;
    uint32_t background;
    uint32_t old_background;
    int width;        /* pen width, at least 1 */
    uint16_t pattern; /* the line style's 16 bits, top bit first; 0xFFFF solid */
    int font_height;
    char face[256]; /* the face name in UTF-8 */
    int64_t at_x, at_y;
};

struct peer_command {
    enum peer_op op;
    int v[6];
    const int* points; /* x y pairs */
    int n;
    const char* text;
    size_t text_len;
};

struct peer_reader;

/* Reads the whole file; NULL (with a message) when it cannot be read. */
struct peer_reader* peer_open(const char* path);
/* The next operation; 0 at the end of the file. */
int peer_next(struct peer_reader* reader, struct peer_command* command);
const struct peer_state* peer_reader_state(const struct peer_reader* reader);
void peer_close(struct peer_reader* reader);

/* "[--no-save] FILE": the file, and whether saveimg lines are skipped (so
 * that drawing alone is timed). Exits with a usage line when it does not fit. */
const char* peer_arguments(int argc, char** argv, const char* program, int* skip_save);

/* The sweep of an arc from deg1 to deg2 (degrees counter-clockwise on
 * screen): its start and its length in degrees, 0 < sweep <= 360, or 0 when
 * it draws nothing. */
int peer_sweep(int deg1, int deg2, double* start, double* sweep);

/* A 16-bit style as on and off lengths in pixels, starting with an "on":
 * their count (0 for a pattern of no bits), and in *offset how far into the
 * lengths the top bit lies. */
int peer_dash_lengths(uint16_t pattern, double lengths[32], double* offset);

/* On a buffer of 32-bit pixels, `stride` pixels a row, compared under
 * `mask` (the bits that hold the colour): the 4-connected area of the seed's
 * colour takes `colour`; a scanline fill with a stack of its own. */
void peer_flood_fill(uint32_t* pixels, int width, int height, size_t stride, int x, int y, uint32_t colour,
                     uint32_t mask);
/* Every pixel of colour `from` (under `mask`) takes `to`. */
void peer_recolour(uint32_t* pixels, int width, int height, size_t stride, uint32_t from, uint32_t to, uint32_t mask);

/* The font files fontconfig gives the viewer's query for a face name: the
 * first match, and the first in its sorted list that has the hanzi (where
 * the viewer takes the characters the face lacks). */
struct peer_face {
    char file[1024];
    int index;
    char fallback[1024];
    int fallback_index;
    void* ft_face;   /* FT_Face of `file`, for which characters it has */
    double ascender; /* in ems */
    double height;   /* ascender to descender, in ems */
};
const struct peer_face* peer_face_named(const char* face);

/* Calls `run` for each stretch of `text` that one font draws: 0 the face's
 * own, 1 its fallback. */
void peer_text_runs(const struct peer_face* face, const char* text, size_t len,
                    void (*run)(void* context, int font, const char* text, size_t len), void* context);

#ifdef __cplusplus
}
#endif

#endif
