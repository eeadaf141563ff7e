// A command file drawn with AGG: paths through its scanline rasterizer with
// coverage thresholded at a half and binary scanlines (no anti-aliasing),
// round pens and dashes from its stroke and dash converters, text through its
// FreeType font engine with grey anti-aliasing, from the font files
// fontconfig gives the viewer's face names. AGG writes no files: the picture
// goes out through libpng, as RGB.
//   peer_agg [--no-save] FILE
// AGG's vertex sources leave x and y unset on the commands that carry no
// point (a polygon's end), which its rasterizer copies all the same; inlined
// here, GCC warns of that in AGG's headers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <agg_arc.h>
#include <agg_basics.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_font_cache_manager.h>
#include <agg_font_freetype.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_bin.h>
#include <agg_scanline_u.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "command_reader.h"

namespace {

using Pixels = agg::pixfmt_bgra32;  // a 32-bit word 0xAARRGGBB, as the shared fill reads it
using Base = agg::renderer_base<Pixels>;
using Engine = agg::font_engine_freetype_int32;
using Fonts = agg::font_cache_manager<Engine>;

// Plays a command file onto a canvas of 32-bit words through AGG, and writes that canvas as a PNG
// on request. The main loop pulls one operation at a time from the reader and hands it to
// Peer::draw, which takes the geometry from the command and the colours, pen width and line style
// from the reader's state. Outlined shapes pass from strokeStyled or stroke into fill, where one
// shared rasterizer turns them into pixels. Flood fill, recolouring and saving work on the same
// words directly. PEER_INIT has to come before any other operation, because it builds the canvas
// and picks the first face.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Splits a 0xRRGGBB word into AGG's channels: 0x336699 gives 51, 102, 153. The alpha is left at
// AGG's default, which is opaque.
agg::rgba8 rgb(std::uint32_t c) { return agg::rgba8((c >> 16) & 255, (c >> 8) & 255, c & 255); }

// Holds the canvas, the rasterizer and the font engine for the whole run. It borrows the reader's
// state by pointer, so nothing may be drawn once the reader is closed.
class Peer {
public:
    explicit Peer(const peer_state* state) : state_(state), fonts_(engine_) {
        // A pixel is painted when its centre is covered: coverage past a half.
        shapes_.gamma(agg::gamma_threshold(0.5));
        // FreeType outlines have y going up and the canvas has y going down; without the flip the
        // glyphs would come out upside down.
        engine_.flip_y(true);
        engine_.hinting(true);
    }

    // False until PEER_INIT has sized the buffer. Before that base_ and face_ are null, so the
    // caller must test this before it draws anything else.
    bool hasCanvas() const { return !words_.empty(); }

