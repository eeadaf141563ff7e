// Text turned by whole degrees: the turn's cosine and sine, and lines laid out as ever, then turned about their point.
#include <limits>
#include <utility>

#include "text_impl_p.h"
#include "turn_p.h"

#include FT_TRIGONOMETRY_H

namespace scn {

using textline::justifiedLeft;
using textline::justifiedTop;
using textline::Line;
using textline::mayTouchTurned;
using textline::roundToPixel;

Turn turnOf(int degrees) {
    Turn t;
    if (const int rest = degrees % 90; rest != 0) {
        t.cos = FT_Cos(FT_Angle{rest} * 0x10000);
        t.sin = FT_Sin(FT_Angle{rest} * 0x10000);
    }
    for (int quarter = 0; quarter < degrees / 90; ++quarter) t = Turn{-t.sin, t.cos};
    return t;
}

std::pair<std::int64_t, std::int64_t> turnedAdvance(std::int64_t advance, int degrees) {
    const Turn t = turnOf((degrees % 360 + 360) % 360);
    return {mulFix(advance, t.cos), -mulFix(advance, t.sin)};
}

namespace {

// True when a glyph with its origin at (x, y), whose ink lies within `reach`
// across and down of it, misses the canvas.
bool missesCanvas(const Canvas& canvas, std::int64_t x, std::int64_t y, std::int64_t reach) {
    return x + reach < 0 || y + reach < 0 || x - reach >= canvas.width() || y - reach >= canvas.height();
}

}  // namespace

// The line is laid out as if unturned, its box placed from (x, y) as
// `justify` says; then each glyph's origin, its unturned pen position, is
// turned about (x, y) in 26.6 fixed point and rounded to a whole pixel, and
// its image, turned by FreeType, is drawn there (docs/viewer.md has the
// rule). Glyphs whose ink cannot reach the canvas are not rendered.
Status TextRenderer::Impl::drawTurnedLine(Canvas& canvas, std::int64_t x, std::int64_t y, std::u32string_view text,
                                          Color color, TextJustify justify, TextNotes* notes) {
    if (!mayTouchTurned(canvas, x, y, text)) {
        noteUnlaidLine(text, notes);
        return {};
    }
    const Result<Prepared> prepared = prepare(text);
    if (!prepared.ok()) return prepared.status();
    const Prepared& p = *prepared;
    const ShapedLines::Found shaped = shapes.find(p.strike->serial(), text);
    LaidOut laid;
    laid.pen = shaped.pen;
    if (shaped.glyphs == nullptr) laid = layOut(p, text, 0, std::numeric_limits<std::int64_t>::max());
    const std::vector<PlacedGlyph>& placed = shaped.glyphs != nullptr ? *shaped.glyphs : laidOut;
    // From (x, y) to the box's left edge and to the baseline, unturned.
    const std::int64_t left = justifiedLeft(x, roundToPixel(laid.pen), justify.across) - x;
    const std::int64_t baseline = justifiedTop(y, size.height, justify.down) - y + p.primary->ascender;
    const Turn turn = turnOf(angle);
    Line line(canvas, color, x, y, placing);
    for (const PlacedGlyph& g : placed) {
        // The pen in 26.6, halves up; the origin rounded to the nearest pixel, halves up.
        const std::int64_t across = left * 64 + ((g.pen + 512) >> 10);
        const std::int64_t down = (baseline - g.rise) * 64;
        const auto [turnedAcross, turnedDown] = turned(turn, across, down);
        const std::int64_t originX = x + ((turnedAcross + 32) >> 6);
        const std::int64_t originY = y + ((turnedDown + 32) >> 6);
        StrikeGlyph& glyph = p.strike->at(g.glyph);
        if (missesCanvas(canvas, originX, originY, glyph.sized->inkReach)) continue;
        if (!drawGlyph(line, glyph, originX, originY, angle)) break;
    }
    if (shaped.keepIt && laid.whole && !laid.heldBack && !laid.missing && laid.problem.ok()) {
        shapes.keep(p.strike->serial(), text, laidOut, laid.pen);
    }
    noteLine(p, text, laid.missing, notes);
    Status drawn = line.result();
    return laid.problem.ok() ? drawn : std::move(laid.problem);
}

}  // namespace scn
