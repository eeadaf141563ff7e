/* Every recorder call once, in two halves, compiled as C11 by the C program and as C++ by the recorder's tests. */
#pragma once

#include <hc27dem/recorder.h>

/* The texts are bytes: GBK (宋体, 你好), a line break, nothing at all. */
static inline void recordFirstHalfOfEveryCall(void) {
    RECinitgraph(640, 480);
    RECsetbkcolor(WHITE);
    RECsetcolor(MAGENTA);
    RECcircle(10, -20, 30);
    RECline(-2147483647 - 1, 2147483647, 0, 7);
    RECsetfillcolor(0xA80000);
    RECfloodfillsurface(5, 6, 7);
    RECfill(8, 9, WHITE, RED);
    RECsetlinewidth(3);
    RECsetfont(24, "\xCB\xCE\xCC\xE5", 0);
    RECouttextxy(1, 2, "\xC4\xE3\xBA\xC3 a\nb");
    RECfillellipse(1, 2, 3, 4);
    RECarc(1, 2, -90, 450, 5);
    RECputpixel(-1, 2, BLUE);
    RECmoveto(3, -4);
    RECmoverel(5, 6);
    REClineto(7, 8);
    REClinerel(-9, 10);
    RECrectangle(1, 2, 3, 4);
    RECbar(5, 6, 7, 8);
    RECellipse(1, 2, 3, 4, 5, 6);
    RECsector(1, 2, 3, 4, 5, 6);
    RECpieslice(1, 2, 3, 4, 5);
}

static inline void recordSecondHalfOfEveryCall(void) {
    static const int triangle[6] = {0, 0, 10, -5, 20, 7};
    static const unsigned char pattern[8] = {0x00, 0x01, 0x80, 0xFF, 0x55, 0xAA, 0x0F, 0xF0};
    RECdrawpoly(3, triangle);
    RECfillpoly(3, triangle);
    RECdrawpoly(-1, triangle);
    RECsetlinestyle(4, 0xF0F0, 1);
    RECsettextjustify(1, 2);
    RECsetfillstyle(11, YELLOW);
    RECsetfillpattern(pattern, CYAN);
    RECfloodfill(3, 4, WHITE);
    RECbar3d(1, 2, 3, 4, 5, 1);
    RECouttext("");
    RECsettextangle(90);
    RECsetwritemode(1);
    RECgetimage(0, 1, 2, 3, 4);
    RECputimage(5, 6, 0, 2);
    RECdelay(40);
    RECsaveanim("a.gif");
    RECcleardevice();
    RECsaveimg("every call.png");
}
