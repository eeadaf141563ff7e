// Fuzz harness: elliptical arcs and pie slices against their rules straight from raster.h (the outline cut by the
// sweep, round ends, the fill cut by the sweep, then arc and radii), with angles anywhere in int32.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "byte_reader.h"
#include "core/canvas.h"
#include "raster/raster.h"
#include "support/ellipse_pen.h"
#include "support/reference_raster.h"

namespace {

using scn::Canvas;
using scn::Color;
using scn::fuzz::ByteReader;
using std::int64_t;

constexpr Color kBackground = 0x000000;
constexpr Color kFill = 0x0000A8;
constexpr Color kInk = 0xA80000;

struct Arc {
    int64_t cx, cy, deg1, deg2, rx, ry;
    int width;
};

// The outline's pixel rule, exact: a thin outline of any ellipse; with a
// wide pen a circle's band, a flat ellipse's capsule, or the pixels within
// w/2 of the ellipse, ties included.
bool onOutline(const Arc& a, int64_t x, int64_t y) {
    if (a.width <= 1) return scn::test::onThinEllipse(x, y, a.rx, a.ry);
    if (a.rx == a.ry) return scn::test::onCircleBand(x, y, a.rx, a.width);
    if (a.rx == 0 || a.ry == 0) return scn::test::withinCapsule(x, y, -a.rx, -a.ry, a.rx, a.ry, a.width);
    return scn::test::withinEllipsePen(x, y, a.rx, a.ry, a.width);
}

// The arc: the outline in the sweep; with a wide pen, the dots at the ends.
bool onArc(const Arc& a, const scn::test::Sweep& s, int64_t x, int64_t y) {
    const bool ends =
        a.width > 1 && !s.whole && s.degrees != 0 && scn::test::onRoundEnd(x, y, s.a1, s.a2, a.rx, a.ry, a.width);
    return ends || (onOutline(a, x, y) && scn::test::inSweep(s, x, y));
}

[[noreturn]] void finding(const char* what, const Canvas& canvas, const Arc& a) {
    std::fprintf(stderr, "arc_fuzz: %s: canvas %dx%d, centre %lld,%lld, angles %lld..%lld, radii %lld,%lld, width %d\n",
                 what, canvas.width(), canvas.height(), static_cast<long long>(a.cx), static_cast<long long>(a.cy),
                 static_cast<long long>(a.deg1), static_cast<long long>(a.deg2), static_cast<long long>(a.rx),
                 static_cast<long long>(a.ry), a.width);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    const int w = static_cast<int>(in.inRange(1, 48)), h = static_cast<int>(in.inRange(1, 48));
    const bool anyAngle = in.flag();
    auto angle = [&] {
        return anyAngle ? in.inRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
                        : in.inRange(-400, 400);
    };
    Arc a{in.inRange(-40, w + 40),           in.inRange(-40, h + 40), angle(), angle(), in.inRange(0, 60), 0,
          static_cast<int>(in.inRange(1, 6))};
    a.ry = a.width > 1 && in.flag() ? a.rx : in.inRange(0, 60);  // a wide pen's circles half the time
    const scn::test::Sweep s = scn::test::sweepOf(a.deg1, a.deg2);

    Canvas arc(w, h, kBackground);
    scn::drawEllipseArc(arc, a.cx, a.cy, a.deg1, a.deg2, a.rx, a.ry, scn::Pen{kInk, a.width});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((arc.get(x, y) == kInk) != onArc(a, s, x - a.cx, y - a.cy))
                finding("arc differs from its rule", arc, a);
    if (a.rx == a.ry) {
        Canvas circle(w, h, kBackground);
        scn::drawArc(circle, a.cx, a.cy, a.deg1, a.deg2, a.rx, scn::Pen{kInk, a.width});
        if (circle.pixels() != arc.pixels()) finding("circle's arc differs from the ellipse's", circle, a);
    }

    // The slice: the digital ellipse in the sweep, then the arc and the radii.
    Canvas expected(w, h, kBackground);
    const scn::Pen pen{kInk, a.width};
    if (s.whole) {
        scn::fillEllipse(expected, a.cx, a.cy, a.rx, a.ry, kFill, pen);
    } else if (s.degrees != 0) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (scn::test::inDigitalEllipse(x - a.cx, y - a.cy, a.rx, a.ry) &&
                    scn::test::inSweep(s, x - a.cx, y - a.cy))
                    expected.set(x, y, kFill);
        scn::drawEllipseArc(expected, a.cx, a.cy, a.deg1, a.deg2, a.rx, a.ry, pen);
        for (const int64_t end : {s.a1, s.a2}) {
            const auto [ex, ey] = scn::test::arcEndPixel(end, a.rx, a.ry);
            scn::drawLine(expected, a.cx, a.cy, a.cx + ex, a.cy + ey, pen);
        }
    }
    Canvas slice(w, h, kBackground);
    scn::fillSector(slice, a.cx, a.cy, a.deg1, a.deg2, a.rx, a.ry, kFill, scn::Pen{kInk, a.width, 0x0F0F});
    if (slice.pixels() != expected.pixels()) finding("pie slice differs from its parts", slice, a);
    return 0;
}
