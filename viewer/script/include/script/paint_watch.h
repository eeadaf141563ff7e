// What a watched replay tells of each line: the canvas made, the pixels a command may have changed, each save.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace scn {

class Canvas;

// A box of pixels, both corners included; it may lie partly or wholly off
// the canvas, and whoever reads the canvas through it clips it.
struct PaintBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;
    std::int64_t bottom = -1;
};

// Where one command line may have changed the canvas: no pixel outside it
// changed. The boxes of a stroke follow it piece by piece (a long diagonal
// line is many small boxes, not one the size of the canvas), so reading
// them costs about what drawing the command did.
struct PaintReach {
    enum class Kind {
        Nothing,  // the line changed no pixel (a colour, a move, a font)
        Boxes,    // only pixels inside `boxes`
        Canvas,   // any pixel (setbkcolor, cleardevice)
        Flood,    // the 4-connected area around (seedX, seedY): its rows are consecutive and hold the seed's
    };
    Kind kind = Kind::Nothing;
    std::span<const PaintBox> boxes;
    std::int64_t seedX = 0;
    std::int64_t seedY = 0;
};

// Told by a watched replay (ReplayOptions::watcher) what each line did, in
// line order; comparing and blaming pictures are built on it. A plain replay
// has none and pays nothing for it: the watched one is a separate
// instantiation of the replay's loop. Queued text is drawn line by line
// there, so that each outtextxy's pixels are seen on its own line (the
// picture is the same bytes either way).
class PaintWatcher {
public:
    virtual ~PaintWatcher() = default;

    // Every line read, comments and blank lines included, before it is replayed.
    virtual void lineRead(std::int64_t number, std::string_view line) = 0;
    // An initgraph made a new canvas: each of its pixels is that line's.
    virtual void canvasMade(std::int64_t number, const Canvas& canvas) = 0;
    // A command ran on the canvas; the pixels it changed, if any, lie in `reach`.
    virtual void painted(std::int64_t number, const Canvas& canvas, const PaintReach& reach) = 0;
    // A saveimg line ran (whether or not its save worked): the canvas as it was saved.
    virtual void saved(std::int64_t number, const Canvas& canvas, std::string_view name) = 0;
};

}  // namespace scn
