// Where a command that has just run may have changed the canvas, for watched replays: boxes along its strokes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "replayer_p.h"

namespace scn::replaying {
namespace {

// Pixels a pen of width w paints lie within w/2 of the ideal line or curve
// (a curve of radii r, whose points lie within 1/2 of the curve of radii
// r + 1/2 that the ring below follows), and a thin outline's within one
// pixel of that curve; the slack covers the rounding of both, and of the
// clipping below.
std::int64_t penMargin(int lineWidth) { return lineWidth / 2 + 2; }

// A stroke is cut into pieces of this many steps along its longer axis, each
// read as a box of its own: a box around a whole diagonal line would be
// quadratic in its length. Shorter pieces cost a box each; longer ones read
// more pixels beside a slanted line.
constexpr std::int64_t kPieceSteps = 8;
// Curves whose radii and margin are at most this are read as one box.
constexpr std::int64_t kSmallRing = 24;

std::int64_t floorOf(double v) { return static_cast<std::int64_t>(std::floor(v)); }
std::int64_t ceilOf(double v) { return static_cast<std::int64_t>(std::ceil(v)); }

// The part of the segment from (x0, y0) to (x1, y1) inside [lo, hi] on both
// axes, as parameters 0 <= t0 <= t1 <= 1; false when none is (Liang-Barsky).
bool clipSegment(double x0, double y0, double x1, double y1, double lo, double hiX, double hiY, double& t0,
                 double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    return t0 <= t1;
}

}  // namespace

void Replayer::reachOfBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    const Canvas& canvas = *canvas_;
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, canvas.width() - 1);
    bottom = std::min<std::int64_t>(bottom, canvas.height() - 1);
    if (left <= right && top <= bottom) reach_.push_back({left, top, right, bottom});
}

// Only the part of the stroke near the canvas is cut into pieces, so that a
// line of any length costs what its pixels on the canvas do.
void Replayer::reachOfStroke(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    reachOfBand(static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1), static_cast<double>(y1),
                penMargin(lineWidth_));
}

// Every pixel within `m` of the segment, on both axes, as boxes along it.
void Replayer::reachOfBand(double fx0, double fy0, double fx1, double fy1, std::int64_t m) {
    const double lo = -static_cast<double>(m);
    double t0 = 0;
    double t1 = 0;
    const double dx = fx1 - fx0;
    const double dy = fy1 - fy0;
    if (!clipSegment(fx0, fy0, fx1, fy1, lo, static_cast<double>(canvas_->width() + m),
                     static_cast<double>(canvas_->height() + m), t0, t1))
        return;
    const double along = std::max(std::abs(dx), std::abs(dy)) * (t1 - t0);
    const std::int64_t step = std::max(kPieceSteps, m);
    const std::int64_t pieces = std::max<std::int64_t>(1, ceilOf(along / static_cast<double>(step)));
    for (std::int64_t i = 0; i < pieces; ++i) {
        const double ta = t0 + (t1 - t0) * static_cast<double>(i) / static_cast<double>(pieces);
        const double tb = t0 + (t1 - t0) * static_cast<double>(i + 1) / static_cast<double>(pieces);
        const double xa = fx0 + dx * ta;
        const double xb = fx0 + dx * tb;
        const double ya = fy0 + dy * ta;
        const double yb = fy0 + dy * tb;
        reachOfBox(floorOf(std::min(xa, xb)) - m, floorOf(std::min(ya, yb)) - m, ceilOf(std::max(xa, xb)) + m,
                   ceilOf(std::max(ya, yb)) + m);
    }
}

// An outline of the ellipse with radii rx, ry, row by row: on each canvas
// row, the curve's points within the margin of it, on either side, widened
// by the margin. A circle's ring, not its box.
void Replayer::reachOfRing(std::int64_t cx, std::int64_t cy, std::int64_t rx, std::int64_t ry) {
    const std::int64_t m = penMargin(lineWidth_);
    // A small curve's box is read faster than its ring's many short pieces.
    if (rx + m <= kSmallRing && ry + m <= kSmallRing) {
        reachOfBox(cx - rx - m, cy - ry - m, cx + rx + m, cy + ry + m);
        return;
    }
    const double a = static_cast<double>(rx) + 0.5;
    const double b = static_cast<double>(ry) + 0.5;
    const auto fm = static_cast<double>(m);
    const std::int64_t first = std::max<std::int64_t>(0, cy - ry - m - 1);
    const std::int64_t last = std::min<std::int64_t>(canvas_->height() - 1, cy + ry + m + 1);
    const auto halfWidth = [&](double t) { return a * std::sqrt(std::max(0.0, 1.0 - (t * t) / (b * b))); };
    for (std::int64_t y = first; y <= last; ++y) {
        const auto dy = static_cast<double>(y - cy);
        const double from = std::max(dy - fm, -b);
        const double to = std::min(dy + fm, b);
        if (from > to) continue;
        const double nearest = from <= 0 && to >= 0 ? 0.0 : std::min(std::abs(from), std::abs(to));
        const double farthest = std::max(std::abs(from), std::abs(to));
        const double inner = halfWidth(farthest) - fm;
        const double outer = halfWidth(nearest) + fm;
        const auto fcx = static_cast<double>(cx);
        if (inner <= 1) {
            reachOfBox(floorOf(fcx - outer) - 1, y, ceilOf(fcx + outer) + 1, y);
            continue;
        }
        reachOfBox(floorOf(fcx - outer) - 1, y, ceilOf(fcx - inner) + 1, y);
        reachOfBox(floorOf(fcx + inner) - 1, y, ceilOf(fcx + outer) + 1, y);
    }
}