    // Carries out one operation. Paths get 0.5 added to their coordinates because AGG's pixel x
    // spans x to x + 1 and the commands name pixel centres. A line of width 1 along y = 3 is thus
    // centred on 3.5 and covers 3 to 4, exactly row 3. Bars and single pixels go to the renderer
    // by pixel number and need no shift.
    void draw(const peer_command& c, bool skipSave) {
        const int* v = c.v;
        double start, sweep;
        switch (c.op) {
        case PEER_INIT: init(v[0], v[1]); break;
        case PEER_BKCOLOR:
            if (!drawn_) base_->clear(rgb(state_->background));
            else {
                // The comparison ignores the alpha byte, but the new value must carry it. Every
                // pixel of the old colour changes, including those of a shape that happened to be
                // drawn in it.
                peer_recolour(words_.data(), width_, height_, static_cast<std::size_t>(width_), state_->old_background,
                              state_->background | kOpaque, 0xFFFFFF);
            }
            return;
        case PEER_CLEAR: base_->clear(rgb(state_->background)); break;
        case PEER_LINE: {
            agg::path_storage path;
            path.move_to(v[0] + 0.5, v[1] + 0.5);
            path.line_to(v[2] + 0.5, v[3] + 0.5);
            strokeStyled(path);
            break;
        }
        case PEER_PIXEL: base_->copy_pixel(v[0], v[1], rgb(static_cast<std::uint32_t>(v[2]))); break;
        case PEER_RECTANGLE: {
            agg::path_storage path;
            path.move_to(v[0] + 0.5, v[1] + 0.5);
            path.line_to(v[2] + 0.5, v[1] + 0.5);
            path.line_to(v[2] + 0.5, v[3] + 0.5);
            path.line_to(v[0] + 0.5, v[3] + 0.5);
            // Closing the path gives the fourth side and a proper join at the first corner, in
            // place of two loose ends.
            path.close_polygon();
            strokeStyled(path);
            break;
        }
        // Both corners belong to the bar: left 2 and right 4 paint columns 2, 3 and 4. The
        // renderer clips to the canvas.
        case PEER_BAR: base_->copy_bar(v[0], v[1], v[2], v[3], rgb(state_->fill_colour)); break;
        case PEER_DRAWPOLY:
        case PEER_FILLPOLY: {
            agg::path_storage path;
            // The first point is read without a look at n, so a polygon must come with at least
            // one.
            path.move_to(c.points[0] + 0.5, c.points[1] + 0.5);
            for (int i = 1; i < c.n; ++i) path.line_to(c.points[2 * i] + 0.5, c.points[2 * i + 1] + 0.5);
            if (c.op == PEER_FILLPOLY) {
                // Only the filled polygon is closed, and the stroke below then follows the closing
                // side too. PEER_DRAWPOLY keeps its two ends open.
                path.close_polygon();
                shapes_.filling_rule(agg::fill_even_odd);
                fill(path, state_->fill_colour);
                // The rule stays in the shared rasterizer after a reset. Left at even-odd, it
                // would punch holes wherever a later stroke's outline overlaps itself.
                shapes_.filling_rule(agg::fill_non_zero);
            }
            strokeStyled(path);
            break;
        }
        case PEER_CIRCLE: {
            agg::ellipse e(v[0] + 0.5, v[1] + 0.5, v[2], v[2]);
            stroke(e);
            break;
        }
        case PEER_ARC: {
            // start and sweep may be used only after a non-zero return; an empty arc draws
            // nothing.
            if (!peer_sweep(v[2], v[3], &start, &sweep)) break;
            agg::arc a = arc(v[0], v[1], v[4], v[5], start, sweep);
            stroke(a);
            break;
        }
        case PEER_FILLELLIPSE: {
            // A radius of 0 becomes 0.5, so that the shape spans x to x + 1, one pixel, instead of
            // vanishing.
            agg::ellipse e(v[0] + 0.5, v[1] + 0.5, v[2] > 0 ? v[2] : 0.5, v[3] > 0 ? v[3] : 0.5);
            fill(e, state_->fill_colour);
            stroke(e);
            break;
        }
        case PEER_SECTOR: {
            if (!peer_sweep(v[2], v[3], &start, &sweep)) break;
            agg::path_storage path;
            agg::arc a = arc(v[0], v[1], v[4], v[5], start, sweep);
            // A partial sector begins at the centre, which gives it its two straight sides. A full
            // turn leaves the centre out, or a radius would be drawn across the ellipse.
            if (sweep < 360) path.move_to(v[0] + 0.5, v[1] + 0.5);
            // join_path links the centre to the arc's first point with a line; concat_path would
            // begin a separate figure there.
            path.join_path(a);
            path.close_polygon();
            fill(path, state_->fill_colour);
            stroke(path);
            break;
        }
        case PEER_FILL: {
            // The seed must be on the canvas before it is used as an index. Rows have no padding,
            // so with a width of 640 the point (3, 2) is word 2 * 640 + 3 = 1283.
            if (v[0] < 0 || v[1] < 0 || v[0] >= width_ || v[1] >= height_) break;
            const std::size_t at =
                static_cast<std::size_t>(v[1]) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(v[0]);
            // The shared fill takes whatever colour it finds at the seed as the area to replace,
            // so a seed that does not have the expected colour has to be turned away here.
            if ((words_[at] & 0xFFFFFF) != static_cast<std::uint32_t>(v[2])) break;
            peer_flood_fill(words_.data(), width_, height_, static_cast<std::size_t>(width_), v[0], v[1],
                            static_cast<std::uint32_t>(v[3]) | kOpaque, 0xFFFFFF);
            break;
        }
        case PEER_FONT: setFont(); return;
        case PEER_TEXT: text(c); break;
        case PEER_SAVE:
            if (!skipSave) save(c.text);
            return;
        }
        drawn_ = true;
    }

private:
    // The order matters: assign may move the words, so the buffer is attached after it, and the
    // pixel format and renderer, which point down the chain to that buffer, are made anew. The new
    // renderer also takes its clip box from the new size.
    void init(int w, int h) {
        width_ = w, height_ = h;
        words_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), kOpaque);
        buffer_.attach(reinterpret_cast<agg::int8u*>(words_.data()), static_cast<unsigned>(w), static_cast<unsigned>(h),
                       w * 4);
        pixels_ = std::make_unique<Pixels>(buffer_);
        base_ = std::make_unique<Base>(*pixels_);
        drawn_ = false;
        face_ = peer_face_named("");
        // The font height is measured from ascender to descender, while the engine wants the size
        // of an em. With a face 1.25 ems high, 16 pixels give an em of 12.8.
        em_ = 16 / face_->height;
    }

    agg::arc arc(int x, int y, int xr, int yr, double start, double sweep) {
        // AGG's angles run clockwise on a canvas whose y goes down.
        const double a = -start * agg::pi / 180, b = -(start + sweep) * agg::pi / 180;
        // The last argument makes the arc run towards smaller angles, which is counter-clockwise
        // on screen. A start of 0 and a sweep of 90 go from 0 to -pi/2, from the right-hand end to
        // the top.
        return agg::arc(x + 0.5, y + 0.5, xr > 0 ? xr : 0.5, yr > 0 ? yr : 0.5, a, b, false);
    }

    // The last step of every path, fills and strokes alike. The rasterizer is emptied first, or
    // the previous shape would be painted again in this colour. Binary scanlines carry no
    // coverage, so the threshold set in the constructor alone decides which pixels are painted.
    template <class Source>
    void fill(Source& source, std::uint32_t colour) {
        shapes_.reset();
        shapes_.add_path(source);
        agg::render_scanlines_bin_solid(shapes_, binary_, *base_, rgb(colour));
    }

    // Turns the source into the outline of a round pen drawn along it, then fills that outline in
    // the pen colour. Curved shapes call this directly and are therefore solid whatever the line
    // style.
    template <class Source>
    void stroke(Source& source) {
        agg::conv_stroke<Source> pen(source);
        pen.width(state_->width);
        pen.line_cap(agg::round_cap);
        pen.line_join(agg::round_join);
        fill(pen, state_->colour);
    }

    // Applies the line style for lines, rectangles and polygons. A style of 0xFF00, for example,
    // is 8 pixels on and 8 off; a style without any bits draws nothing. Each dash is stroked as a
    // line of its own, with round caps at both ends.
    void strokeStyled(agg::path_storage& path) {
        if (state_->pattern == 0xFFFF) {
            stroke(path);
            return;
        }
        double lengths[32], offset;
        const int n = peer_dash_lengths(state_->pattern, lengths, &offset);
        if (n == 0) return;
        agg::conv_dash<agg::path_storage> dashes(path);
        for (int i = 0; i + 1 < n; i += 2) dashes.add_dash(lengths[i], lengths[i + 1]);
        dashes.dash_start(offset);
        stroke(dashes);
    }

    void setFont() {
        face_ = peer_face_named(state_->face);
        em_ = state_->font_height / face_->height;
    }

    // The pen position handed through the C callback. It lives across the runs of one text, so
    // each run starts where the last one stopped, even when the font changes.
    struct TextRun {
        Peer* peer;
        double x, y;
    };

    static void drawRun(void* context, int font, const char* text, std::size_t len) {
        auto* t = static_cast<TextRun*>(context);
        Peer& p = *t->peer;
        const peer_face* f = p.face_;
        const char* file = font ? f->fallback : f->file;
        const int index = font ? f->fallback_index : f->index;
        if (!p.engine_.load_font(file, static_cast<unsigned>(index), agg::glyph_ren_agg_gray8)) {
            std::fprintf(stderr, "peer_agg: cannot load %s\n", file);
            std::exit(1);
        }
        // The size applies to the engine's current face, so it is set after load_font.
        p.engine_.height(p.em_);
        agg::renderer_scanline_aa_solid<Base> ink(*p.base_);
        ink.color(rgb(p.state_->colour));
        const auto* s = reinterpret_cast<const unsigned char*>(text);
        const auto* end = s + len;
        while (s < end) {
            unsigned code = *s++;
            int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
            // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for two, three or four
            // bytes. E4 BD A0 gives 4, then 0x13D, then 0x4F60. The test against end below stops a
            // sequence that is cut short from reading past the run.
            if (more) code &= 0x3Fu >> more;
            while (more-- > 0 && s < end) code = (code << 6) | (*s++ & 0x3Fu);
            const agg::glyph_cache* glyph = p.fonts_.glyph(code);
            // A character without a glyph is left out and takes no width.
            if (glyph == nullptr) continue;
            p.fonts_.init_embedded_adaptors(glyph, t->x, t->y);
            if (glyph->data_type == agg::glyph_data_gray8) {
                agg::render_scanlines(p.fonts_.gray8_adaptor(), p.fonts_.gray8_scanline(), ink);
            }
            t->x += glyph->advance_x;
        }
    }

    void text(const peer_command& c) {
        // The command gives the top of the text and AGG draws from the baseline. With an ascender
        // of 0.9 and an em of 16, 14.4 is rounded up to 15, so a text at y = 10 has its baseline
        // at 25.
        TextRun t{this, static_cast<double>(c.v[0]), c.v[1] + std::ceil(face_->ascender * em_)};
        peer_text_runs(face_, c.text, c.text_len, drawRun, &t);
    }

    void save(const char* name) {
        std::FILE* f = std::fopen(name, "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports an error by jumping back to this setjmp, so a failure in any later call
        // also ends in this branch. The null tests come first because png_jmpbuf needs a valid
        // png.
        if (f == nullptr || png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
            std::fprintf(stderr, "peer_agg: cannot save %s\n", name);
            std::exit(1);
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The words are B G R A in memory: swapped to RGB, the alpha byte dropped.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int y = 0; y < height_; ++y) png_write_row(png, reinterpret_cast<png_bytep>(buffer_.row_ptr(y)));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        // Buffered bytes may reach the disk only at the close, so a full disk can first show up
        // here.
        if (std::fclose(f) != 0) {
            std::perror(name);
            std::exit(1);
        }
    }

    const peer_state* state_;
    int width_ = 0, height_ = 0;
    bool drawn_ = false;
    // The canvas, row after row without gaps. AGG, the shared fill and libpng all use this one
    // block.
    std::vector<std::uint32_t> words_;
    agg::rendering_buffer buffer_;
    std::unique_ptr<Pixels> pixels_;
    std::unique_ptr<Base> base_;
    agg::rasterizer_scanline_aa<> shapes_;
    agg::scanline_bin binary_;
    // Declared before fonts_, which keeps a reference to it: members are constructed in this
    // order.
    Engine engine_;
    Fonts fonts_;
    const peer_face* face_ = nullptr;
    double em_ = 16;
};

}  // namespace

int main(int argc, char** argv) {
    int skipSave;
    const char* path = peer_arguments(argc, argv, "peer_agg", &skipSave);
    peer_reader* reader = peer_open(path);
    if (reader == nullptr) return 2;
    Peer peer(peer_reader_state(reader));
    peer_command c;
    while (peer_next(reader, &c)) {
        // Operations ahead of the first PEER_INIT are dropped, as there is nothing to draw them
        // on.
        if (c.op != PEER_INIT && !peer.hasCanvas()) continue;
        peer.draw(c, skipSave != 0);
    }
    // AGG paints into the buffer on every call: the picture is whole here.
    peer_close(reader);
    return 0;
}
