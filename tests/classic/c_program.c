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

/* An animation until a key comes: how many turns it took, and the key. */
static int animateUntilAKey(void) {
    initgraph(64, 48);
    setfillcolor(RED);
    int turns = 0;
    while (!kbhit()) {
        cleardevice();
        bar(turns % 60, 10, turns % 60 + 3, 20);
        delay(40);
        ++turns;
    }
    printf("%d %d\n", turns, getch());
    closegraph();
    return 0;
}

/* A loop with no delay in it ends too. */
static int pollWithoutDelay(void) {
    long turns = 0;
    while (!kbhit()) ++turns;
    printf("%ld %d\n", turns, getch());
    return 0;
}

/* Two loops one after the other, each ended by its key. */
static int animateTwice(void) {
    initgraph(16, 16);
    for (int loop = 0; loop < 2; ++loop) {
        int turns = 0;
        while (!kbhit()) {
            putpixel(turns % 16, loop, WHITE);
            delay(10);
            ++turns;
        }
        printf("%d %d\n", turns, getch());
    }
    closegraph();
    return 0;
}

/* The keys getch gives, `count` of them. */
static int readKeys(int count) {
    initgraph(8, 8);
    for (int i = 0; i < count; ++i) printf("%d%s", getch(), i + 1 < count ? " " : "\n");
    closegraph();
    return 0;
}

/* A game's loop: it moves on each frame, takes the keys that came, and stops at Esc. */
static int play(void) {
    initgraph(32, 8);
    int x = 0, frames = 0;
    for (;;) {
        if (kbhit()) {
            const int key = getch();
            printf("%d ", key);
            if (key == 27) break;
            x += key == 'l' ? 1 : key == 'h' ? -1 : 0;
        }
        cleardevice();
        putpixel(x & 31, 4, WHITE);
        delay(20);
        ++frames;
    }
    printf("%d %d\n", x, frames);
    closegraph();
    return 0;
}

/* A few shapes, each on a line of its own, which the tests find by its mark;
   `shift` moves the circle. In source mode (HC27DEM_SOURCE=1) each line the
   file gets names one of these. */
static int drawOnMarkedLines(int shift) {
    initgraph(64, 48);          /* mark:initgraph */
    setfillcolor(RED);          /* mark:setfillcolor */
    bar(0, 0, 20, 20);          /* mark:bar */
    setcolor(BLUE);             /* mark:setcolor */
    circle(40 + shift, 24, 10); /* mark:circle */
    putpixel(5, 40, WHITE);     /* mark:putpixel */
    closegraph();               /* mark:closegraph */
    return 0;
}

int main(int argc, char** argv) {
    const char* what = argc > 1 ? argv[1] : "";
    if (strcmp(what, "classic") == 0) return drawWithTheClassicForm();
    if (strcmp(what, "size") == 0) return drawAtASizeAndLeave();
    if (strcmp(what, "crash") == 0) return crashAfterASave();
    if (strcmp(what, "gbk") == 0) return drawGbkText();
    if (strcmp(what, "loop") == 0) return animateUntilAKey();
    if (strcmp(what, "busy") == 0) return pollWithoutDelay();
    if (strcmp(what, "twice") == 0) return animateTwice();
    if (strcmp(what, "keys") == 0) return readKeys(argc > 2 ? atoi(argv[2]) : 1);
    if (strcmp(what, "play") == 0) return play();
    if (strcmp(what, "marked") == 0) return drawOnMarkedLines(argc > 2 ? atoi(argv[2]) : 0);
    fprintf(stderr, "usage: classic_c_program classic|size|crash|gbk|loop|busy|twice|keys N|play|marked [SHIFT]\n");
    return 2;
}
