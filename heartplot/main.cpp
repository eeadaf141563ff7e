// hc27dem: records the heart plot as "hc27dem.txt" and has the viewer turn it into "hc27dem.png".
#include <cstdio>
#include <cstdlib>

#include <hc27dem/recorder.h>

#include "heartline.h"

namespace {

// The whole scene, centred on (512, 384) of a 1024 x 768 canvas.
void recordScene() {
    RECinitgraph(1024, 768);
    RECsetbkcolor(WHITE);
    RECsetcolor(MAGENTA);
    RECcircle(512, 384, 300);
    drawHeartLine();
    // The seed lies halfway between the heart's cusp and its lowest point.
    RECfill(512, 534, WHITE, RED);
    RECsetcolor(BLACK);
    // The axes, each with two arrowhead strokes from 8 pixels back and 8 aside.
    RECline(15, 384, 994, 384);
    RECline(986, 392, 994, 384);
    RECline(986, 376, 994, 384);
    RECline(512, 15, 512, 738);
    RECline(520, 730, 512, 738);
    RECline(504, 730, 512, 738);
    RECsetfont(24, "\xCB\xCE\xCC\xE5", 0);  // "宋体" in GBK
    RECouttextxy(2, 2, "hc27dem");
    RECouttextxy(996, 386, "X");
    RECouttextxy(514, 740, "Y");
    RECsaveimg("hc27dem.png");
}

}  // namespace

// Arguments are ignored. Exits 0, or 1 when the command file could not be
// written in full, in which case the viewer is not run on it.
int main() {
    std::fputs("hc27dem:Begin\n", stdout);
    RECinit("hc27dem.txt");
    recordScene();
    RECend();
    const bool recorded = !RECerr;
    if (recorded) {
        // Our banner must reach a pipe or file before anything the viewer prints.
        std::fflush(stdout);
        // The viewer's outcome is not examined: a missing or failing viewer
        // still leaves a complete command file.
        [[maybe_unused]] const int viewerStatus = std::system("scnplay hc27dem.txt");
    }
    std::fputs("hc27dem:end\n", stdout);
    return recorded ? 0 : 1;
}
