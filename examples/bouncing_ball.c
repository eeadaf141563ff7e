/* bouncing_ball: a ball bounces across the screen until a key is pressed, written with the classic calls in C. */
#include <hc27dem/classic.h>

enum { kWidth = 320, kHeight = 200, kFloor = 172, kRadius = 16 };
/* The motion repeats every 120 frames: 60 to cross the screen and 60 back,
   three bounces each way, so an animation of 120 frames plays in a seamless
   loop (HC27DEM_FRAMES=120). */
enum { kCrossing = 60, kBounce = 40, kStep = 4, kLeftmost = 40, kLift = 110 };

static int ballX(int t) {
    const int phase = t % (2 * kCrossing);
    return kLeftmost + kStep * (phase < kCrossing ? phase : 2 * kCrossing - phase);
}

/* A parabola: on the floor at the start of each bounce, kLift above it half-way. */
static int ballLift(int t) {
    const int half = kBounce / 2, from = t % kBounce - half;
    return kLift * (half * half - from * from) / (half * half);
}

static void drawScene(int t) {
    const int x = ballX(t), lift = ballLift(t);
    const int squash = lift == 0 ? 3 : 0; /* flattened as it meets the floor */
    cleardevice();
    setfillstyle(SOLID_FILL, 0x6B8E23);
    bar(0, kFloor, kWidth - 1, kHeight - 1);
    setcolor(0x3D5C10);
    line(0, kFloor, kWidth - 1, kFloor);
    /* The shadow shrinks as the ball rises. */
    setcolor(0x4A6618);
    setfillstyle(SOLID_FILL, 0x4A6618);
    fillellipse(x, kFloor + 6, kRadius - lift / 10, 3);
    setcolor(0x8B0000);
    setfillstyle(SOLID_FILL, 0xD02020);
    fillellipse(x, kFloor - kRadius - lift + squash, kRadius + squash, kRadius - squash);
    setcolor(0xFFD0D0);
    setfillstyle(SOLID_FILL, 0xFFD0D0);
    fillellipse(x - 5, kFloor - kRadius - lift - 6 + squash, 4, 3);
    setcolor(0x203040);
    settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(kWidth / 2, 8, "Press any key to stop");
}

int main(void) {
    initgraph(kWidth, kHeight);
    if (graphresult() != grOk) return 1;
    setbkcolor(0xCFE8FF);
    /* Headless, kbhit reports a key after HC27DEM_FRAMES frames (600 unless set). */
    for (int t = 0; !kbhit(); ++t) {
        drawScene(t);
        delay(40);
    }
    getch();
    closegraph(); /* bouncing_ball.png, the last frame, and bouncing_ball-anim.png, every frame */
    return 0;
}
