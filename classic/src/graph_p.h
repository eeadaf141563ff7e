// The classic layer's one graph: its command file, the live replay drawing it, and what the classic getters return.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "script/session.h"

namespace hc27dem::classic {

inline constexpr int kClassicWidth = 640;
inline constexpr int kClassicHeight = 480;
// The viewer's default text height (a new canvas's font), which settextstyle's size 0 keeps.
inline constexpr int kDefaultTextHeight = 16;
// The images getimage may keep in the viewer at once; putimage of one whose
// place was taken since is drawn as pixels (images.cpp).
inline constexpr int kImageSlots = 16;

// The state of the graph between the calls. The drawing state mirrors what
// the lines written so far set in the viewer: a new canvas's, then each
// call's.
struct Graph {
    bool open = false;
    int result = -1;   // graphresult(): grNoInitGraph until an initgraph
    bool utf8 = true;  // settextcodepage: the next file's texts
    std::string name;  // NAME: the command file is NAME.txt, the picture NAME.png
    std::string commandFile;
    std::string picture;
    std::string animation;                  // NAME.apng: the frames delay took, saved by closegraph
    std::unique_ptr<scn::Session> session;  // the live replay of every line written
    std::FILE* file = nullptr;              // the command file itself, under the recorder's stream

    int width = 0;
    int height = 0;
    int color = 0;
    int bkcolor = 0;
    int fillcolor = 0;
    std::int64_t x = 0;  // the current position
    std::int64_t y = 0;
    int direction = 0;  // the text direction the viewer was last told
    int justifyAcross = 0;
    int justifyDown = 2;

    // What getimage last kept in each of the viewer's image places.
    std::uint32_t serials[kImageSlots] = {};
    const void* owners[kImageSlots] = {};
    std::uint32_t nextSerial = 1;
    int nextSlot = 0;

    // The drawing state of a new canvas, as initgraph leaves it in the viewer.
    void resetDrawingState(int w, int h);
};

// The current position moves as the viewer's does, held to +-2^62 so that no
// run of moves overflows it.
inline constexpr std::int64_t kFarthestPosition = std::int64_t{1} << 62;
inline std::int64_t movedBy(std::int64_t from, std::int64_t by) {
    return std::clamp(from + by, -kFarthestPosition, kFarthestPosition);
}

// The one graph of the program.
Graph& graph();
// True while a command file is open: every call records and draws then, and does nothing otherwise.
bool recording();
// After a saveimg or saveanim line: the command file is handed to the system,
// so that a crash later still leaves everything up to the picture.
void flushCommandFile();

// The name the files are made of: $HC27DEM_NAME if it is a plain file name,
// otherwise (said on standard error) the program's own.
std::string commandFileStem();
// True for a name usable as NAME: not empty, no '/', not starting with '.',
// no control character, no space at either end, at most kMaxNameBytes bytes.
inline constexpr std::size_t kMaxNameBytes = 200;
bool isPlainFileName(std::string_view name);

// The recorder's stream over the command file (command_stream.cpp): each
// line goes to the file and is fed, as written, to the session. Null, with
// errno set, on failure; the file is the stream's from then on.
std::FILE* openCommandStream(std::FILE* file, scn::Session& session);

}  // namespace hc27dem::classic
