"""What the peers that replay a command file share (pil_replay.py,
cairo_replay.py): reading it, each line decoded as GB18030, split into its
command word and fields as scnplay splits them and handed to the replay's
method of that name (unknown commands and bad lines skipped without a
message); and the commands that only set the drawing state."""

TEXT_FIELDS = {"setfont": 2, "outtextxy": 2, "saveimg": 0, "saveanim": 0}


def replay_file(path, replay):
    with open(path, "rb") as f:
        for raw in f:
            line = raw.rstrip(b"\n").rstrip(b"\r").decode("gb18030", "replace")
            if not line:
                continue
            word, _, rest = line.partition(" ")
            method = getattr(replay, word, None)
            if method is None or word.startswith("_"):
                continue
            parts = rest.split(" ", TEXT_FIELDS[word]) if word in TEXT_FIELDS else rest.split(" ")
            try:
                method(*parts)
            except (TypeError, ValueError, AttributeError):
                pass


class DrawingState:
    """The colours, as the replay's colour() makes them of 0xRRGGBB, and the pen width."""

    def setcolor(self, c):
        self.color = self.colour(int(c))

    def setfillcolor(self, c):
        self.fill_color = self.colour(int(c))

    def setlinewidth(self, w):
        self.width = max(1, int(w))
