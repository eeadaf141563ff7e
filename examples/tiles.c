/* tiles: draws one tile, finds it again with getpixel, and lays copies of it with getimage and putimage. */
#include <hc27dem/classic.h>

#include <stdio.h>
#include <stdlib.h>

enum { kTile = 48, kColumns = 10, kRows = 7 };

/* A tile: a ring, a filled wedge and a diagonal, at (x, y). */
static void drawTile(int x, int y) {
    setcolor(BLUE);
    circle(x + kTile / 2, y + kTile / 2, kTile / 2 - 4);
    setfillcolor(YELLOW);
    pieslice(x + kTile / 2, y + kTile / 2, 30, 150, kTile / 2 - 8);
    setcolor(RED);
    line(x + 2, y + kTile - 3, x + kTile - 3, y + 2);
}

/* The smallest box holding every pixel that is not the background: what getpixel sees. */
static void inkedBox(int* left, int* top, int* right, int* bottom) {
    *left = getmaxx(), *top = getmaxy(), *right = 0, *bottom = 0;
    for (int y = 0; y <= getmaxy(); ++y)
        for (int x = 0; x <= getmaxx(); ++x)
            if (getpixel(x, y) != getbkcolor()) {
                if (x < *left) *left = x;
                if (x > *right) *right = x;
                if (y < *top) *top = y;
                if (y > *bottom) *bottom = y;
            }
}

int main(void) {
    initgraph(kColumns * kTile, kRows * kTile);
    if (graphresult() != grOk) {
        printf("tiles: %s\n", grapherrormsg(graphresult()));
        return 1;
    }
    setbkcolor(WHITE);
    drawTile(0, 0);
    int left, top, right, bottom;
    inkedBox(&left, &top, &right, &bottom);
    printf("the tile's ink: (%d, %d) to (%d, %d)\n", left, top, right, bottom);

    void* tile = malloc(imagesize(0, 0, kTile - 1, kTile - 1));
    if (tile == NULL) return 1;
    getimage(0, 0, kTile - 1, kTile - 1, tile);
    /* Copies on even rows; on odd rows XORed over a bar, which turns them inside out. */
    setfillcolor(LIGHTGRAY);
    for (int row = 0; row < kRows; ++row) {
        if (row % 2 == 1) bar(0, row * kTile, getmaxx(), row * kTile + kTile - 1);
        for (int column = 0; column < kColumns; ++column) {
            if (row == 0 && column == 0) continue;
            putimage(column * kTile, row * kTile, tile, row % 2 == 1 ? XOR_PUT : COPY_PUT);
        }
    }
    free(tile);
    closegraph(); /* saves tiles.png */
    return 0;
}
