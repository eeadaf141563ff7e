// The heart outline tracer: 361 points of the polar heart curve, joined by 360 segments.
#include "heartline.h"

#include <cmath>

#include <hc27dem/recorder.h>

namespace {

// A point relative to the centre, x to the right and y downwards, already
// carrying the +0.5 that turns the later truncation into rounding half up.
struct point {
    float x;
    float y;
};

constexpr int centreX = 512;
constexpr int centreY = 384;
constexpr double radius = 300;

// The outline's pixels depend on these exact steps: the angle and radius are
// stored in single precision, the arithmetic is done in double, and the angle
// factor is the literal 3.14159265 rather than a full-precision pi. Every
// endpoint then lies at least 0.002 from a whole pixel, so the result does not
// hinge on the compiler's choice of intermediate precision.
point heartPoint(int i) {
    const float dQ = static_cast<float>(i * 3.14159265 / 180);
    float rQ = static_cast<float>(radius * std::cos(static_cast<double>(dQ) / 2));
    // Past 180 degrees the cosine of the half angle is negative; so is it at
    // 180 itself, because the stored angle lies just above pi.
    if (rQ < 0) rQ = -rQ;
    const double r = rQ;
    const double q = dQ;
    return {static_cast<float>(r * std::sin(q) + 0.5), static_cast<float>(r * std::cos(q) + 0.5)};
}

// Every sum is positive, so truncation rounds down.
int pixel(float offset, int centre) { return static_cast<int>(static_cast<double>(offset) + centre); }

}  // namespace

void drawHeartLine() {
    point xy[361];
    for (int i = 0; i <= 360; ++i) xy[i] = heartPoint(i);
    for (int i = 0; i < 360; ++i) {
        RECline(pixel(xy[i].x, centreX), pixel(xy[i].y, centreY), pixel(xy[i + 1].x, centreX),
                pixel(xy[i + 1].y, centreY));
    }
}
