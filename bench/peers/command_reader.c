/* The native peers' one command reader and the work they share. */
#include "command_reader.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

/* A command file held whole in memory, with the drawing state its lines have built up so far.
   peer_open fills it, peer_next walks `at` through `data` a line at a time, and peer_close frees
   it all. `points` and `text` are reused from line to line, so what a command points to must be
   used before the next peer_next call. */
struct peer_reader {
    char* data;
    size_t size;
    size_t at;
    struct peer_state state;
    int* points;
    /* Counted in ints, not in points: 8 points need 16. */
    size_t points_room;
    char* text;
    size_t text_room;
    iconv_t gbk;
    int utf8; /* the file starts with a UTF-8 byte-order mark */
};

/* Returns a block with room for at least `need` items, doubling from 64: a need of 100 gives 128.
   A NULL block with room 0 is a valid start. The block may move, so the caller must store the
   result; running out of memory ends the process. */
static void* grow(void* block, size_t* room, size_t need, size_t item) {
    if (need <= *room) return block;
    size_t next = *room ? *room : 64;
    while (next < need) next *= 2;
    void* more = realloc(block, next * item);
    if (more == NULL) {
        fprintf(stderr, "peer: out of memory\n");
        exit(1);
    }
    *room = next;
    return more;
}

/* Runs at opening and again at each accepted initgraph, so no colour, font, line style or position
   carries over from one canvas to the next. */
static void reset_state(struct peer_state* s) {
    s->colour = s->fill_colour = 0xFCFCFC;
    s->background = s->old_background = 0;
    s->width = 1;
    s->pattern = 0xFFFF;
    s->font_height = 16;
    s->face[0] = '\0';
    s->at_x = s->at_y = 0;
}

/* Returns NULL when the file cannot be opened or examined; any later failure ends the process. The
   caller owns the reader and gives it back to peer_close. */
struct peer_reader* peer_open(const char* path) {
    const int fd = open(path, O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(path);
        if (fd >= 0) close(fd);
        return NULL;
    }
    /* The zeroed pointers and rooms are the empty buffers that grow expects on first use. */
    struct peer_reader* r = calloc(1, sizeof *r);
    if (r != NULL) r->data = malloc((size_t)st.st_size + 1);
    if (r == NULL || r->data == NULL) {
        fprintf(stderr, "peer: out of memory\n");
        exit(1);
    }
    r->size = (size_t)st.st_size;
    size_t got = 0;
    /* read may deliver less than asked, so it is repeated. A file that ends before its stated size
       gives 0 and counts as an error. */
    while (got < r->size) {
        const ssize_t n = read(fd, r->data + got, r->size - got);
        if (n <= 0) {
            perror(path);
            exit(1);
        }
        got += (size_t)n;
    }
    close(fd);
    /* The extra byte ends a last line that has no newline, so the search in peer_next cannot come
       back empty. */
    r->data[r->size] = '\n';
    /* Left in place, the mark would become part of the first word, which would then match no
       command. */
    if (r->size >= 3 && memcmp(r->data, "\xEF\xBB\xBF", 3) == 0) {
        r->utf8 = 1;
        r->at = 3;
    }
    /* Opened for UTF-8 files too, so that peer_close can close it without asking. */
    r->gbk = iconv_open("UTF-8", "GB18030");
    if (r->gbk == (iconv_t)-1) {
        perror("peer: iconv GB18030");
        exit(1);
    }
    reset_state(&r->state);
    return r;
}

const struct peer_state* peer_reader_state(const struct peer_reader* reader) { return &reader->state; }

void peer_close(struct peer_reader* reader) {
    iconv_close(reader->gbk);
    free(reader->points);
    free(reader->text);
    free(reader->data);
    free(reader);
}

const char* peer_arguments(int argc, char** argv, const char* program, int* skip_save) {
    *skip_save = argc == 3 && strcmp(argv[1], "--no-save") == 0;
    /* skip_save is 0 or 1 and doubles as the count of extra arguments: argc must be 2 for FILE
       alone and 3 with the flag. */
    if (argc != 2 + *skip_save) {
        fprintf(stderr, "usage: %s [--no-save] FILE\n", program);
        exit(2);
    }
    return argv[argc - 1];
}

