// Runs of queued lines shaped ahead of their draws, on the renderer's threads (private to text).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shaper_p.h"

namespace scn {

// HarfBuzz is most of what laying a queued line out costs, and a run's
// shape depends on its text and font alone: so before the queue's lines are
// placed (in order, on the caller's thread), the runs they will shape are
// found there, shaped on the team's threads, each with a shaper of its own,
// and taken back in order as the lines are laid out. What is drawn is the
// same: a run is taken only where its line, characters, font, script and
// language are the very ones laid out, and any other is shaped there.
//
// Memory, candidly: 20 bytes a glyph shaped ahead and 80 a run, for runs of
// at most kMostCharacters characters in all (their glyphs about as many),
// kept until the next queue; a shaper for each thread but the caller's.
// Runs past that are shaped where they are laid out.
class ShapesAhead {
public:
    // The least runs worth waking the team for: fewer are shaped on the
    // caller's thread sooner than the team is woken (docs/performance.md:
    // Text, "Earlier findings kept from the code").
    static constexpr std::size_t kMinRuns = 64;
    static constexpr std::size_t kMostCharacters = std::size_t{1} << 18;

    struct Run {
        std::size_t line;
        const std::u32string* text;
        std::size_t from;
        std::size_t to;
        hb_font_t* font;
        hb_shape_plan_t* plan;
        int shift;
        hb_script_t script;
        hb_language_t language;
    };

    // Forgets the runs of the last queue.
    void clear();
    void add(const Run& run) {
        if (characters_ + (run.to - run.from) > kMostCharacters) return;
        characters_ += run.to - run.from;
        runs_.push_back(Shaped{run, 0, 0, 0, false});
    }
    std::size_t size() const { return runs_.size(); }

    // Before the runs are shaped by `threads` threads at most.
    void prepare(std::size_t threads);
    // On the team's thread `member` (0: the caller's, with its own shaper):
    // shapes runs not yet taken by another until none is left. A run that
    // runs out of memory is left to be shaped where it is laid out.
    void shapeOn(std::size_t member, Shaper& callers);

    // The glyphs of line `line`'s run [from, to) in `font` as `script` in
    // `language`, if it was shaped ahead: runs are asked for in the order
    // they were added, and those passed over are dropped.
    bool take(std::size_t line, std::size_t from, std::size_t to, hb_font_t* font, hb_script_t script,
              hb_language_t language, ShapedRun& out);

private:
    struct Shaped {
        Run run;
        std::size_t member;  // whose glyphs hold it
        std::size_t first;
        unsigned count;
        bool shaped;
    };

    std::vector<Shaped> runs_;
    std::size_t characters_ = 0;                    // in runs_
    std::atomic<std::size_t> shaping_{0};           // the first run no thread has taken to shape
    std::size_t next_ = 0;                          // the first run not taken or passed over
    std::vector<std::vector<ShapedGlyph>> glyphs_;  // each thread's
    std::vector<std::unique_ptr<Shaper>> shapers_;  // [0] unused: the caller's is its own
};

}  // namespace scn
