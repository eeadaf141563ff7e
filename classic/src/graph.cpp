// The classic layer's graph: initgraph and closegraph, how they went, the picture saved, waiting and the keyboard.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include <hc27dem/classic.h>

#include "core/canvas.h"
#include "fontmemo/font_memo.h"
#include "graph_p.h"

namespace hc27dem::classic {

// Never destroyed: closegraph at the program's exit still finds it.
Graph& graph() {
    static Graph* const theGraph = new Graph;
    return *theGraph;
}

bool recording() { return graph().open && RECfp != nullptr; }

// A failure is reported as the recorder reports any failed write, once a file.
void flushCommandFile() {
    Graph& g = graph();
    if (g.file != nullptr && std::fflush(g.file) != 0) RECdetail_writeFailed(errno);
}

void Graph::resetDrawingState(int w, int h) {
    width = w;
    height = h;
    color = WHITE;
    bkcolor = BLACK;
    fillcolor = WHITE;
    x = 0;
    y = 0;
    direction = 0;
    justifyAcross = 0;
    justifyDown = 2;
    // Whether or not the viewer keeps its images across a new canvas, a
    // buffer from before is put as its pixels.
    for (int slot = 0; slot < kImageSlots; ++slot) {
        serials[slot] = 0;
        owners[slot] = nullptr;
    }
    nextSlot = 0;
}

namespace {

// Opens NAME.txt beneath the working folder as the recorder's file, with its
// live replay behind it. A failure is said on standard error, and
// graphresult() tells it.
bool openGraph(Graph& g) {
    g.name = commandFileStem();
    g.commandFile = g.name + ".txt";
    g.picture = g.name + ".png";
    g.animation = g.name + ".apng";
    std::FILE* file = RECdetail_open(g.commandFile.c_str());
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot create %s: %s\n", program_invocation_short_name, g.commandFile.c_str(),
                     std::strerror(errno));
        g.result = grIOerror;
        return false;
    }
    scn::ReplayOptions options;
    options.fontMemo = scn::defaultFontMemoPath();
    options.textThreads = 1;  // no threads of ours in the user's program
    g.session = std::make_unique<scn::Session>(g.commandFile, std::cerr, std::move(options));
    std::FILE* stream = openCommandStream(file, *g.session);
    if (stream == nullptr) {
        std::fclose(file);
        g.session.reset();
        g.result = grIOerror;
        return false;
    }
    g.file = file;
    RECfp = stream;
    RECfn = g.commandFile.c_str();
    RECdetail_openName = RECfn;
    RECerr = false;
    RECerrno = 0;
    if (g.utf8) std::fputs("\xEF\xBB\xBF", RECfp);  // the first line's start; it goes out with that line
    g.open = true;
    g.result = grOk;
    return true;
}

void closeAtExit() { closegraph(); }

}  // namespace

}  // namespace hc27dem::classic

using hc27dem::classic::graph;
using hc27dem::classic::recording;

void initgraphsize(int width, int height) {
    auto& g = graph();
    static bool exitHandled = false;
    if (!exitHandled) exitHandled = std::atexit(hc27dem::classic::closeAtExit) == 0;
    if (!g.open && !hc27dem::classic::openGraph(g)) return;
    RECinitgraph(width, height);
    // A size the viewer refused leaves no canvas, which getmaxx() tells as -1.
    const scn::Canvas* canvas = g.session->canvas();
    g.resetDrawingState(canvas != nullptr ? canvas->width() : 0, canvas != nullptr ? canvas->height() : 0);
}

void initgraph(int* graphdriver, int* graphmode, const char*) {
    if (graphdriver != nullptr) *graphdriver = VGA;
    if (graphmode != nullptr) *graphmode = VGAHI;
    initgraphsize(hc27dem::classic::kClassicWidth, hc27dem::classic::kClassicHeight);
}

// The picture is saved once more, and the animation that delay took, if
// any: the program has no call of its own to save it, and the live replay
// would say the frames were lost. Then the file is closed, and the live
// replay says what is left to say (lines skipped for want of a canvas).
void closegraph(void) {
    auto& g = graph();
    if (!g.open) return;
    saveimg(g.picture.c_str());
    if (g.session->frames() > 0) {
        RECsaveanim(g.animation.c_str());
        hc27dem::classic::flushCommandFile();
    }
    g.session->finish();
    RECend();
    g.file = nullptr;
    g.session.reset();
    g.open = false;
    g.result = grNoInitGraph;
}

// As the classic call: the result of the last graph operation, which reading
// clears; and while the file is open, whether every line reached it so far.
int graphresult(void) {
    auto& g = graph();
    if (g.open && RECerr) return grIOerror;
    const int result = g.result;
    if (g.open) g.result = grOk;
    return result;
}

const char* grapherrormsg(int errorcode) {
    switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized (use initgraph)";
    case grIOerror: return "The command file could not be created or written";
    default: return "Unknown graphics error";
    }
}

void settextcodepage(int codepage) {
    if (codepage == CP_GBK || codepage == CP_UTF8) graph().utf8 = codepage == CP_UTF8;
}

void cleardevice(void) {
    if (!recording()) return;
    RECcleardevice();
    graph().x = 0;
    graph().y = 0;
}

void saveimg(const char* filename) {
    if (!recording()) return;
    RECsaveimg(filename);
    hc27dem::classic::flushCommandFile();
}

// No screen to wait at: the milliseconds are recorded for an animation, not slept.
void delay(int milliseconds) {
    if (!recording()) return;
    RECdelay(milliseconds < 0 ? 0 : milliseconds > 60000 ? 60000 : milliseconds);
}

// No keyboard to wait for: the picture the user would be looking at is
// saved, and the key is Esc, at once.
int getch(void) {
    if (recording()) saveimg(graph().picture.c_str());
    return 27;
}

int kbhit(void) { return 0; }
