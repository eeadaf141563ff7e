// What the animation tests share: generated animations, the canvas kept at each frame, and decoding them back.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "png/animation.h"
#include "support/apng_reader.h"

namespace animtest {

using scn::Canvas;
using scn::Color;

// An animation made by drawing `frames` times onto one canvas: draw(canvas, k)
// changes it for frame k, which is then shown for ms(k) milliseconds.
struct Scene {
    std::string name;
    int width;
    int height;
    int frames;
    std::function<void(Canvas& canvas, int k)> draw;
    std::function<int(int k)> ms;
    int colourType;  // what the file must be: 3 indexed, 2 RGB
    int bitDepth;
};

// Moving shapes, full-canvas changes, frames that change nothing, indexed
// at each depth and RGB, long frames, corners far apart.
std::vector<Scene> scenes();

// A frame as a viewer must show it: the canvas at its delay, and how long.
struct Shown {
    std::vector<Color> pixels;
    double ms;
};

// What the scene's frames must give, frames that changed nothing merged
// into the frame before, as long as it can say (65,535 ms).
struct Recording {
    scn::Animation animation;
    std::vector<Shown> expected;
};
Recording record(const Scene& scene, std::size_t memoryBound = scn::kAnimationMemory);

// Every frame of the file equal to the expected one, and the file's
// framing as the viewer writes it.
void expectFrames(const hc::test::ApngFile& file, const Scene& scene, const std::vector<Shown>& expected);

std::vector<unsigned char> encode(const scn::Animation& animation, std::size_t workers = 0);

// A filled disc, for a moving ball.
void disc(Canvas& canvas, int cx, int cy, int r, Color c);

}  // namespace animtest
