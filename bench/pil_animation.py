#!/usr/bin/env python3
"""Replays an animation's command file with Pillow (pil_replay.py's ImageDraw
replay, plus cleardevice, bar, delay and saveanim) and writes it as Pillow's
APNG: the peer bench/animation.sh times scnplay's saveanim against. Each
delay keeps a copy of the image as a frame, in memory; saveanim writes them
all with Image.save(save_all=True), which stores each frame as the box that
changed (Pillow's default for APNG) and merges frames that change nothing.

What is timed, printed in seconds on standard output: producing the frames
(the replay) and writing the APNG, from after the imports to the end of the
save; the interpreter's start and the imports are left out."""
import sys
import time

T0 = time.perf_counter()  # before Pillow's import, for the record only

from PIL import Image, ImageChops  # noqa: E402

from command_lines import replay_file  # noqa: E402
from pil_replay import Replay, rgb  # noqa: E402


class AnimationReplay(Replay):
    def __init__(self):
        super().__init__()
        self.frames = []
        self.durations = []

    def cleardevice(self):
        self.image.paste(self.background, (0, 0) + self.image.size)

    def bar(self, left, top, right, bottom):
        x0, x1 = sorted((int(left), int(right)))
        y0, y1 = sorted((int(top), int(bottom)))
        self.draw.rectangle([x0, y0, x1, y1], fill=self.fill_color)

    def setbkcolor(self, c):
        # As the viewer: pixels of the old background take the new one,
        # found with Pillow's own operations rather than a loop in Python.
        new, old = rgb(c), self.background
        bands = [band.point(lambda v, o=o: 255 if v == o else 0) for band, o in zip(self.image.split(), old)]
        mask = ImageChops.multiply(ImageChops.multiply(bands[0], bands[1]), bands[2])
        self.image.paste(new, (0, 0) + self.image.size, mask)
        self.background = new

    def delay(self, ms):
        self.frames.append(self.image.copy())
        self.durations.append(int(ms))

    def saveanim(self, name):
        self.frames[0].save(name, format="PNG", save_all=True, append_images=self.frames[1:],
                            duration=self.durations, loop=0)


def main(path):
    start = time.perf_counter()
    replay_file(path, AnimationReplay())
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main(sys.argv[1])
