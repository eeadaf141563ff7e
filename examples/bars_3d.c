/* bars_3d: a chart of patterned 3-D bars with a vertical axis caption, written with the classic calls in C. */
#include <hc27dem/classic.h>

#include <stdio.h>

struct Quarter {
    const char* label;
    int value;
    int pattern;
    int colour;
};

/* The labels are UTF-8, as this source is: the classic layer marks its file so. */
static const struct Quarter kQuarters[] = {
    {"一季度", 42, LTSLASH_FILL, BLUE},
    {"二季度", 68, HATCH_FILL, GREEN},
    {"三季度", 55, XHATCH_FILL, RED},
    {"四季度", 86, WIDE_DOT_FILL, MAGENTA},
};
enum { kCount = sizeof kQuarters / sizeof kQuarters[0] };
enum { kLeft = 100, kRight = 600, kTop = 80, kBottom = 400, kMax = 100, kDepth = 16 };

static int rowOf(int value) { return kBottom - (kBottom - kTop) * value / kMax; }

static void drawAxes(void) {
    char number[8];
    setcolor(BLACK);
    line(kLeft, kTop - 20, kLeft, kBottom);
    line(kLeft, kBottom, kRight, kBottom);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    for (int v = 0; v <= kMax; v += 20) {
        line(kLeft - 5, rowOf(v), kLeft, rowOf(v));
        snprintf(number, sizeof number, "%d", v);
        outtextxy(kLeft - 10, rowOf(v), number);
    }
    /* The caption runs up the axis. */
    settextstyle(SANS_SERIF_FONT, VERT_DIR, 3);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(36, (kTop + kBottom) / 2, "销售额（万元）");
}

static void drawBars(void) {
    const int slot = (kRight - kLeft) / kCount;
    char number[8];
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
    for (int i = 0; i < kCount; ++i) {
        const int left = kLeft + i * slot + slot / 4;
        const int right = left + slot / 2;
        setcolor(BLACK);
        setfillstyle(kQuarters[i].pattern, kQuarters[i].colour);
        bar3d(left, rowOf(kQuarters[i].value), right, kBottom, kDepth, 1);
        settextjustify(CENTER_TEXT, TOP_TEXT);
        outtextxy((left + right) / 2, kBottom + 8, kQuarters[i].label);
        settextjustify(CENTER_TEXT, BOTTOM_TEXT);
        snprintf(number, sizeof number, "%d", kQuarters[i].value);
        outtextxy((left + right) / 2, rowOf(kQuarters[i].value) - kDepth - 4, number);
    }
}

int main(void) {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        printf("bars_3d: %s\n", grapherrormsg(graphresult()));
        return 1;
    }
    setbkcolor(WHITE);
    setcolor(BLACK);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(getmaxx() / 2, 16, "各季度销售额");
    drawAxes();
    drawBars();
    getch(); /* saves bars_3d.png, the picture on show */
    closegraph();
    return 0;
}
