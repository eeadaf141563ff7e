// The text renderer's queue: lines kept until something else is drawn, their glyphs rendered ahead on several threads.
#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>

#include "placed_ink_p.h"
#include "text_impl_p.h"

namespace scn {

using textline::justifiedTop;
using textline::mayTouch;
using textline::mayTouchRows;
using textline::mayTouchTurned;
using textqueue::GlyphOrders;
using textqueue::LineFont;
using textqueue::QueuedLine;

// False when drawing the queued line (in the font as set) cannot touch the
// canvas, as drawLine judges it before laying the line out. A turned line
// may reach the canvas from anywhere near it.
bool TextRenderer::Impl::mayDraw(const Canvas& canvas, const QueuedLine& q) const {
    if (angle != 0) return mayTouchTurned(canvas, q.x, q.y, q.text);
    const std::int64_t top = justifiedTop(q.y, size.height, q.justify.down);
    if (!mayTouchRows(canvas, top, size.height, q.text)) return false;
    return q.justify.across != JustifyAcross::Left || mayTouch(canvas, q.x, top, size.height, q.text);
}

// Adds to `ahead` the glyphs of queued line `line` that drawing it would
// render, each once, while their bitmaps fit in the bytes left, and its
// runs that need HarfBuzz to the runs to shape ahead. A strike glyph is
// looked at once a go: the same character again costs a compare.
void TextRenderer::Impl::orderGlyphs(const Canvas& canvas, const QueuedLine& q, std::size_t line, GlyphOrders& ahead) {
    if (!mayDraw(canvas, q)) return;
    const Result<Prepared> prepared = prepare(q.text);
    if (!prepared.ok()) return;
    const Prepared& p = *prepared;
    const bool fromItsStart = angle == 0 && q.justify.across == JustifyAcross::Left;
    orderShapes(p, line, q.text, fromItsStart ? std::optional<std::int64_t>(q.x) : std::nullopt, canvas.width());
    const std::size_t charge =
        std::size_t(size.height) * std::size_t(std::max(size.height, 2 * size.avgWidth)) + GlyphCache::kEntryCharge;
    for (const char32_t c : q.text) {
        Status why;
        const std::int64_t number = glyphOf(*p.strike, *p.choice, c, why);
        if (number < 0) continue;
        StrikeGlyph& g = p.strike->at(number);
        if (g.orderedIn == ahead.go) continue;
        if (glyphs.mustRender(g, size, angle)) {
            const GlyphKey key = GlyphRasteriser::keyOf(g.ref, size, angle);
            if (!ahead.keys.contains(key)) {
                // The team reads the orders while more come: they never move.
                if (charge > ahead.bytes || ahead.orders.size() == ahead.orders.capacity()) return;
                ahead.bytes -= charge;
                ahead.keys.insert(key);
                ahead.orders.push_back(GlyphOrder{key, Glyph{}, false});
            }
        }
        g.orderedIn = ahead.go;
    }
}

namespace {

// Room for every order a go can make: each takes more than kEntryCharge of its bytes.
std::size_t orderRoom(const std::vector<QueuedLine>& lines, std::size_t bytes) {
    std::size_t characters = 0;
    for (const QueuedLine& q : lines) characters += q.text.size();
    return std::min(characters, bytes / GlyphCache::kEntryCharge);
}

}  // namespace

// Renders the glyphs the queued lines will need on the team's threads and
// keeps them in the glyph cache, where the lines' draws then find them. The
// glyphs of one go stay within a quarter of the cache, so that keeping them
// drops none of them again: what is drawn is the same, rendered ahead or not.
// Once there are enough to wake the threads, they render the glyphs ordered
// while the rest of the lines are looked up here. The runs the lines will
// shape are found in the same look, and shaped on the threads once no glyph
// is left to render (ShapesAhead).
void TextRenderer::Impl::renderAhead(const Canvas& canvas, const std::vector<QueuedLine>& lines,
                                     const std::vector<LineFont>& lineFonts) {
    shapesAhead.clear();
    if (team.threads() < 2 || !faces.start().ok()) return;
    GlyphOrders ahead;
    ahead.bytes = glyphs.cacheLimit() / 4;
    ahead.go = ++aheadGos;
    ahead.orders.reserve(orderRoom(lines, ahead.bytes));
    std::size_t next = 0;
    const auto orderLine = [&] {
        if (next == lines.size()) return false;
        const std::size_t line = next++;
        use(lineFonts[lines[line].font]);
        orderGlyphs(canvas, lines[line], line, ahead);
        return true;
    };
    while (!team.worthIt(ahead.orders.size()) && orderLine()) {
    }
    shapesAhead.prepare(team.threads());
    const auto shape = [&](std::size_t member) { shapesAhead.shapeOn(member, shaper); };
    if (team.worthIt(ahead.orders.size())) {
        team.render(faces, ahead.orders, orderLine, shape);
        for (GlyphOrder& o : ahead.orders) {
            if (o.rendered) glyphs.keep(o.key, std::move(o.glyph));
        }
    } else if (shapesAhead.size() >= ShapesAhead::kMinRuns) {
        team.share(shape);
    } else {
        shapesAhead.clear();
    }
    shapingAhead = shapesAhead.size() > 0;
}

void TextRenderer::queue(std::int64_t x, std::int64_t y, std::u32string text, Color color, TextJustify justify,
                         std::int64_t tag) {
    Impl& m = *impl_;
    const LineFont font{m.size, m.faceQuery, m.angle};
    if (m.queuedFonts.empty() || !(m.queuedFonts.back() == font)) m.queuedFonts.push_back(font);
    m.queuedCharacters += text.size();
    m.queued.push_back(QueuedLine{x, y, std::move(text), color, justify, m.queuedFonts.size() - 1, tag});
}

bool TextRenderer::queueFull() const {
    return impl_->queued.size() >= kQueuedLines || impl_->queuedCharacters >= kQueuedCharacters;
}

bool TextRenderer::queueEmpty() const { return impl_->queued.empty(); }

void TextRenderer::drawQueued(Canvas& canvas, const std::function<void(std::int64_t, Status)>& failed,
                              const std::function<void(std::int64_t, const TextNotes&)>& noted) {
    Impl& m = *impl_;
    // Taken out first, so that however the drawing ends no line is drawn twice.
    const std::vector<QueuedLine> lines = std::exchange(m.queued, {});
    const std::vector<LineFont> fonts = std::exchange(m.queuedFonts, {});
    m.queuedCharacters = 0;
    // However the drawing ends, the font as set stays for the lines queued
    // next, and later draws blend their glyphs at once.
    struct Restore {
        Impl& m;
        const LineFont font;
        ~Restore() {
            m.use(font);
            m.placing = nullptr;
            m.shapingAhead = false;
            m.shapesAhead.clear();
        }
    } restore{m, LineFont{m.size, m.faceQuery, m.angle}};
    m.renderAhead(canvas, lines, fonts);
    PlacedInk placed(canvas, m.team);
    if (m.team.threads() > 1) m.placing = &placed;
    std::size_t next = 0;
    // On several threads, a batch at a time, so that the team blends the
    // batch before while this thread places the next.
    const auto placeBatch = [&] {
        while (next < lines.size() && !(m.placing != nullptr && placed.batchFull())) {
            m.aheadLine = next;
            const QueuedLine& q = lines[next++];
            m.use(fonts[q.font]);
            TextNotes notes;
            if (Status s = m.drawLine(canvas, q.x, q.y, q.text, q.color, q.justify, noted ? &notes : nullptr);
                !s.ok()) {
                failed(q.tag, std::move(s));
            }
            if (!notes.empty()) noted(q.tag, notes);
        }
    };
    placeBatch();
    while (next < lines.size()) placed.blendWhile(placeBatch);
    placed.blend();
}

}  // namespace scn
