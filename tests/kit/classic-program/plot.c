/* plot: a classic program as its users write one, a function plot built on the installed classic layer. */
#include <hc27dem/classic.h>

#include <math.h>
#include <stdio.h>

int main(void) {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        printf("%s\n", grapherrormsg(graphresult()));
        return 1;
    }
    setbkcolor(WHITE);
    setcolor(BLACK);
    line(20, 240, 620, 240); /* the axes */
    line(320, 20, 320, 460);
    setcolor(RED);
    moveto(20, 240);
    for (int x = 20; x <= 620; x += 4) lineto(x, 240 - (int)lround(200 * sin((x - 320) / 60.0)));
    setfillcolor(BLUE);
    fillellipse(320, 240, 6, 6);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
    setcolor(BLACK);
    outtextxy(330, 24, "y = sin x");
    /* What is drawn can be read back: the origin's dot is blue. */
    if (getpixel(320, 240) != BLUE) return 1;
    getch();
    closegraph();
    return 0;
}