// A line of text inks its box, as high as the font and starting from x as
// justified, and a glyph may overhang it; the margin is generous, a line's
// height on every side, since the advance is not measured here. Turned text
// inks the same box turned about (x, y): a band along the turned baseline.
PaintReach Replayer::reachOfText(const Command& c, std::int64_t x, std::int64_t y) {
    if (c.text.empty() || !text_) return {};
    const std::int64_t h = text_->lineHeight();
    const std::int64_t top = justify_.down == JustifyDown::Top      ? y
                             : justify_.down == JustifyDown::Centre ? y - h / 2
                                                                    : y - h;
    const std::int64_t margin = h + 4;
    if (textAngle_ % 360 != 0) {
        reachOfTurnedText(x, y, top - y, h, margin);
        return {PaintReach::Kind::Boxes, reach_};
    }
    const std::int64_t left = justify_.across == JustifyAcross::Left ? x - margin : 0;
    const std::int64_t right = justify_.across == JustifyAcross::Right ? x + margin : canvas_->width();
    reachOfBox(left, top - margin, right, top + h + margin);
    return {PaintReach::Kind::Boxes, reach_};
}

// The unturned reach is a band `margin` beyond the rows from `top` (from y)
// to top + h, reaching from x on the justified side as far as the canvas
// could need: its middle line turned about (x, y) is cut into pieces as a
// stroke is, each piece's box as wide as the band (and a pixel more, for
// the rounding of each glyph's turned origin).
void Replayer::reachOfTurnedText(std::int64_t x, std::int64_t y, std::int64_t top, std::int64_t h,
                                 std::int64_t margin) {
    const std::int64_t far = std::abs(x) + std::abs(y) + canvas_->width() + canvas_->height() + margin;
    const double from =
        justify_.across == JustifyAcross::Left ? -static_cast<double>(margin) : -static_cast<double>(far);
    const double to = justify_.across == JustifyAcross::Right ? static_cast<double>(margin) : static_cast<double>(far);
    const double down = static_cast<double>(top) + static_cast<double>(h) / 2;
    const std::int64_t halfWidth = (h + 1) / 2 + margin + 2;
    const double radians = static_cast<double>(textAngle_ % 360) * (std::numbers::pi / 180);
    const double cos = std::cos(radians);
    const double sin = std::sin(radians);
    // (across, down) turned counter-clockwise on screen, y down (text/turn_p.h's rule).
    const auto turnedX = [&](double across) { return static_cast<double>(x) + across * cos + down * sin; };
    const auto turnedY = [&](double across) { return static_cast<double>(y) + down * cos - across * sin; };
    reachOfBand(turnedX(from), turnedY(from), turnedX(to), turnedY(to), halfWidth);
}

// The front as a bar with its outline, then the side's and the top's
// lines, as drawBar3d draws them (a depth of 0 draws the front alone).
void Replayer::reachOfBar3d(const Command& c) {
    const auto n = [&c](std::size_t i) { return std::int64_t{c.numbers[i]}; };
    const std::int64_t m = penMargin(lineWidth_);
    const std::int64_t l = std::min(n(0), n(2)), r = std::max(n(0), n(2));
    const std::int64_t t = std::min(n(1), n(3)), b = std::max(n(1), n(3));
    reachOfBox(l - m, t - m, r + m, b + m);
    const std::int64_t dx = n(4);
    const std::int64_t dy = dx * 3 / 4;
    if (dx <= 0) return;
    reachOfStroke(r, b, r + dx, b - dy);
    reachOfStroke(r + dx, b - dy, r + dx, t - dy);
    reachOfStroke(r + dx, t - dy, r, t);
    if (n(5) == 0) return;
    reachOfStroke(l, t, l + dx, t - dy);
    reachOfStroke(l + dx, t - dy, r + dx, t - dy);
}