/* Integers as scnplay reads them: an optional '-', decimal digits, 32 bits. */
static int read_int(const char** p, const char* end, int* out) {
    /* Works on a copy, so *p moves only once a whole number has been accepted. */
    const char* s = *p;
    while (s < end && *s == ' ') ++s;
    int negative = 0;
    if (s < end && *s == '-') {
        negative = 1;
        ++s;
    }
    if (s == end || *s < '0' || *s > '9') return 0;
    int64_t v = 0;
    while (s < end && *s >= '0' && *s <= '9') {
        v = v * 10 + (*s++ - '0');
        /* Stops long before 64 bits could overflow. 2147483648 itself passes here because its
           negative fits in 32 bits; without the sign the range test below refuses it. */
        if (v > ((int64_t)1 << 31)) return 0;
    }
    /* A number must end at a space or the line's end, so "12a" and "1.5" are refused, not read as
       12 and 1. */
    if (s < end && *s != ' ') return 0;
    v = negative ? -v : v;
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    *out = (int)v;
    *p = s;
    return 1;
}

/* Stops at the first bad number with the earlier ones already stored, which is why lines that
   change the state read into locals first. Whatever follows the last number is left alone. */
static int read_ints(const char** p, const char* end, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (!read_int(p, end, &out[i])) return 0;
    }
    return 1;
}

/* The text field: after the one space that follows the last number. */
static int text_field(const char* p, const char* end, const char** text) {
    /* Only one space is taken, so any further ones belong to the text. The text may be empty, with
       *text equal to end. */
    if (p >= end || *p != ' ') return 0;
    *text = p + 1;
    return 1;
}

/* Leaves the text in r->text as UTF-8 with a closing NUL, over whatever the previous line put
   there. */
static void decode_text(struct peer_reader* r, const char* text, size_t len) {
    /* A UTF-8 character takes at most four bytes, so four for each input byte, and a few for the
       terminator, are enough. */
    r->text = grow(r->text, &r->text_room, len * 4 + 8, 1);
    if (r->utf8) {
        memcpy(r->text, text, len);
        r->text[len] = '\0';
        return;
    }
    char* in = (char*)text;
    size_t in_left = len;
    char* out = r->text;
    size_t out_left = r->text_room - 1;
    /* Puts the converter back in its initial state, so nothing left from an earlier text affects
       this one. */
    iconv(r->gbk, NULL, NULL, NULL, NULL);
    while (in_left > 0) {
        /* iconv moves `in` and `out` past what it did convert before failing, so the loop resumes
           just after the skipped byte. */
        if (iconv(r->gbk, &in, &in_left, &out, &out_left) == (size_t)-1) {
            /* A byte that is not GBK is skipped, as a missing glyph would draw nothing much. */
            ++in;
            --in_left;
        }
    }
    *out = '\0';
}

/* Indexed by setlinestyle's styles 0 to 3; style 4 brings its own pattern. Ones are drawn: 0xFFF0
   is twelve on and four off. */
static const uint16_t kStyles[4] = {0xFFFF, 0xCCCC, 0xFE38, 0xFFF0};

/* Puts the smaller x and y first, so callers get left, top, right, bottom: 30 5 10 20 becomes 10 5
   30 20. */
static void ordered(int* v) {
    if (v[0] > v[2]) {
        const int t = v[0];
        v[0] = v[2];
        v[2] = t;
    }
    if (v[1] > v[3]) {
        const int t = v[1];
        v[1] = v[3];
        v[3] = t;
    }
}

