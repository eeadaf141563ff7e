/* A command file drawn with cairo's C API on an image surface: shapes without
 * anti-aliasing on pixel centres, round pens, text with grey anti-aliasing
 * through cairo's FreeType faces from the files fontconfig gives the
 * viewer's face names.
 *   peer_cairo [--no-save] FILE */
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "command_reader.h"

/* Plays a command file onto a cairo image surface and writes it as a PNG on request. The main loop
   fetches operations one by one and passes them to draw, which builds a path in the context and
   lets fill_preserve and stroke paint it with the colours, width and style in the reader's state.
   Text goes through draw_run, which takes its faces from a small cache of these entries, keyed by
   file and index. Flood fill and recolouring reach into the surface's memory, so they flush it
   before and mark it dirty after. The surface and context exist from the first PEER_INIT on. */
struct face_entry {
    char file[1024];
    int index;
    cairo_font_face_t* face;
};

/* One run's canvas, fonts and borrowed state. state points into the reader and must not be used
   once that is closed; cr and surface are NULL until the first PEER_INIT. */
struct peer {
    cairo_surface_t* surface;
    cairo_t* cr;
    int width, height;
    int drawn;
    const struct peer_state* state;
    const struct peer_face* face;
    cairo_font_options_t* options;
    struct face_entry faces[16];
    int face_count;
    double em;
};

/* Converts a 0xRRGGBB word to cairo's range of 0 to 1, so 255 becomes exactly 1.0. Any bits above
   the colour are ignored. */
static void source(cairo_t* cr, uint32_t c) {
    cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
}

/* Looks for the face by file and index, and builds it from a fontconfig pattern when it is not in
   the table. The table keeps its reference for later runs, so a caller must not destroy the face
   it gets. */
static cairo_font_face_t* font_face(struct peer* p, const char* file, int index) {
    for (int i = 0; i < p->face_count; ++i) {
        if (p->faces[i].index == index && strcmp(p->faces[i].file, file) == 0) return p->faces[i].face;
    }
    /* The viewer never draws a face's embedded bitmaps, so neither does this. */
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, (const FcChar8*)file);
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcFalse);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (p->face_count < 16) {
        struct face_entry* e = &p->faces[p->face_count++];
        snprintf(e->file, sizeof e->file, "%s", file);
        e->index = index;
        e->face = face;
    }
    return face;
}

/* Paints the current path with the round pen and leaves the path empty for the next command.
   styled is 0 for curved shapes, which stay solid whatever the line style. */
static void stroke(struct peer* p, int styled) {
    cairo_t* cr = p->cr;
    source(cr, p->state->colour);
    cairo_set_line_width(cr, p->state->width);
    if (styled && p->state->pattern != 0xFFFF) {
        double lengths[32], offset;
        const int n = peer_dash_lengths(p->state->pattern, lengths, &offset);
        if (n == 0) {
            /* cairo_stroke would have used up the path; as nothing is stroked here, it must be
               dropped by hand, or the next shape would be added to it. */
            cairo_new_path(cr);
            return;
        }
        cairo_set_dash(cr, lengths, n, offset);
        cairo_stroke(cr);
        /* The dash belongs to the context, so the next solid stroke would inherit it. */
        cairo_set_dash(cr, NULL, 0, 0);
    } else {
        cairo_stroke(cr);
    }
    p->drawn = 1;
}

/* Fills but keeps the path, so that the stroke that follows can draw the outline of the same
   shape. */
static void fill_preserve(struct peer* p) {
    source(p->cr, p->state->fill_colour);
    cairo_fill_preserve(p->cr);
    p->drawn = 1;
}

/* An elliptical path from `start` through `sweep` degrees counter-clockwise on screen. */
static void elliptical_arc(cairo_t* cr, int x, int y, int xr, int yr, double start, double sweep) {
    /* The arc is a unit circle under a scaled matrix. Points are transformed as they are added, so
       restoring the matrix before the stroke keeps the ellipse but leaves the pen round and its
       width unscaled. */
    cairo_save(cr);
    cairo_translate(cr, x, y);
    /* A scale of 0 cannot be inverted and would put the context into an error state; 0.5 gives a
       shape one pixel across. */
    cairo_scale(cr, xr > 0 ? xr : 0.5, yr > 0 ? yr : 0.5);
    /* cairo's angles grow clockwise on screen, hence the signs: a start of 0 and a sweep of 90 run
       from 0 to -pi/2, from the right-hand end up to the top. */
    const double a = -start * M_PI / 180, b = -(start + sweep) * M_PI / 180;
    cairo_arc_negative(cr, 0, 0, 1, a, b);
    cairo_restore(cr);
}