// The image's pixels where putimage lays them; an id never taken paints nothing.
void Replayer::reachOfImage(const Command& c) {
    const CanvasImage* image = images_.find(c.numbers[2]);
    if (image == nullptr || image->width == 0 || image->height == 0) return;
    const std::int64_t left = std::int64_t{c.numbers[0]} + image->offsetX;
    const std::int64_t top = std::int64_t{c.numbers[1]} + image->offsetY;
    reachOfBox(left, top, left + image->width - 1, top + image->height - 1);
}

PaintReach Replayer::reachOf(const Command& c, Point from) {
    reach_.clear();
    const auto n = [&c](std::size_t i) { return std::int64_t{c.numbers[i]}; };
    const std::int64_t m = penMargin(lineWidth_);
    switch (c.op) {
    case Op::Line: reachOfStroke(n(0), n(1), n(2), n(3)); break;
    case Op::LineTo:
    case Op::LineRel: reachOfStroke(from.x, from.y, position_.x, position_.y); break;
    case Op::Rectangle:
        reachOfStroke(n(0), n(1), n(2), n(1));
        reachOfStroke(n(2), n(1), n(2), n(3));
        reachOfStroke(n(2), n(3), n(0), n(3));
        reachOfStroke(n(0), n(3), n(0), n(1));
        break;
    case Op::Bar:
        reachOfBox(std::min(n(0), n(2)), std::min(n(1), n(3)), std::max(n(0), n(2)), std::max(n(1), n(3)));
        break;
    case Op::PutPixel: reachOfBox(n(0), n(1), n(0), n(1)); break;
    case Op::Circle: reachOfRing(n(0), n(1), n(2), n(2)); break;
    case Op::Arc: reachOfRing(n(0), n(1), n(4), n(4)); break;
    case Op::Ellipse: reachOfRing(n(0), n(1), n(4), n(5)); break;
    case Op::FillEllipse: reachOfBox(n(0) - n(2) - m, n(1) - n(3) - m, n(0) + n(2) + m, n(1) + n(3) + m); break;
    case Op::Sector: reachOfBox(n(0) - n(4) - m, n(1) - n(5) - m, n(0) + n(4) + m, n(1) + n(5) + m); break;
    case Op::PieSlice: reachOfBox(n(0) - n(4) - m, n(1) - n(4) - m, n(0) + n(4) + m, n(1) + n(4) + m); break;
    case Op::DrawPoly:
    case Op::FillPoly: {
        // The points are those the replay just drew: shortList_ or points_.
        const std::size_t count = static_cast<std::size_t>(c.numbers[0]);
        const Point* points = c.coordinatesRead == 2 * c.numbers[0] ? shortList_.data() : points_.data();
        if (count == 0) break;
        if (c.op == Op::FillPoly) {
            std::int64_t left = points[0].x, top = points[0].y, right = left, bottom = top;
            for (std::size_t i = 1; i < count; ++i) {
                left = std::min(left, points[i].x);
                right = std::max(right, points[i].x);
                top = std::min(top, points[i].y);
                bottom = std::max(bottom, points[i].y);
            }
            reachOfBox(left - m, top - m, right + m, bottom + m);
            break;
        }
        reachOfStroke(points[0].x, points[0].y, points[0].x, points[0].y);
        for (std::size_t i = 1; i < count; ++i)
            reachOfStroke(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        break;
    }
    case Op::Bar3d: reachOfBar3d(c); break;
    case Op::PutImage: reachOfImage(c); break;
    // A fill in one colour changes every pixel of its area, whose rows then
    // all change; with a pattern, or to a border, pixels may keep the colour
    // they had, so that a row of the area can be unchanged between two that
    // changed.
    case Op::Fill: return {PaintReach::Kind::Flood, {}, n(0), n(1)};
    case Op::FloodFillSurface:
        if (fillStyle().uniform()) return {PaintReach::Kind::Flood, {}, n(0), n(1)};
        return {PaintReach::Kind::Canvas, {}};
    case Op::FloodFill: return {PaintReach::Kind::Canvas, {}};
    case Op::SetBkColor:
    case Op::ClearDevice: return {PaintReach::Kind::Canvas, {}};
    case Op::OutTextXY: return reachOfText(c, n(0), n(1));
    case Op::OutText: return reachOfText(c, from.x, from.y);
    default: return {};
    }
    return {PaintReach::Kind::Boxes, reach_};
}

}  // namespace scn::replaying