/* One line: 1 when it gives an operation for the caller. */
static int parse_line(struct peer_reader* r, const char* line, const char* end, struct peer_command* c) {
    while (line < end && *line == ' ') ++line;
    if (line == end || *line == '#') return 0;
    const char* word = line;
    while (line < end && *line != ' ') ++line;
    const size_t n = (size_t)(line - word);
    const char* p = line;
    struct peer_state* s = &r->state;
    int* v = c->v;
/* sizeof counts the terminator, hence the - 1. Comparing lengths first keeps "line" from matching
   the start of "lineto". */
#define IS(w) (n == sizeof(w) - 1 && memcmp(word, w, n) == 0)
    /* Lines that only change the state return 0, just as unknown words and malformed lines do, so
       peer_next passes over them all. */
    switch (word[0]) {
    case 'l':
        if (IS("line")) {
            if (!read_ints(&p, end, v, 4)) return 0;
            c->op = PEER_LINE;
            return 1;
        }
        if (IS("lineto") || IS("linerel")) {
            int xy[2];
            if (!read_ints(&p, end, xy, 2)) return 0;
            /* Both words become a plain line from the current position, which then moves to its
               end: at (10, 10), "linerel 5 -3" gives 10 10 15 7 and leaves the position at (15,
               7). */
            const int64_t x = IS("lineto") ? xy[0] : s->at_x + xy[0];
            const int64_t y = IS("lineto") ? xy[1] : s->at_y + xy[1];
            v[0] = (int)s->at_x, v[1] = (int)s->at_y, v[2] = (int)x, v[3] = (int)y;
            s->at_x = x, s->at_y = y;
            c->op = PEER_LINE;
            return 1;
        }
        return 0;
    case 'c':
        if (IS("circle")) {
            if (!read_ints(&p, end, v, 3) || v[2] < 0) return 0;
            c->op = PEER_CIRCLE;
            return 1;
        }
        if (IS("cleardevice")) {
            /* Only the position goes back to the origin; colours, font and line style stay, unlike
               after initgraph. */
            s->at_x = s->at_y = 0;
            c->op = PEER_CLEAR;
            return 1;
        }
        return 0;
    case 'm':
        if (IS("moveto") || IS("moverel")) {
            int xy[2];
            if (!read_ints(&p, end, xy, 2)) return 0;
            if (IS("moveto")) s->at_x = xy[0], s->at_y = xy[1];
            else s->at_x += xy[0], s->at_y += xy[1];
        }
        return 0;
    case 'a':
        if (IS("arc")) {
            if (!read_ints(&p, end, v, 5) || v[4] < 0) return 0;
            /* The single radius is stored twice, so a circular arc reaches the caller in the same
               form as an ellipse. */
            v[5] = v[4];
            c->op = PEER_ARC;
            return 1;
        }
        return 0;
    case 'e':
        if (IS("ellipse")) {
            if (!read_ints(&p, end, v, 6) || v[4] < 0 || v[5] < 0) return 0;
            c->op = PEER_ARC;
            return 1;
        }
        return 0;
    case 'f':
        if (IS("fillellipse")) {
            if (!read_ints(&p, end, v, 4) || v[2] < 0 || v[3] < 0) return 0;
            c->op = PEER_FILLELLIPSE;
            return 1;
        }
        if (IS("fillpoly")) {
            if (!read_int(&p, end, &c->n) || c->n < 1) return 0;
            /* The count comes first on the line, so the buffer is sized before the coordinates are
               read. It may move, so c->points is set afterwards. */
            r->points = grow(r->points, &r->points_room, 2 * (size_t)c->n, sizeof(int));
            if (!read_ints(&p, end, r->points, 2 * c->n)) return 0;
            c->points = r->points;
            c->op = PEER_FILLPOLY;
            return 1;
        }
        if (IS("fill")) {
            if (!read_ints(&p, end, v, 4)) return 0;
            c->op = PEER_FILL;
            return 1;
        }
        if (IS("floodfillsurface")) {
            if (!read_ints(&p, end, v, 3)) return 0;
            /* The fourth number comes from the current fill colour, which gives both fill words
               one form. */
            v[3] = (int)s->fill_colour;
            c->op = PEER_FILL;
            return 1;
        }
        return 0;
    case 'd':
        if (IS("drawpoly")) {
            if (!read_int(&p, end, &c->n) || c->n < 1) return 0;
            r->points = grow(r->points, &r->points_room, 2 * (size_t)c->n, sizeof(int));
            if (!read_ints(&p, end, r->points, 2 * c->n)) return 0;
            c->points = r->points;
            c->op = PEER_DRAWPOLY;
            return 1;
        }
        return 0;
    case 'r':
        if (IS("rectangle")) {
            if (!read_ints(&p, end, v, 4)) return 0;
            ordered(v);
            c->op = PEER_RECTANGLE;
            return 1;
        }
        return 0;
    case 'b':
        if (IS("bar")) {
            if (!read_ints(&p, end, v, 4)) return 0;
            ordered(v);
            c->op = PEER_BAR;
            return 1;
        }
        return 0;
    case 'p':
        if (IS("putpixel")) {
            if (!read_ints(&p, end, v, 3)) return 0;
            c->op = PEER_PIXEL;
            return 1;
        }
        if (IS("pieslice")) {
            if (!read_ints(&p, end, v, 5) || v[4] < 0) return 0;
            v[5] = v[4];
            c->op = PEER_SECTOR;
            return 1;
        }
        return 0;
    case 'i':
        if (IS("initgraph")) {
            /* The product is taken in 64 bits so that it cannot wrap. 16384 x 16384 is exactly the
               limit and passes. */
            if (!read_ints(&p, end, v, 2) || v[0] < 1 || v[1] < 1 || (int64_t)v[0] * v[1] > ((int64_t)1 << 28)) {
                return 0;
            }
            reset_state(s);
            c->op = PEER_INIT;
            return 1;
        }
        return 0;
    case 'o':
        if (IS("outtextxy")) {
            const char* text;
            if (!read_ints(&p, end, v, 2) || !text_field(p, end, &text)) return 0;
            decode_text(r, text, (size_t)(end - text));
            c->text = r->text;
            c->text_len = strlen(r->text);
            c->op = PEER_TEXT;
            /* The length is that of the decoded text; when nothing is left after decoding, the
               line gives no operation. */
            return c->text_len > 0;
        }
        return 0;
    case 's':
        if (IS("setcolor") || IS("setfillcolor") || IS("setbkcolor")) {
            int colour;
            if (!read_int(&p, end, &colour) || colour < 0 || colour > 0xFFFFFF) return 0;
            if (IS("setcolor")) s->colour = (uint32_t)colour;
            else if (IS("setfillcolor")) s->fill_colour = (uint32_t)colour;
            else {
                /* The replaced colour is kept because the caller, handling this operation, may
                   need both the old and the new one. */
                s->old_background = s->background;
                s->background = (uint32_t)colour;
                c->op = PEER_BKCOLOR;
                return 1;
            }
            return 0;
        }
        if (IS("setlinewidth")) {
            int w;
            if (!read_int(&p, end, &w) || w < 1) return 0;
            s->width = w;
            return 0;
        }
        if (IS("setlinestyle")) {
            int f[3];
            if (!read_ints(&p, end, f, 3) || f[0] < 0 || f[0] > 4 || f[1] < 0 || f[1] > 0xFFFF || f[2] < 1) return 0;
            /* For styles 0 to 3 the second number is checked but not used: "setlinestyle 1 0 3"
               gives 0xCCCC and width 3. */
            s->pattern = f[0] == 4 ? (uint16_t)f[1] : kStyles[f[0]];
            s->width = f[2];
            return 0;
        }
        if (IS("sector")) {
            if (!read_ints(&p, end, v, 6) || v[4] < 0 || v[5] < 0) return 0;
            c->op = PEER_SECTOR;
            return 1;
        }
        if (IS("setfont")) {
            int f[2];
            const char* text;
            if (!read_ints(&p, end, f, 2) || f[0] < 1 || f[0] > 2048 || !text_field(p, end, &text)) return 0;
            decode_text(r, text, (size_t)(end - text));
            s->font_height = f[0];
            /* Copied into the state because r->text is overwritten by later lines; a name too long
               for the field is cut. */
            snprintf(s->face, sizeof s->face, "%s", r->text);
            c->op = PEER_FONT;
            return 1;
        }
        if (IS("saveimg")) {
            const char* text;
            if (!text_field(p, end, &text) || text == end) return 0;
            /* The file name is copied byte for byte, without the decoding that drawn text gets. */
            r->text = grow(r->text, &r->text_room, (size_t)(end - text) + 1, 1);
            memcpy(r->text, text, (size_t)(end - text));
            r->text[end - text] = '\0';
            c->text = r->text;
            c->text_len = (size_t)(end - text);
            c->op = PEER_SAVE;
            return 1;
        }
        return 0;
    default: return 0;
    }
#undef IS
}

