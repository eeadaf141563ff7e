/* A command file drawn with libgd on a true-colour image: its own lines,
 * thick and styled pens, arcs, pies, polygons and flood fill, shapes without
 * anti-aliasing, text through gdImageStringFT (FreeType, grey anti-aliased)
 * from the font files fontconfig gives the viewer's face names.
 *   peer_gd [--no-save] FILE */
#include <gd.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "command_reader.h"

/* What carries over from one command to the next. The image and the points buffer belong to this
   struct and are freed in main; the state is only borrowed from the reader, so the reader has to
   stay open while drawing goes on. */
struct peer {
    gdImagePtr image;
    /* Nonzero once a command that may paint has run since the last PEER_INIT; PEER_BKCOLOR picks
       its method by it. */
    int drawn;
    const struct peer_state* state;
    const struct peer_face* face;
    /* Font size handed to gd, in pixels: the wanted line height divided by the face's height in
       ems, so 16 pixels with a height of 1.25 gives 12.8. */
    double em;
    gdPoint* points;
    /* Capacity of the buffer in points, not in coordinates. */
    int points_room;
};

/* The colour a straight line is drawn in: the line style's pixels, or the plain colour. */
static int line_colour(struct peer* p) {
    const struct peer_state* s = p->state;
    gdImageSetThickness(p->image, s->width);
    if (s->pattern == 0xFFFF) return (int)s->colour;
    int style[16];
    /* The highest bit comes first along the line: 0xF0F0 gives four coloured pixels, four that
       leave the picture as it was, and the same again. */
    for (int i = 0; i < 16; ++i) style[i] = (s->pattern >> (15 - i)) & 1 ? (int)s->colour : gdTransparent;
    gdImageSetStyle(p->image, style, 16);
    return gdStyled;
}

/* Curves ignore the line pattern and are drawn solid; only the width is taken over. */
static int curve_colour(struct peer* p) {
    gdImageSetThickness(p->image, p->state->width);
    return (int)p->state->colour;
}

/* gd's angles run clockwise on screen: the same sweep, from its other end. */
static void gd_angles(double start, double sweep, int* from, int* to) {
    *from = (int)(((long)(720 - start - sweep)) % 360);
    *to = *from + (int)sweep;
}

/* Turns the command's flat x, y pairs into gd's points. The buffer is reused and may move when it
   grows, so a returned pointer holds only until the next call. */
static gdPoint* points(struct peer* p, const struct peer_command* c) {
    if (c->n > p->points_room) {
        p->points = realloc(p->points, (size_t)c->n * sizeof *p->points);
        p->points_room = c->n;
    }
    for (int i = 0; i < c->n; ++i) p->points[i].x = c->points[2 * i], p->points[i].y = c->points[2 * i + 1];
    return p->points;
}

static void outline(struct peer* p, int x, int y, int w, int h) {
    /* Here w and h are full diameters, so callers double their radii. */
    if (p->state->width == 1) gdImageEllipse(p->image, x, y, w, h, (int)p->state->colour);
    else gdImageArc(p->image, x, y, w, h, 0, 360, curve_colour(p));
}

/* Where the next run of a text starts: x moves on after each run, y stays on the baseline. */
struct text_run {
    struct peer* peer;
    int x, y;
};

/* Callback for peer_text_runs, once per run; a nonzero font selects the fallback file. */
static void draw_run(void* context, int font, const char* text, size_t len) {
    struct text_run* t = context;
    struct peer* p = t->peer;
    char buffer[4096];
    /* gd wants a terminated string, so a run is copied and cut to 4095 bytes at most. */
    if (len >= sizeof buffer) len = sizeof buffer - 1;
    memcpy(buffer, text, len);
    buffer[len] = '\0';
    /* At 72 dots an inch a point is a pixel. */
    gdFTStringExtra extra = {0};
    extra.flags = gdFTEX_RESOLUTION | gdFTEX_FONTPATHNAME;
    extra.hdpi = extra.vdpi = 72;
    int box[8];
    char* error = gdImageStringFTEx(p->image, box, (int)p->state->colour, font ? p->face->fallback : p->face->file,
                                    p->em, 0, t->x, t->y, buffer, &extra);
    if (error != NULL) {
        fprintf(stderr, "peer_gd: %s\n", error);
        exit(1);
    }
    /* box[2] is the right end of the text just drawn, where the next run begins. */
    t->x = box[2];
}

