// The record of which line last changed each pixel, kept from a watched replay.
#include <algorithm>
#include <cstring>
#include <utility>

#include "picture_p.h"

namespace scn::comparing {
namespace {

// The canvas's pixels, row after row, into `out`: from its rows, which its
// memory keeps apart by a row's padding (core/canvas.h).
void copyPixels(const Canvas& canvas, std::vector<Color>& out) {
    const auto width = static_cast<std::size_t>(canvas.width());
    out.resize(width * static_cast<std::size_t>(canvas.height()));
    for (int y = 0; y < canvas.height(); ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width, canvas.row(y), width * sizeof(Color));
}

}  // namespace

void PaintRecord::canvasMade(std::int64_t number, const Canvas& canvas) {
    now_.width = canvas.width();
    now_.height = canvas.height();
    copyPixels(canvas, now_.pixels);
    now_.lines.assign(now_.pixels.size(), lineId(number));
}

// A long row is compared as a whole first: most rows a flood or a text line
// crosses are the same, and memcmp runs through them many pixels at a time.
// A short one, most of a small shape's, is merged without a branch a pixel,
// since nearly all its rows did change.
constexpr std::int64_t kLongRow = 64;

bool PaintRecord::scanRow(const Canvas& canvas, std::int64_t y, std::int64_t x0, std::int64_t x1, LineId line) {
    x0 = std::max<std::int64_t>(x0, 0);
    x1 = std::min<std::int64_t>(x1, now_.width - 1);
    if (y < 0 || y >= now_.height || x0 > x1) return false;
    const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(now_.width);
    const Color* painted = canvas.row(static_cast<int>(y)) + x0;
    Color* kept = now_.pixels.data() + start + x0;
    LineId* lines = now_.lines.data() + start + x0;
    const auto count = static_cast<std::size_t>(x1 - x0 + 1);
    if (x1 - x0 >= kLongRow && std::memcmp(painted, kept, count * sizeof(Color)) == 0) return false;
    return merge(painted, kept, lines, count, line);
}

// The three rows never overlap: said so, g++ runs the loop four pixels at a
// time without first checking that they do not (docs/performance.md:
// "Checking pictures: many files, compare, blame").
bool PaintRecord::merge(const Color* __restrict painted, Color* __restrict kept, LineId* __restrict lines,
                        std::size_t count, LineId line) {
    unsigned changed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned differs = painted[i] != kept[i];
        changed |= differs;
        kept[i] = painted[i];
        lines[i] = differs ? line : lines[i];
    }
    return changed != 0;
}

void PaintRecord::painted(std::int64_t number, const Canvas& canvas, const PaintReach& reach) {
    const LineId line = lineId(number);
    switch (reach.kind) {
    case PaintReach::Kind::Nothing: return;
    case PaintReach::Kind::Boxes:
        for (const PaintBox& box : reach.boxes) {
            const std::int64_t top = std::max<std::int64_t>(box.top, 0);
            const std::int64_t bottom = std::min<std::int64_t>(box.bottom, now_.height - 1);
            for (std::int64_t y = top; y <= bottom; ++y) scanRow(canvas, y, box.left, box.right, line);
        }
        return;
    case PaintReach::Kind::Canvas:
        for (std::int64_t y = 0; y < now_.height; ++y) scanRow(canvas, y, 0, now_.width - 1, line);
        return;
    case PaintReach::Kind::Flood:
        // A fill's area is 4-connected: the rows it changed are consecutive
        // and hold the seed's, so the scan stops at the first row either way
        // that did not change.
        if (!canvas.contains(reach.seedX, reach.seedY)) return;
        if (!scanRow(canvas, reach.seedY, 0, now_.width - 1, line)) return;
        for (std::int64_t y = reach.seedY - 1; y >= 0 && scanRow(canvas, y, 0, now_.width - 1, line); --y) {
        }
        for (std::int64_t y = reach.seedY + 1; y < now_.height && scanRow(canvas, y, 0, now_.width - 1, line); ++y) {
        }
        return;
    }
}

void PaintRecord::saved(std::int64_t number, const Canvas& canvas, std::string_view name) {
    ++saves_;
    if (wanted_ && saves_ != *wanted_) return;
    Picture picture;
    picture.width = canvas.width();
    picture.height = canvas.height();
    copyPixels(canvas, picture.pixels);
    picture.lines = now_.lines;
    chosen_ = std::move(picture);
    saveLine_ = number;
    saveName_ = name;
}

std::int64_t PaintRecord::strayPixels(const Canvas& canvas) const {
    if (canvas.width() != now_.width || canvas.height() != now_.height) return canvas.width() * canvas.height();
    std::int64_t stray = 0;
    const auto width = static_cast<std::size_t>(now_.width);
    for (int y = 0; y < now_.height; ++y) {
        const Color* const row = canvas.row(y);
        const Color* const kept = now_.pixels.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) stray += row[x] != kept[x];
    }
    return stray;
}

std::optional<Picture> PaintRecord::takePicture() {
    if (chosen_) return std::move(chosen_);
    if (wanted_ || now_.pixels.empty()) return std::nullopt;
    return std::move(now_);
}

}  // namespace scn::comparing