/* Fills *c and returns 1 for the next operation, or returns 0 at the end of the file. Lines
   skipped on the way still change the state, so the state belonging to an operation must be read
   before the next call. */
int peer_next(struct peer_reader* r, struct peer_command* c) {
    while (r->at < r->size) {
        const char* line = r->data + r->at;
        const char* end = memchr(line, '\n', r->size + 1 - r->at);
        r->at = (size_t)(end - r->data) + 1;
        /* A carriage return left on the line would cling to its last number, and read_int would
           refuse it. */
        if (end > line && end[-1] == '\r') --end;
        if (parse_line(r, line, end, c)) return 1;
    }
    return 0;
}

/* Turns two angles in degrees into a start from 0 to 359 and a positive sweep. Returns 0, leaving
   the outputs untouched, when there is nothing to sweep. */
int peer_sweep(int deg1, int deg2, double* start, double* sweep) {
    if ((int64_t)deg2 - deg1 >= 360) {
        *start = 0;
        *sweep = 360;
        return 1;
    }
    /* % keeps the sign in C, so 360 is added and the remainder taken again: -30 becomes 330. From
       -30 to 45 the sweep is then 45 + 360 - 330 = 75. */
    const int from = ((deg1 % 360) + 360) % 360;
    const int to = ((deg2 % 360) + 360) % 360;
    if (from == to) return 0;
    *start = from;
    *sweep = to > from ? to - from : to + 360 - from;
    return 1;
}

