// sketch: records a small picture as sketch.txt, then has scnplay draw it as sketch.png.
#include <hc27dem/recorder.h>

#include <cstdlib>

int main() {
    RECinit("sketch.txt");             // creates or empties the command file
    RECinitgraph(320, 200);            // a 320 x 200 canvas, black
    RECsetbkcolor(WHITE);              // the black pixels become white
    RECsetcolor(BLUE);                 // outlines, lines and text
    RECsetlinewidth(3);
    RECline(10, 190, 310, 190);        // a thick blue base line
    RECsetfillcolor(YELLOW);
    RECfillellipse(160, 100, 60, 40);  // yellow inside, a blue outline
    RECsetlinewidth(1);
    RECarc(160, 100, 0, 180, 80);      // the upper half of a circle of radius 80
    RECsetfont(20, "DejaVu Sans", 0);  // 20 pixels high, the face's own widths
    RECouttextxy(10, 10, "sketch");    // top-left corner of the text at (10, 10)
    RECsaveimg("sketch.png");
    RECend();                          // writes out and closes the file
    if (RECerr) return 1;              // sketch.txt could not be written in full
    return std::system("scnplay sketch.txt") == 0 ? 0 : 1;
}
