// Runs shaped ahead of their lines on the renderer's threads, each with a shaper of its own, and taken back in order.
#include "shapes_ahead_p.h"

#include <new>

namespace scn {

void ShapesAhead::clear() {
    runs_.clear();
    characters_ = 0;
    next_ = 0;
    // Emptied, not freed, so that the next queue's glyphs reuse each thread's memory.
    for (std::vector<ShapedGlyph>& glyphs : glyphs_) glyphs.clear();
}

// Must come before the team starts: shapeOn indexes both vectors unchecked, and growing glyphs_
// could move the vectors it holds references to.
void ShapesAhead::prepare(std::size_t threads) {
    if (glyphs_.size() < threads) glyphs_.resize(threads);
    while (shapers_.size() < threads) shapers_.push_back(shapers_.empty() ? nullptr : std::make_unique<Shaper>());
    shaping_.store(0, std::memory_order_relaxed);
}

void ShapesAhead::shapeOn(std::size_t member, Shaper& callers) {
    Shaper& shaper = member == 0 ? callers : *shapers_[member];
    std::vector<ShapedGlyph>& glyphs = glyphs_[member];
    // A few runs at a time, so that the threads seldom meet at the counter.
    constexpr std::size_t kRunsATake = 16;
    // Each take claims 16 indexes that no other thread gets, so no two write the same run. With 40
    // runs the takes start at 0, 16 and 32, the last cut to 8 runs; a start of 48 ends the loop.
    for (std::size_t at; (at = shaping_.fetch_add(kRunsATake, std::memory_order_relaxed)) < runs_.size();) {
        for (std::size_t i = at; i < at + kRunsATake && i < runs_.size(); ++i) {
            Shaped& s = runs_[i];
            try {
                const ShapedRun shaped = shaper.shape(s.run.font, s.run.plan, s.run.shift, *s.run.text, s.run.from,
                                                      s.run.to, s.run.script, s.run.language);
                s.member = member;
                // An offset, not a pointer, since a later insert may move the vector's memory.
                s.first = glyphs.size();
                s.count = shaped.count;
                glyphs.insert(glyphs.end(), shaped.glyphs, shaped.glyphs + shaped.count);
                // Set last, as the insert may throw too.
                s.shaped = true;
            } catch (const std::bad_alloc&) {
                s.shaped = false;
            }
        }
    }
}

bool ShapesAhead::take(std::size_t line, std::size_t from, std::size_t to, hb_font_t* font, hb_script_t script,
                       hb_language_t language, ShapedRun& out) {
    while (next_ < runs_.size() &&
           (runs_[next_].run.line < line || (runs_[next_].run.line == line && runs_[next_].run.from < from))) {
        ++next_;
    }
    if (next_ == runs_.size()) return false;
    const Shaped& s = runs_[next_];
    // A mismatch leaves next_ where it is, so a run lying ahead of the request is still there when
    // its own line comes.
    if (s.run.line != line || s.run.from != from || s.run.to != to || s.run.font != font || s.run.script != script ||
        s.run.language != language || !s.shaped) {
        return false;
    }
    ++next_;
    out = ShapedRun{glyphs_[s.member].data() + s.first, s.count, s.run.shift};
    return true;
}

}  // namespace scn