/* Writes the pattern's runs as alternating on and off lengths, on first, and returns their count,
   which is even and at most 16. 0xFE38 gives 7 3 3 3 with offset 0; 0x0FF0 is turned left four
   places to 0xFF00 and gives 8 8 with offset 4. */
int peer_dash_lengths(uint16_t pattern, double lengths[32], double* offset) {
    /* With no bit set, the turning below would never end. */
    if (pattern == 0) return 0;
    /* Rotate until the top bit is the first of a run of ones. */
    int shift = 0;
    uint16_t p = pattern;
    /* The turn stops with bit 15 set and bit 0 clear, so no run wraps round the end. 0xFFFF has no
       such place and is left out. */
    while (pattern != 0xFFFF && ((p & 0x8000) == 0 || (p & 1) != 0)) {
        p = (uint16_t)((p << 1) | (p >> 15));
        ++shift;
    }
    int count = 0;
    int bit = 15;
    while (bit >= 0) {
        const int on = (p >> bit) & 1;
        int run = 0;
        while (bit >= 0 && ((p >> bit) & 1) == on) {
            ++run;
            --bit;
        }
        lengths[count++] = run;
    }
    if (count % 2 == 1) lengths[count++] = 0; /* solid: one on, no off */
    *offset = shift;
    return count;
}

/* Repaints the area of one colour joined by its sides to (x, y). Colours are compared through
   `mask`, so bits outside it do not matter, but `colour` is stored whole. `stride` counts pixels,
   not bytes. */
