// The renderer's threads: glyphs rendered on several at once, each with FreeType faces of its own (private to text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "glyph_cache_p.h"

#include "face_cache_p.h"

namespace workteam {
class WorkerTeam;
}  // namespace workteam

namespace scn {

// One glyph to render ahead of its draw, and what came of it.
struct GlyphOrder {
    GlyphKey key;  // its face numbered as the renderer's face cache numbers it
    Glyph glyph;
    bool rendered = false;  // false: it failed, and is left to be rendered where it is drawn, which says why
};

// FreeType's objects are not safe to share between threads, and rendering a
// glyph reads only its face, its size and its index: so each thread but the
// caller opens the same faces, over the bytes the renderer's face cache
// mapped, into a face cache of its own (FreeType started once a thread), and
// the glyphs come out the same bytes on any thread. The caller's thread
// uses the renderer's own cache, which must outlive the team.
//
// Memory, candidly: a thread's faces cost what FreeType keeps for an opened
// face (its tables and the autohinter's figures for the face, some tens to
// a few hundred KiB each; no second mapping of the file); kept for the
// renderer's life, at most kMaxThreads - 1 sets.
class GlyphTeam {
public:
    static constexpr std::size_t kMaxThreads = 8;
    // A thread is worth waking for this many glyphs, each far dearer to
    // render than a wake (docs/performance.md: Text, "Earlier findings kept
    // from the code").
    static constexpr std::size_t kGlyphsPerThread = 16;

    // `threads` in all, the caller's included; 0: as many as the cores the
    // process may use, at most kMaxThreads. 1 renders nothing ahead.
    explicit GlyphTeam(std::size_t threads);
    ~GlyphTeam();
    GlyphTeam(const GlyphTeam&) = delete;
    GlyphTeam& operator=(const GlyphTeam&) = delete;

    std::size_t threads() const { return threads_; }

    // True when rendering `glyphs` glyphs ahead is worth the threads.
    bool worthIt(std::size_t glyphs) const { return threads_ > 1 && glyphs >= 2 * kGlyphsPerThread; }

    // Renders every order, shared out among the threads; `faces` (started)
    // numbers the faces of the keys. An order that fails or runs out of
    // memory is left unrendered. The orders may still be being made: the
    // caller's thread calls orderMore(), which may add orders (within the
    // room reserved in `orders`, never moving them) and use `faces`, until
    // it returns false, while the other threads render what it has added so
    // far; then it renders alongside them. Once no order is left, each
    // thread calls then(member), if given, for work that orderMore set up.
    void render(FaceCache& faces, std::vector<GlyphOrder>& orders, const std::function<bool()>& orderMore,
                const std::function<void(std::size_t member)>& then = {});

    // Calls job(m) on every thread of the team, m = 0 on the caller's, and
    // returns when all have returned; the job shares its work out itself.
    void share(const std::function<void(std::size_t member)>& job);

private:
    struct Member;
    class Stream;
    workteam::WorkerTeam& team();
    void prepareMembers();
    void renderOn(Member& member, Stream& stream, GlyphOrder& order);

    const std::size_t threads_;
    std::vector<std::unique_ptr<Member>> members_;  // [0] unused: the caller renders with `faces`
    std::unique_ptr<workteam::WorkerTeam> team_;    // made on the first render
};

}  // namespace scn
