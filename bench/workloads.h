// Generated command files for the comparisons with pycairo: text, arcs, wide lines and filled ellipses.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace scn::bench {

// Each workload draws `count` primitives of one kind on a 1024 x 768 canvas,
// with colour, pen and font changes between them, and ends with
// "saveimg NAME". The same arguments give the same bytes on every machine;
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
enum class Workload { Text, Gb2312, ThinArcs, WideArcs, WideLines, Ellipses, TurnedText };

std::optional<Workload> workloadNamed(std::string_view name);

void writeWorkload(std::ostream& out, Workload kind, std::int64_t count, const std::string& saveName);

}  // namespace scn::bench