void peer_flood_fill(uint32_t* pixels, int width, int height, size_t stride, int x, int y, uint32_t colour,
                     uint32_t mask) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const uint32_t old = pixels[(size_t)y * stride + (size_t)x] & mask;
    /* Painted pixels must stop matching the old colour, or the fill would go over them without
       end. */
    if (old == (colour & mask)) return;
    /* Seeds are (x, y) pairs; each span found is painted, and the rows above
     * and below it pushed where they hold the old colour. */
    size_t room = 1024, top = 0;
    int* stack = malloc(room * 2 * sizeof(int));
    stack[top * 2] = x, stack[top * 2 + 1] = y, ++top;
    while (top > 0) {
        --top;
        const int sx = stack[top * 2], sy = stack[top * 2 + 1];
        uint32_t* row = pixels + (size_t)sy * stride;
        /* A span can be seeded from more than one neighbouring row, so it may have been painted
           since this seed was pushed. */
        if ((row[sx] & mask) != old) continue;
        int left = sx, right = sx;
        while (left > 0 && (row[left - 1] & mask) == old) --left;
        while (right + 1 < width && (row[right + 1] & mask) == old) ++right;
        for (int i = left; i <= right; ++i) row[i] = colour;
        for (int dy = -1; dy <= 1; dy += 2) {
            const int ny = sy + dy;
            if (ny < 0 || ny >= height) continue;
            const uint32_t* next = pixels + (size_t)ny * stride;
            int i = left;
            while (i <= right) {
                while (i <= right && (next[i] & mask) != old) ++i;
                if (i > right) break;
                if (top == room) {
                    room *= 2;
                    stack = realloc(stack, room * 2 * sizeof(int));
                }
                /* One seed stands for a whole run: under a span from 0 to 9, a wall at 4 leaves
                   seeds at 0 and 5. A run reaching past the span is widened when its seed is
                   popped. */
                stack[top * 2] = i, stack[top * 2 + 1] = ny, ++top;
                while (i <= right && (next[i] & mask) == old) ++i;
            }
        }
    }
    free(stack);
}

/* Changes matching pixels wherever they lie, joined or not. */
void peer_recolour(uint32_t* pixels, int width, int height, size_t stride, uint32_t from, uint32_t to, uint32_t mask) {
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + (size_t)y * stride;
        for (int x = 0; x < width; ++x) {
            if ((row[x] & mask) == (from & mask)) row[x] = to;
        }
    }
}

/* ------------------------------------------------------------------ fonts */

static FT_Library library;

struct named_face {
    char name[256];
    struct peer_face face;
};
/* The faces looked up so far, kept with their FreeType faces open until the process ends. */
static struct named_face** faces;
static size_t face_count;

/* The viewer's Windows face names for Chinese faces, and the generic family each stands for. */
static const char* const kAliases[][2] = {
    {"宋体", "serif"},      {"新宋体", "serif"},      {"SimSun", "serif"},        {"NSimSun", "serif"},
    {"黑体", "sans-serif"}, {"SimHei", "sans-serif"}, {"微软雅黑", "sans-serif"}, {"Microsoft YaHei", "sans-serif"},
    {"楷体", "serif"},      {"KaiTi", "serif"},       {"仿宋", "serif"},          {"FangSong", "serif"},
};

/* U+4E00, the first of the CJK unified ideographs, stands for Chinese coverage as a whole. */
static int has_hanzi(FcPattern* font) {
    FcCharSet* chars;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && FcCharSetHasChar(chars, 0x4E00);
}

/* Copies the path, since the string belongs to the pattern and goes away with it. The index picks
   a face inside a collection file. */
static void file_of(FcPattern* font, char* file, size_t room, int* index) {
    FcChar8* path = NULL;
    *index = 0;
    file[0] = '\0';
    if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) snprintf(file, room, "%s", (const char*)path);
    FcPatternGetInteger(font, FC_INDEX, 0, index);
}

