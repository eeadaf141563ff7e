// Generated command files for the comparisons with pycairo and the native peers (text, arcs, lines, shapes,
// large canvases) and animations.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace scn::bench {

// Each workload draws `count` primitives of one kind on a 1024 x 768 canvas
// (unless it says otherwise), with colour, pen and font changes between
// them, and ends with "saveimg NAME". The same arguments give the same bytes on every machine;
// lines go out one at a time, so any count costs no memory.
//
//   text      outtextxy lines of Latin words and runs of hanzi, heights 12 to
//             96 (the usual menu of sizes), in three faces (宋体, DejaVu Sans,
//             DejaVu Serif); the hanzi are 500 spread over GB2312's 3,755
//             common ones
//   gb2312    the same lines with hanzi from all 6,763 of GB2312
//   turned-text the lines of text turned (settextangle): a quarter of them
//             by a multiple of 90 degrees, the rest by any angle, some drawn
//             with outtext from a moveto
//   thin-arcs arcs of radius 1 to 200 with a one-pixel pen
//   wide-arcs the same with pens 2 to 50 pixels wide
//   wide-lines lines between any two points of the canvas, pens 1 to 50
//   ellipses  filled ellipses of radii 1 to 64
//   sectors   sectors and pie slices of radii 1 to 64, one in five with a pen
//             2 or 3 pixels wide
//   polygons  filled polygons of 3 to 8 points within 48 pixels of a centre
//   rectangles rectangles and bars up to 120 pixels across
//   dashes    dotted, centre, dashed and patterned lines up to 100 pixels
//             along each axis, pens 1 to 3 wide
//   short-lines lines up to 16 pixels along each axis, as the plot's
//   canvas-8192, canvas-16384  that canvas, square: a grid of thin lines and
//             big thin circles, a flood fill in each of the grid's cells, then
//             `count` big shapes (ellipses, bars, wide lines, sectors,
//             polygons)
//   dotted-poly, solid-poly  one drawpoly of `count` points at width 40,
//             dotted or solid: a zigzag across the canvas's top rows, its
//             coordinates short enough for `count` up to about 160,000 to fit
//             the 1 MiB line
//   wide-sectors, thin-sectors  `count` identical 120 x 60 sectors at width
//             2 or 1
//
// and two animations on a 640 x 480 canvas, `count` frames each, a
// "delay 40" after each, ending with "saveanim NAME":
//
//   ball        a game loop's frames: cleardevice, a floor, a ball of radius
//               20 bouncing off the walls, a score in the corner
//   full-canvas every frame changes every pixel: the background takes the
//               next of the 16 palette colours, and 20 bars slide across
enum class Workload {
    Text,
    Gb2312,
    ThinArcs,
    WideArcs,
    WideLines,
    Ellipses,
    Sectors,
    Polygons,
    Rectangles,
    Dashes,
    ShortLines,
    Canvas8192,
    Canvas16384,
    DottedPoly,
    SolidPoly,
    WideSectors,
    ThinSectors,
    Ball,
    FullCanvas,
    TurnedText,
};

std::optional<Workload> workloadNamed(std::string_view name);

void writeWorkload(std::ostream& out, Workload kind, std::int64_t count, const std::string& saveName);

}  // namespace scn::bench
