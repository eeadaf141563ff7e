#!/usr/bin/env python3
"""Replays a command file with Pillow's ImageDraw, one call per line: the peer
that bench/peers.sh times scnplay against. Same canvas, same commands, same
PNG save; bad lines are skipped without a message."""
import sys

from PIL import Image, ImageDraw, ImageFont

from command_lines import DrawingState, replay_file

SONG_FONT = "/usr/share/fonts/truetype/arphic/uming.ttc"


def rgb(value):
    v = int(value)
    return ((v >> 16) & 255, (v >> 8) & 255, v & 255)


class Replay(DrawingState):
    def __init__(self):
        self.image = None
        self.draw = None
        self.background = (0, 0, 0)
        self.color = (255, 255, 255)
        self.fill_color = (255, 255, 255)
        self.width = 1
        self.font_size = 16
        self.font = None

    def initgraph(self, w, h):
        self.image = Image.new("RGB", (int(w), int(h)), (0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)
        self.background = (0, 0, 0)

    def setbkcolor(self, c):
        # Every pixel of the old background takes the new one.
        new, old = rgb(c), self.background
        if self.image.getcolors(1) is not None:  # one colour: repaint at once
            if self.image.getpixel((0, 0)) == old:
                self.image.paste(new, (0, 0) + self.image.size)
        else:
            pixels = self.image.load()
            w, h = self.image.size
            for y in range(h):
                for x in range(w):
                    if pixels[x, y] == old:
                        pixels[x, y] = new
        self.background = new

    colour = staticmethod(rgb)

    def line(self, x1, y1, x2, y2):
        self.draw.line([(int(x1), int(y1)), (int(x2), int(y2))], fill=self.color, width=self.width)

    def circle(self, x, y, r):
        x, y, r = int(x), int(y), int(r)
        self.draw.ellipse([x - r, y - r, x + r, y + r], outline=self.color, width=self.width)

    def arc(self, x, y, d1, d2, r):
        x, y, r = int(x), int(y), int(r)
        # Pillow's angles run clockwise on screen; these run counter-clockwise.
        self.draw.arc([x - r, y - r, x + r, y + r], -int(d2), -int(d1), fill=self.color,
                      width=self.width)

    def fillellipse(self, x, y, rx, ry):
        x, y, rx, ry = int(x), int(y), int(rx), int(ry)
        self.draw.ellipse([x - rx, y - ry, x + rx, y + ry], fill=self.fill_color,
                          outline=self.color, width=self.width)

    def _flood(self, x, y, target, new):
        x, y = int(x), int(y)
        w, h = self.image.size
        if 0 <= x < w and 0 <= y < h and self.image.getpixel((x, y)) == target:
            ImageDraw.floodfill(self.image, (x, y), new)

    def fill(self, x, y, cr, newcr):
        self._flood(x, y, rgb(cr), rgb(newcr))

    def floodfillsurface(self, x, y, cr):
        self._flood(x, y, rgb(cr), self.fill_color)

    def setfont(self, h, _d, _face):
        self.font_size = int(h)
        self.font = None

    def outtextxy(self, x, y, text):
        if self.font is None:
            self.font = ImageFont.truetype(SONG_FONT, self.font_size)
        self.draw.text((int(x), int(y)), text, font=self.font, fill=self.color)

    def saveimg(self, name):
        self.image.save(name)


def main(path):
    replay_file(path, Replay())


if __name__ == "__main__":
    main(sys.argv[1])
