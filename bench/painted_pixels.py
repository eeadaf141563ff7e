#!/usr/bin/env python3
"""Pixels a command of each kind paints, on average, in a generated command
file (scn_gencmds): the first thousand commands of the kind, each moved to a
40 x 40 cell of its own on a blank canvas so that no two overlap, replayed by
scnplay, and the inked pixels counted. Needs Pillow.

    python3 bench/painted_pixels.py SCNPLAY FILE [KIND ...]

Kinds whose shape is given by a point and offsets from it: line, circle,
putpixel, rectangle, bar, ellipse, sector, pieslice, drawpoly, fillpoly.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

CELL, SIDE = 40, 32  # 32 x 32 cells of 40 pixels: room for a thousand shapes
BACKGROUND = 0xFCFCFC
KINDS = ["putpixel", "rectangle", "bar", "ellipse", "sector", "pieslice",
         "drawpoly", "fillpoly", "line", "circle"]


def centred(word, values, cx, cy):
    """The command's numbers with its shape moved to be centred near (cx, cy)."""
    if word in ("circle", "ellipse", "sector", "pieslice", "putpixel"):
        return [cx, cy] + values[2:]
    if word in ("line", "rectangle", "bar"):
        dx, dy = cx - values[0], cy - values[1]
        return [values[0] + dx, values[1] + dy, values[2] + dx, values[3] + dy]
    # A polygon's points lie near a centre the file does not keep: use their mean.
    n, xs, ys = values[0], values[1::2], values[2::2]
    mx, my = sum(xs) // n, sum(ys) // n
    points = []
    for x, y in zip(xs, ys):
        points += [x - mx + cx, y - my + cy]
    return [n] + points


def cells_file(commands):
    side = SIDE * CELL
    out = ["initgraph %d %d" % (side, side), "setbkcolor %d" % BACKGROUND, "cleardevice",
           "setcolor 255", "setfillcolor 65280"]
    for i, (word, values) in enumerate(commands):
        cx, cy = (i % SIDE) * CELL + CELL // 2, (i // SIDE) * CELL + CELL // 2
        out.append(" ".join([word] + [str(v) for v in centred(word, values, cx, cy)]))
    out.append("saveimg cells.png")
    return "\n".join(out) + "\n"


def painted(scnplay, commands):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "cells.txt"), "w") as f:
            f.write(cells_file(commands))
        subprocess.run([scnplay, "cells.txt"], cwd=folder, check=True)
        image = Image.open(os.path.join(folder, "cells.png")).convert("RGB")
        background = ((BACKGROUND >> 16) & 255, (BACKGROUND >> 8) & 255, BACKGROUND & 255)
        return sum(1 for p in image.getdata() if p != background)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    scnplay, path = os.path.abspath(sys.argv[1]), sys.argv[2]
    kinds = sys.argv[3:] or KINDS
    found = {kind: [] for kind in kinds}
    with open(path) as f:
        for line in f:
            word, *rest = line.split()
            if word in found and len(found[word]) < SIDE * SIDE:
                found[word].append((word, [int(v) for v in rest]))
    for kind in kinds:
        if found[kind]:
            print("%-10s %6.1f" % (kind, painted(scnplay, found[kind]) / len(found[kind])))


if __name__ == "__main__":
    main()