/* Carries out one command. Every command but PEER_INIT needs an image, which main makes sure of. */
static void draw(struct peer* p, const struct peer_command* c, int skip_save) {
    gdImagePtr im = p->image;
    const int* v = c->v;
    const struct peer_state* s = p->state;
    double start, sweep;
    int from, to;
    switch (c->op) {
    case PEER_INIT:
        if (im) gdImageDestroy(im);
        /* Both the field and the local copy are set, since the old image is gone. */
        p->image = im = gdImageCreateTrueColor(v[0], v[1]);
        if (im == NULL) {
            fprintf(stderr, "peer_gd: no memory for %d x %d\n", v[0], v[1]);
            exit(1);
        }
        p->drawn = 0;
        p->face = peer_face_named("");
        p->em = 16 / p->face->height;
        break;
    case PEER_BKCOLOR:
        if (!p->drawn) {
            gdImageFilledRectangle(im, 0, 0, gdImageSX(im) - 1, gdImageSY(im) - 1, (int)s->background);
        } else {
            for (int y = 0; y < gdImageSY(im); ++y) {
                peer_recolour((uint32_t*)im->tpixels[y], gdImageSX(im), 1, 0, s->old_background, s->background,
                              0xFFFFFF);
            }
        }
        break;
    case PEER_CLEAR: gdImageFilledRectangle(im, 0, 0, gdImageSX(im) - 1, gdImageSY(im) - 1, (int)s->background); break;
    case PEER_LINE: gdImageLine(im, v[0], v[1], v[2], v[3], line_colour(p)); break;
    case PEER_PIXEL: gdImageSetPixel(im, v[0], v[1], v[2]); break;
    case PEER_RECTANGLE: gdImageRectangle(im, v[0], v[1], v[2], v[3], line_colour(p)); break;
    case PEER_BAR: gdImageFilledRectangle(im, v[0], v[1], v[2], v[3], (int)s->fill_colour); break;
    case PEER_DRAWPOLY: gdImageOpenPolygon(im, points(p, c), c->n, line_colour(p)); break;
    case PEER_FILLPOLY: {
        gdPoint* pts = points(p, c);
        gdImageFilledPolygon(im, pts, c->n, (int)s->fill_colour);
        gdImagePolygon(im, pts, c->n, line_colour(p));
        break;
    }
    case PEER_CIRCLE: outline(p, v[0], v[1], 2 * v[2], 2 * v[2]); break;
    case PEER_ARC:
        if (!peer_sweep(v[2], v[3], &start, &sweep)) break;
        /* A start of 20 and a sweep of 280 become 60 to 340. */
        gd_angles(start, sweep, &from, &to);
        gdImageArc(im, v[0], v[1], 2 * v[4], 2 * v[5], from, to, curve_colour(p));
        break;
    case PEER_FILLELLIPSE:
        gdImageFilledEllipse(im, v[0], v[1], 2 * v[2], 2 * v[3], (int)s->fill_colour);
        outline(p, v[0], v[1], 2 * v[2], 2 * v[3]);
        break;
    case PEER_SECTOR:
        if (!peer_sweep(v[2], v[3], &start, &sweep)) break;
        gd_angles(start, sweep, &from, &to);
        gdImageFilledArc(im, v[0], v[1], 2 * v[4], 2 * v[5], from, to, (int)s->fill_colour, gdPie);
        gdImageFilledArc(im, v[0], v[1], 2 * v[4], 2 * v[5], from, to, curve_colour(p), gdEdged | gdNoFill);
        break;
    case PEER_FILL:
        if (v[0] < 0 || v[1] < 0 || v[0] >= gdImageSX(im) || v[1] >= gdImageSY(im)) break;
        /* The fill starts only if the seed pixel has the colour v[2]; the mask drops gd's alpha
           bits before comparing. */
        if ((gdImageGetTrueColorPixel(im, v[0], v[1]) & 0xFFFFFF) != v[2]) break;
        gdImageFill(im, v[0], v[1], v[3]);
        break;
    case PEER_FONT:
        p->face = peer_face_named(s->face);
        p->em = s->font_height / p->face->height;
        break;
    case PEER_TEXT: {
        /* gd places text by its baseline, so the top given is lowered by the ascender, rounded up:
           0.9 × 12.8 = 11.52 gives 12. */
        struct text_run t = {p, v[0], v[1] + (int)ceil(p->face->ascender * p->em)};
        peer_text_runs(p->face, c->text, c->text_len, draw_run, &t);
        break;
    }
    case PEER_SAVE: {
        if (skip_save) break;
        FILE* f = fopen(c->text, "wb");
        if (f == NULL) {
            perror(c->text);
            exit(1);
        }
        gdImagePng(im, f);
        /* Buffered data may fail to reach the disk only at closing, hence the check. */
        if (fclose(f) != 0) {
            perror(c->text);
            exit(1);
        }
        break;
    }
    }
    if (c->op != PEER_INIT && c->op != PEER_FONT && c->op != PEER_SAVE && c->op != PEER_BKCOLOR) p->drawn = 1;
}

int main(int argc, char** argv) {
    int skip_save;
    const char* path = peer_arguments(argc, argv, "peer_gd", &skip_save);
    struct peer_reader* reader = peer_open(path);
    if (reader == NULL) return 2;
    /* Zeroed, so the first realloc of the points acts as malloc. */
    struct peer p = {0};
    p.state = peer_reader_state(reader);
    struct peer_command c;
    while (peer_next(reader, &c)) {
        if (c.op != PEER_INIT && p.image == NULL) continue;
        draw(&p, &c, skip_save);
    }
    /* gd draws each call as it is made: the picture is whole here. */
    if (p.image) gdImageDestroy(p.image);
    free(p.points);
    peer_close(reader);
    gdFontCacheShutdown();
    return 0;
}
