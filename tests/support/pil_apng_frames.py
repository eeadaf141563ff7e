# Test support: the frames of an APNG file as Pillow's reader composes them,
# for the tests that hold the viewer's files to an independent reader.
#   python3 pil_apng_frames.py FILE OUT
# writes to OUT each frame's duration in milliseconds, one line each
# ("frame DURATION"), then, after a line "pixels", every frame's RGB bytes,
# row by row, frame after frame. Exits 3 when Pillow cannot be imported.
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(3)

def main(path, out):
    with Image.open(path) as im:
        if getattr(im, "format", None) != "PNG" or not getattr(im, "is_animated", False) and im.n_frames != 1:
            print("not an APNG Pillow reads", file=sys.stderr)
            return 1
        lines = []
        pixels = []
        for index in range(im.n_frames):
            im.seek(index)
            lines.append("frame %s" % im.info.get("duration", 0))
            pixels.append(im.convert("RGB").tobytes())
    with open(out, "wb") as f:
        f.write(("\n".join(lines) + "\npixels\n").encode())
        for frame in pixels:
            f.write(frame)
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