/* Gives direct access to the surface's 32-bit words, with the row length in pixels rather than
   bytes; it may exceed the width. The flush completes cairo's own drawing first. Whoever writes to
   the words must call cairo_surface_mark_dirty afterwards. */
static uint32_t* pixels(struct peer* p, size_t* stride) {
    cairo_surface_flush(p->surface);
    *stride = (size_t)cairo_image_surface_get_stride(p->surface) / 4;
    return (uint32_t*)cairo_image_surface_get_data(p->surface);
}

/* The pen position in the context's shifted coordinates, carried from one run of a text to the
   next. */
struct text_run {
    struct peer* peer;
    double x, y;
};

static void draw_run(void* context, int font, const char* text, size_t len) {
    struct text_run* t = context;
    struct peer* p = t->peer;
    const struct peer_face* f = p->face;
    cairo_set_font_face(p->cr, font ? font_face(p, f->fallback, f->fallback_index) : font_face(p, f->file, f->index));
    cairo_set_font_size(p->cr, p->em);
    char buffer[4096];
    if (len >= sizeof buffer) len = sizeof buffer - 1;
    /* The run is given by its length, while cairo_show_text wants a string that ends in a zero
       byte. */
    memcpy(buffer, text, len);
    buffer[len] = '\0';
    cairo_move_to(p->cr, t->x, t->y);
    cairo_show_text(p->cr, buffer);
    /* cairo leaves the current point after the last glyph's advance, which is where the next run
       has to begin. */
    cairo_get_current_point(p->cr, &t->x, &t->y);
}

/* Carries out one operation. Each shape starts from an empty path and has to leave one behind,
   since the context is shared by all of them. */
