// Glyphs rendered on several threads: each thread opens the fonts it needs into a face cache of its own.
#include "glyph_team_p.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include <workteam/worker_team.h>

#include "glyph_raster_p.h"

namespace scn {

// One thread's FreeType, faces and sizes, and its numbers for the
// renderer's faces (-1: not opened yet, -2: would not open).
struct GlyphTeam::Member {
    FaceCache faces;
    std::vector<std::int64_t> numbers;
};

namespace {

constexpr std::int64_t kNotOpened = -1;

// Renders one order with `faces`, whose number for the order's face is `face`.
void renderWith(FaceCache& faces, std::uint32_t face, GlyphOrder& order) {
    const FontSize size{order.key.height, order.key.avgWidth};
    const Result<const SizedFace*> sized = faces.sized(face, size);
    if (!sized.ok()) return;
    Result<Glyph> rendered = renderGlyph(faces.activated(face, *sized.value()), order.key.glyph, order.key.angle);
    order.rendered = rendered.ok();
    if (rendered.ok()) order.glyph = std::move(rendered).value();
}

}  // namespace

// The orders as the caller's thread makes them: how many are ready, and
// the sources of their faces, which the caller's face cache alone may read.
class GlyphTeam::Stream {
public:
    Stream(FaceCache& faces, std::vector<GlyphOrder>& orders) : faces_(faces), orders_(orders), base_(orders.data()) {
        publish();
    }

    // On the caller's thread: the orders added since are ready to render.
    void publish() {
        if (sourced_ == orders_.size()) return;
        const std::lock_guard lock(mutex_);
        for (; sourced_ < orders_.size(); ++sourced_) noteSource(orders_[sourced_].key.face);
        ready_.store(orders_.size(), std::memory_order_release);
        if (sleepers_ > 0) more_.notify_all();
    }

    // On the caller's thread: no more orders come.
    void finish() {
        publish();
        const std::lock_guard lock(mutex_);
        finished_ = true;
        more_.notify_all();
    }

    // The next order to render, once it is ready; null when none is left.
    GlyphOrder* next() {
        const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i < ready_.load(std::memory_order_acquire)) return base_ + i;
        std::unique_lock lock(mutex_);
        ++sleepers_;
        more_.wait(lock, [&] { return i < ready_.load(std::memory_order_relaxed) || finished_; });
        --sleepers_;
        return i < ready_.load(std::memory_order_relaxed) ? base_ + i : nullptr;
    }

    // Where the face of a ready order is, its file name copied into `file`.
    FaceCache::Source sourceOf(std::uint32_t face, std::string& file) {
        const std::lock_guard lock(mutex_);
        FaceCache::Source source = sources_[face];
        file = files_[face];
        source.file = &file;
        return source;
    }

private:
    void noteSource(std::uint32_t face) {
        if (face >= sources_.size()) {
            sources_.resize(face + 1);
            files_.resize(face + 1);
        }
        if (sources_[face].bytes != nullptr) return;
        sources_[face] = faces_.source(face);
        files_[face] = *sources_[face].file;
    }

    FaceCache& faces_;
    std::vector<GlyphOrder>& orders_;  // the caller's own: it adds to them within their room
    // What the other threads read the ready orders through, never the vector
    // that the caller's push_back changes: the room is reserved, so it stays.
    GlyphOrder* const base_;
    std::size_t sourced_ = 0;  // the caller's own
    std::atomic<std::size_t> ready_{0};
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;  // guards what follows
    std::condition_variable more_;
    std::size_t sleepers_ = 0;
    bool finished_ = false;
    std::vector<FaceCache::Source> sources_;
    std::vector<std::string> files_;
};

GlyphTeam::GlyphTeam(std::size_t threads)
    : threads_(std::min(threads == 0 ? workteam::WorkerTeam::usableCores() : threads, kMaxThreads)) {}

GlyphTeam::~GlyphTeam() = default;

workteam::WorkerTeam& GlyphTeam::team() {
    if (!team_) team_ = std::make_unique<workteam::WorkerTeam>(threads_);
    return *team_;
}

void GlyphTeam::share(const std::function<void(std::size_t)>& job) { team().run(job); }

void GlyphTeam::prepareMembers() {
    if (members_.empty()) {
        for (std::size_t m = 0; m < threads_; ++m) members_.push_back(std::make_unique<Member>());
    }
    for (std::size_t m = 1; m < members_.size(); ++m) members_[m]->faces.dropSizesIfMany();
}

// Renders a ready order on a member's thread, opening its face there first.
void GlyphTeam::renderOn(Member& member, Stream& stream, GlyphOrder& order) {
    const std::uint32_t face = order.key.face;
    if (member.numbers.size() <= face) member.numbers.resize(face + 1, kNotOpened);
    std::int64_t& number = member.numbers[face];
    if (number == kNotOpened) {
        std::string file;
        number = member.faces.openAgain(stream.sourceOf(face, file));
        if (number < 0) number = -2;
    }
    if (number >= 0) renderWith(member.faces, static_cast<std::uint32_t>(number), order);
}

void GlyphTeam::render(FaceCache& faces, std::vector<GlyphOrder>& orders, const std::function<bool()>& orderMore,
                       const std::function<void(std::size_t)>& then) {
    prepareMembers();
    Stream stream(faces, orders);
    team().run([&](std::size_t m) {
        Member* member = m == 0 ? nullptr : members_[m].get();
        if (member == nullptr) {
            // However the ordering ends, the others stop waiting for more.
            struct Finish {
                Stream& stream;
                ~Finish() { stream.finish(); }
            } finish{stream};
            while (orderMore()) stream.publish();
        }
        // A thread whose FreeType will not start leaves its share to the others.
        if (member != nullptr && !member->faces.start().ok()) return;
        while (GlyphOrder* order = stream.next()) {
            try {
                if (member == nullptr) {
                    renderWith(faces, order->key.face, *order);
                } else {
                    renderOn(*member, stream, *order);
                }
            } catch (const std::bad_alloc&) {
                order->rendered = false;
                order->glyph = Glyph{};
            }
        }
        if (then) then(m);
    });
}

}  // namespace scn
