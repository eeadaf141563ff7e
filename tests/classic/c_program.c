/* A classic program as one is written, built as C11 (and as C++ by cxx_program.cpp); what it does is argv[1]. */
#include <hc27dem/classic.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The classic form: initgraph(&driver, &mode, path), 640 x 480. */
static int drawWithTheClassicForm(void) {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    if (graphresult() != grOk) {
        printf("%s\n", grapherrormsg(graphresult()));
        return 1;
    }
    printf("%d %d %d %d\n", driver, mode, getmaxx(), getmaxy());
    setbkcolor(WHITE);
    setcolor(BLUE);
    circle(320, 240, 100);
    setfillcolor(palettecolor(4));
    bar(10, 10, 60, 40);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 3);
    outtextxy(200, 400, "\xE4\xBD\xA0\xE5\xA5\xBD hello"); /* 你好 as UTF-8 source holds it */
    printf("%06X %06X %d %d\n", (unsigned)getpixel(20, 20), (unsigned)getpixel(420, 240), textheight("x"),
           textwidth("") == 0);
    if (getch() != 27 || kbhit() != 0) return 1;
    closegraph();
    return 0;
}

/* initgraph(w, h), and no closegraph: the program's end closes the graph. */
static int drawAtASizeAndLeave(void) {
    initgraph(320, 200);
    setcolor(YELLOW);
    line(0, 0, 319, 199);
    return 0;
}

/* A crash after a save keeps the file up to it. */
static int crashAfterASave(void) {
    initgraph(100, 100);
    line(0, 0, 99, 99);
    getch();
    line(99, 0, 0, 99);
    fflush(stdout);
    abort();
}

/* Texts as GBK bytes: 你好. */
static int drawGbkText(void) {
    settextcodepage(CP_GBK);
    initgraph(200, 100);
    outtextxy(10, 10, "\xC4\xE3\xBA\xC3");
    closegraph();
    return 0;
}

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (strcmp(what, "classic") == 0) return drawWithTheClassicForm();
    if (strcmp(what, "size") == 0) return drawAtASizeAndLeave();
    if (strcmp(what, "crash") == 0) return crashAfterASave();
    if (strcmp(what, "gbk") == 0) return drawGbkText();
    fprintf(stderr, "usage: classic_c_program classic|size|crash|gbk\n");
    return 2;
}