static void draw(struct peer* p, const struct peer_command* c, int skip_save) {
    cairo_t* cr = p->cr;
    const int* v = c->v;
    const struct peer_state* s = p->state;
    double start, sweep;
    switch (c->op) {
    case PEER_INIT:
        /* A further PEER_INIT replaces the canvas. The new context starts with cairo's defaults,
           so the settings below have to be made again each time. */
        if (p->cr) cairo_destroy(p->cr);
        if (p->surface) cairo_surface_destroy(p->surface);
        p->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, v[0], v[1]);
        p->cr = cr = cairo_create(p->surface);
        p->width = v[0], p->height = v[1];
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        /* Pixel (x, y) is the square centred on the point (x, y). */
        cairo_translate(cr, 0.5, 0.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_font_options(cr, p->options);
        source(cr, 0);
        cairo_paint(cr);
        p->drawn = 0;
        p->face = peer_face_named("");
        p->em = 16 / p->face->height;
        break;
    case PEER_BKCOLOR:
        if (!p->drawn) {
            source(cr, s->background);
            cairo_paint(cr);
        } else {
            size_t stride;
            uint32_t* px = pixels(p, &stride);
            /* Every pixel of the old background colour changes, whether it was background or part
               of a shape in that colour. */
            peer_recolour(px, p->width, p->height, stride, s->old_background, s->background, 0xFFFFFF);
            cairo_surface_mark_dirty(p->surface);
        }
        break;
    case PEER_CLEAR:
        source(cr, s->background);
        cairo_paint(cr);
        break;
    case PEER_LINE:
        cairo_move_to(cr, v[0], v[1]);
        cairo_line_to(cr, v[2], v[3]);
        stroke(p, 1);
        break;
    case PEER_PIXEL:
        source(cr, (uint32_t)v[2]);
        /* With the shift by half a pixel, pixel (3, 4) becomes the square from 3 to 4 and 4 to 5
           on the surface, so exactly one pixel is filled. */
        cairo_rectangle(cr, v[0] - 0.5, v[1] - 0.5, 1, 1);
        cairo_fill(cr);
        break;
    case PEER_RECTANGLE:
        cairo_rectangle(cr, v[0], v[1], v[2] - v[0], v[3] - v[1]);
        stroke(p, 1);
        break;
    case PEER_BAR:
        source(cr, s->fill_colour);
        /* Half a pixel more on each side takes in both edges: left 2 and right 4 fill 2 to 5 on
           the surface, columns 2, 3 and 4. The outlined rectangle above runs through the pixel
           centres instead. */
        cairo_rectangle(cr, v[0] - 0.5, v[1] - 0.5, v[2] - v[0] + 1, v[3] - v[1] + 1);
        cairo_fill(cr);
        p->drawn = 1;
        break;
    case PEER_DRAWPOLY:
    case PEER_FILLPOLY:
        cairo_move_to(cr, c->points[0], c->points[1]);
        for (int i = 1; i < c->n; ++i) cairo_line_to(cr, c->points[2 * i], c->points[2 * i + 1]);
        if (c->op == PEER_FILLPOLY) {
            cairo_close_path(cr);
            /* The rule stays set in the context. The other fills here are shapes that do not cross
               themselves, for which both rules give the same result, and strokes do not use it. */
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fill_preserve(p);
        }
        stroke(p, 1);
        break;
    case PEER_CIRCLE:
        /* cairo_arc draws a line from the current point, if there is one, to the start of the arc;
           a new sub-path leaves none. */
        cairo_new_sub_path(cr);
        cairo_arc(cr, v[0], v[1], v[2], 0, 2 * M_PI);
        stroke(p, 0);
        break;
    case PEER_ARC:
        if (!peer_sweep(v[2], v[3], &start, &sweep)) break;
        cairo_new_sub_path(cr);
        elliptical_arc(cr, v[0], v[1], v[4], v[5], start, sweep);
        stroke(p, 0);
        break;
    case PEER_FILLELLIPSE:
        cairo_new_sub_path(cr);
        elliptical_arc(cr, v[0], v[1], v[2], v[3], 0, 360);
        cairo_close_path(cr);
        fill_preserve(p);
        stroke(p, 0);
        break;
    case PEER_SECTOR:
        if (!peer_sweep(v[2], v[3], &start, &sweep)) break;
        /* Starting at the centre gives a partial sector its two straight sides. For a full turn
           that would draw a radius across the ellipse. */
        if (sweep < 360) cairo_move_to(cr, v[0], v[1]);
        else cairo_new_sub_path(cr);
        elliptical_arc(cr, v[0], v[1], v[4], v[5], start, sweep);
        cairo_close_path(cr);
        fill_preserve(p);
        stroke(p, 0);
        break;
    case PEER_FILL: {
        if (v[0] < 0 || v[1] < 0 || v[0] >= p->width || v[1] >= p->height) break;
        size_t stride;
        uint32_t* px = pixels(p, &stride);
        /* The top byte of an RGB24 word is unused and is masked off. The shared fill replaces
           whatever colour the seed has, so a seed of another colour must stop here. */
        if ((px[(size_t)v[1] * stride + (size_t)v[0]] & 0xFFFFFF) != (uint32_t)v[2]) break;
        peer_flood_fill(px, p->width, p->height, stride, v[0], v[1], (uint32_t)v[3], 0xFFFFFF);
        cairo_surface_mark_dirty(p->surface);
        p->drawn = 1;
        break;
    }
    case PEER_FONT:
        p->face = peer_face_named(s->face);
        /* The font height runs from ascender to descender, but cairo is given the em: 20 pixels
           with a face 1.25 ems high make an em of 16. */
        p->em = s->font_height / p->face->height;
        break;
    case PEER_TEXT: {
        /* Set once for all the runs of the text. The baseline below is the top plus the ascender,
           rounded up: with y = 10, an ascender of 0.9 and an em of 16 it is 10 + 15 - 0.5 = 24.5,
           which the context's shift puts at 25. */
        source(cr, s->colour);
        /* Back to whole pixels: the text's top-left corner is the point itself. */
        struct text_run t = {p, v[0] - 0.5, v[1] + ceil(p->face->ascender * p->em) - 0.5};
        peer_text_runs(p->face, c->text, c->text_len, draw_run, &t);
        p->drawn = 1;
        break;
    }
    case PEER_SAVE:
        if (skip_save) break;
        cairo_surface_flush(p->surface);
        if (cairo_surface_write_to_png(p->surface, c->text) != CAIRO_STATUS_SUCCESS) {
            fprintf(stderr, "peer_cairo: cannot save %s\n", c->text);
            exit(1);
        }
        break;
    }
}

int main(int argc, char** argv) {
    int skip_save;
    const char* path = peer_arguments(argc, argv, "peer_cairo", &skip_save);
    struct peer_reader* reader = peer_open(path);
    if (reader == NULL) return 2;
    /* The zeros matter: the first PEER_INIT tests cr and surface before destroying them, and the
       face table starts empty. */
    struct peer p = {0};
    p.state = peer_reader_state(reader);
    p.options = cairo_font_options_create();
    cairo_font_options_set_antialias(p.options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(p.options, CAIRO_HINT_STYLE_SLIGHT);
    /* Glyph advances stay unrounded, so the pen may stand between pixels within a text. */
    cairo_font_options_set_hint_metrics(p.options, CAIRO_HINT_METRICS_OFF);
    struct peer_command c;
    while (peer_next(reader, &c)) {
        /* Without a canvas there is no context to draw with, so operations ahead of the first
           PEER_INIT are passed over. */
        if (c.op != PEER_INIT && p.cr == NULL) continue;
        draw(&p, &c, skip_save);
    }
    /* Everything was drawn when the last call returned: an image surface draws at once. */
    peer_close(reader);
    return 0;
}