static void resolve(const char* name, struct peer_face* face) {
    const char* family = name[0] ? name : "sans-serif";
    for (size_t i = 0; i < sizeof kAliases / sizeof kAliases[0]; ++i) {
        if (strcmp(name, kAliases[i][0]) == 0) family = kAliases[i][1];
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)family);
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, (const FcChar8*)"zh-cn");
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    /* FcFontSort expects both substitutions to have been made on the pattern first. */
    FcConfigSubstitute(NULL, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* sorted = FcFontSort(NULL, pattern, FcTrue, NULL, &result);
    if (sorted == NULL || sorted->nfont == 0) {
        fprintf(stderr, "peer: no font for '%s'\n", name);
        exit(1);
    }
    file_of(sorted->fonts[0], face->file, sizeof face->file, &face->index);
    /* The main face is its own fallback until a font with hanzi turns up, and peer_text_runs then
       sees nothing to fall back to. */
    snprintf(face->fallback, sizeof face->fallback, "%s", face->file);
    face->fallback_index = face->index;
    for (int i = 0; i < sorted->nfont; ++i) {
        if (has_hanzi(sorted->fonts[i])) {
            file_of(sorted->fonts[i], face->fallback, sizeof face->fallback, &face->fallback_index);
            break;
        }
    }
    FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);

    FT_Face ft;
    if (FT_New_Face(library, face->file, face->index, &ft) != 0) {
        fprintf(stderr, "peer: cannot open %s\n", face->file);
        exit(1);
    }
    face->ft_face = ft;
    /* Both measures are fractions of the em, to be multiplied by a pixel size. The descender is
       normally negative, so 880 and -120 in 1000 units give a height of 1. */
    face->ascender = (double)ft->ascender / ft->units_per_EM;
    face->height = (double)(ft->ascender - ft->descender) / ft->units_per_EM;
}

/* The first request for a name does the slow font search; later ones return the same pointer. */
const struct peer_face* peer_face_named(const char* name) {
    for (size_t i = 0; i < face_count; ++i) {
        if (strcmp(faces[i]->name, name) == 0) return &faces[i]->face;
    }
    if (library == NULL && FT_Init_FreeType(&library) != 0) {
        fprintf(stderr, "peer: FreeType would not start\n");
        exit(1);
    }
    /* Each entry is allocated on its own, so the faces handed out stay put
     * while the list grows. */
    struct named_face** more = realloc(faces, (face_count + 1) * sizeof *faces);
    struct named_face* entry = malloc(sizeof *entry);
    if (more == NULL || entry == NULL) {
        fprintf(stderr, "peer: out of memory\n");
        exit(1);
    }
    faces = more;
    snprintf(entry->name, sizeof entry->name, "%s", name);
    resolve(name, &entry->face);
    faces[face_count++] = entry;
    return &entry->face;
}

static uint32_t next_code(const unsigned char** p, const unsigned char* end) {
    const unsigned char* s = *p;
    uint32_t c = *s++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    /* Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9. A sequence cut
       off by the end gives what it has. */
    if (more) c &= 0x3F >> more;
    while (more-- > 0 && s < end) c = (c << 6) | (*s++ & 0x3F);
    *p = s;
    return c;
}

/* Splits the text into the longest stretches drawn with one font and passes them to `run` in
   order, 0 for the main face and 1 for the fallback. If the main face lacks hanzi, "ab中文c" gives
   runs of 2, 6 and 1 bytes. */
void peer_text_runs(const struct peer_face* face, const char* text, size_t len,
                    void (*run)(void* context, int font, const char* text, size_t len), void* context) {
    const unsigned char* p = (const unsigned char*)text;
    const unsigned char* end = p + len;
    const unsigned char* start = p;
    int current = -1;
    /* Two faces can share one collection file, so the index is compared as well. */
    const int fallback = strcmp(face->file, face->fallback) != 0 || face->index != face->fallback_index;
    while (p < end) {
        const unsigned char* here = p;
        const uint32_t code = next_code(&p, end);
        /* Spaces and control characters stay with the main face even if it has no glyph for them. */
        const int font = fallback && code > ' ' && FT_Get_Char_Index((FT_Face)face->ft_face, code) == 0;
        if (font != current) {
            if (current >= 0) run(context, current, (const char*)start, (size_t)(here - start));
            start = here;
            current = font;
        }
    }
    /* The loop reports a run only when the next begins, so the last is sent here; empty text makes
       no call. */
    if (current >= 0) run(context, current, (const char*)start, (size_t)(end - start));
}
