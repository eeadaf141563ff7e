// Generated command files for the benchmarks: small shapes of each kind, and changes of colour and style.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace scn::bench {

// What the drawing lines are: today's plot (lines and circles), the rest
// of the vocabulary (pixels, the current position, rectangles, bars,
// polygons, elliptical arcs, pie slices and line styles), or what classic
// programs draw beyond both (patterned fills and bar3d, fills to a border,
// lines in XOR mode, images taken and put back).
enum class Mix { Plot, Shapes, Classic };

// Which colours the colour changes pick: the recorder's sixteen named colours
// (what the program's callers pass, so the picture stays indexed), or any
// 24-bit colour (a picture of thousands of colours, written as RGB).
enum class Colours { Palette, AnyRgb };

// Writes a command file of exactly `commands` lines (at least 3): initgraph
// width x height, a white background, then a fixed pseudo-random mix ending
// with "saveimg NAME". Mix::Plot is 60% short lines, 25% small circles and
// 15% colour changes; Mix::Shapes is 85% of the other drawing commands, each
// as often as the next and as small as those lines, and 15% changes of
// colour, fill colour and line style (always width 1: the plot's pen is thin
// too). Mix::Classic is 85% drawing, as small: patterned bars, bar3d, filled
// ellipses, pie slices and polygons, a small circle with a floodfill inside
// it (two lines), lines and rectangles (in XOR mode about half the time),
// getimage and putimage of 16 ids by every op; and 15% changes of the fill
// style, the user's pattern, the colour and the write mode. The same
// arguments give the same bytes
// on every machine. Lines go out one at a time, so any length costs no memory.
void writeCommands(std::ostream& out, std::int64_t commands, int width, int height, Colours colours = Colours::Palette,
                   const std::string& saveName = "bench.png", Mix mix = Mix::Plot);

std::string generateCommands(std::int64_t commands, int width, int height, Colours colours = Colours::Palette,
                             Mix mix = Mix::Plot);

}  // namespace scn::bench
