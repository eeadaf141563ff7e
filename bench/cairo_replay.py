#!/usr/bin/env python3
"""Replays a command file with pycairo, one call per line: the peer that
bench/peers.sh times scnplay's workloads against. The pixel rules are
scnplay's: shapes without anti-aliasing on pixel centres, round pens for lines
and outlines, flat ends for arcs, text with grey anti-aliasing and light
hinting, unhinted advances, each line's top-left corner at the point and its
height the face's ascender to descender. Bad lines are skipped without a
message.

    cairo_replay.py FILE --face NAME=FAMILY[/FALLBACK] ...

Each face name of the file's setfont lines is given the family that
fontconfig picks for the viewer's query, and the family that draws the
characters that one lacks (bench/peers.sh asks fc-match for both); cairo's
toy faces open the same files through fontconfig. Not followed: average
character widths (the workloads set none) and kerning (cairo's toy text has
none)."""
import math
import sys

import cairo

from command_lines import DrawingState, replay_file


def rgb(value):
    v = int(value)
    return (((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0)


class Fonts:
    """Faces by family, scaled so that ascender to descender is the line height."""

    def __init__(self, faces):
        self.faces = faces  # face name -> (family, fallback family or None)
        self.options = cairo.FontOptions()
        self.options.set_antialias(cairo.ANTIALIAS_GRAY)
        self.options.set_hint_style(cairo.HINT_STYLE_SLIGHT)
        self.options.set_hint_metrics(cairo.HINT_METRICS_OFF)
        self.toy = {}
        self.scaled = {}
        self.has = {}

    def scaled_font(self, family, height):
        key = (family, height)
        font = self.scaled.get(key)
        if font is None:
            face = self.toy.get(family)
            if face is None:
                face = self.toy[family] = cairo.ToyFontFace(family)
            unit = cairo.ScaledFont(face, cairo.Matrix(), cairo.Matrix(), self.options).extents()
            em = height / (unit[0] + unit[1])
            font = cairo.ScaledFont(face, cairo.Matrix(em, 0, 0, em, 0, 0), cairo.Matrix(), self.options)
            self.scaled[key] = font
        return font

    def family_for(self, font, family, fallback, char):
        """The family that draws `char`: the face's own unless it has no glyph."""
        if fallback is None:
            return family
        key = (family, char)
        has = self.has.get(key)
        if has is None:
            glyphs = font.text_to_glyphs(0, 0, char, False)
            has = self.has[key] = bool(glyphs) and glyphs[0].index != 0
        return family if has else fallback

    def runs(self, face, height, text):
        """(scaled font, text) for each run of characters one family draws."""
        family, fallback = self.faces.get(face, self.faces[""])
        primary = self.scaled_font(family, height)
        runs, start, current = [], 0, None
        for i, char in enumerate(text):
            chosen = self.family_for(primary, family, fallback, char)
            if chosen != current:
                if current is not None:
                    runs.append((self.scaled_font(current, height), text[start:i]))
                start, current = i, chosen
        runs.append((self.scaled_font(current, height), text[start:]))
        return primary, runs


class Replay(DrawingState):
    def __init__(self, faces):
        self.fonts = Fonts(faces)
        self.surface = None
        self.ctx = None
        self.drawn = False
        self.background = (0.0, 0.0, 0.0)
        self.color = rgb(0xFCFCFC)
        self.fill_color = rgb(0xFCFCFC)
        self.width = 1
        self.font = (16, "")

    def initgraph(self, w, h):
        self.surface = cairo.ImageSurface(cairo.FORMAT_RGB24, int(w), int(h))
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_antialias(cairo.ANTIALIAS_NONE)
        # Pixel (x, y) is the square centred on the point (x, y).
        self.ctx.translate(0.5, 0.5)
        self.ctx.set_source_rgb(0, 0, 0)
        self.ctx.paint()
        self.drawn = False
        self.background = (0.0, 0.0, 0.0)
        self.color = self.fill_color = rgb(0xFCFCFC)
        self.width = 1
        self.font = (16, "")

    def setbkcolor(self, c):
        new = rgb(c)
        if not self.drawn:
            self.ctx.set_source_rgb(*new)
            self.ctx.paint()
        else:  # every pixel of the old background takes the new one
            self.surface.flush()
            data = self.surface.get_data().cast("I")
            old = self._word(self.background)
            word = self._word(new)
            for i, v in enumerate(data):
                if v & 0xFFFFFF == old:
                    data[i] = word
            self.surface.mark_dirty()
        self.background = new

    @staticmethod
    def _word(color):
        r, g, b = (round(v * 255) for v in color)
        return (r << 16) | (g << 8) | b

    colour = staticmethod(rgb)

    def _stroke(self, cap):
        ctx = self.ctx
        ctx.set_source_rgb(*self.color)
        ctx.set_line_width(self.width)
        ctx.set_line_cap(cap)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()
        self.drawn = True

    def line(self, x1, y1, x2, y2):
        self.ctx.move_to(int(x1), int(y1))
        self.ctx.line_to(int(x2), int(y2))
        self._stroke(cairo.LINE_CAP_ROUND)

    def circle(self, x, y, r):
        self.ctx.arc(int(x), int(y), int(r), 0, 2 * math.pi)
        self._stroke(cairo.LINE_CAP_ROUND)

    def arc(self, x, y, d1, d2, r):
        d1, d2 = int(d1), int(d2)
        # scnplay's angles run counter-clockwise on screen, cairo's clockwise.
        if d2 - d1 >= 360:
            self.ctx.arc(int(x), int(y), int(r), 0, 2 * math.pi)
        elif d1 % 360 != d2 % 360:
            self.ctx.arc_negative(int(x), int(y), int(r), -math.radians(d1 % 360), -math.radians(d2 % 360))
        else:
            return
        self._stroke(cairo.LINE_CAP_BUTT)

    def fillellipse(self, x, y, rx, ry):
        ctx = self.ctx
        ctx.save()
        ctx.translate(int(x), int(y))
        ctx.scale(max(int(rx), 0.5), max(int(ry), 0.5))
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
        ctx.set_source_rgb(*self.fill_color)
        ctx.fill_preserve()
        self._stroke(cairo.LINE_CAP_ROUND)

    def setfont(self, h, _d, face):
        self.font = (max(1, min(int(h), 2048)), face)

    def outtextxy(self, x, y, text):
        if not text:
            return
        height, face = self.font
        primary, runs = self.fonts.runs(face, height, text)
        ctx = self.ctx
        ctx.set_source_rgb(*self.color)
        # Back to whole pixels: the top-left corner is the point itself.
        ctx.move_to(int(x) - 0.5, int(y) + math.ceil(primary.extents()[0]) - 0.5)
        for font, run in runs:
            ctx.set_scaled_font(font)
            ctx.show_text(run)
        self.drawn = True

    def saveimg(self, name):
        self.surface.write_to_png(name)


def parse_faces(args):
    faces = {}
    for arg in args:
        name, _, families = arg.partition("=")
        family, _, fallback = families.partition("/")
        faces[name] = (family, fallback or None)
    if "" not in faces:
        faces[""] = ("sans-serif", None)
    return faces


def main(argv):
    replay_file(argv[1], Replay(parse_faces(a for a in argv[2:] if a != "--face")))


if __name__ == "__main__":
    main(sys.argv)
