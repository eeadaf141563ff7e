// Glyphs rendered on several threads: each thread opens the fonts it needs into a face cache of its own.
#include "text/glyph_team_p.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <utility>

#include <workteam/worker_team.h>

#include "text/glyph_raster_p.h"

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
    const SizedFace* sized = nullptr;
    const FontSize size{order.key.height, order.key.avgWidth};
    if (!faces.sized(face, size, sized).ok()) return;
    order.rendered = renderGlyph(faces.activated(face, *sized), order.key.glyph, order.glyph).ok();
}

}  // namespace

GlyphTeam::GlyphTeam(std::size_t threads)
    : threads_(std::min(threads == 0 ? WorkerTeam::usableCores() : threads, kMaxThreads)) {}

GlyphTeam::~GlyphTeam() = default;

WorkerTeam& GlyphTeam::team() {
    if (!team_) team_ = std::make_unique<WorkerTeam>(threads_);
    return *team_;
}

void GlyphTeam::share(const std::function<void(std::size_t)>& job) { team().run(job); }

void GlyphTeam::render(FaceCache& faces, std::vector<GlyphOrder>& orders) {
    // Read here, before any thread uses `faces`.
    std::vector<FaceCache::Source> sources;
    for (const GlyphOrder& o : orders) {
        if (o.key.face >= sources.size()) sources.resize(o.key.face + 1);
        if (sources[o.key.face].bytes == nullptr) sources[o.key.face] = faces.source(o.key.face);
    }
    if (members_.empty()) {
        for (std::size_t m = 0; m < threads_; ++m) members_.push_back(std::make_unique<Member>());
    }
    for (std::size_t m = 1; m < members_.size(); ++m) {
        Member& member = *members_[m];
        member.faces.dropSizesIfMany();
        if (member.numbers.size() < sources.size()) member.numbers.resize(sources.size(), kNotOpened);
    }
    std::atomic<std::size_t> next{0};
    team().run([&](std::size_t m) {
        Member* member = m == 0 ? nullptr : members_[m].get();
        // A thread whose FreeType will not start leaves its share to the others.
        if (member != nullptr && !member->faces.start().ok()) return;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < orders.size();) {
            GlyphOrder& order = orders[i];
            try {
                if (member == nullptr) {
                    renderWith(faces, order.key.face, order);
                    continue;
                }
                std::int64_t& number = member->numbers[order.key.face];
                if (number == kNotOpened) {
                    number = member->faces.openAgain(sources[order.key.face]);
                    if (number < 0) number = -2;
                }
                if (number >= 0) renderWith(member->faces, static_cast<std::uint32_t>(number), order);
            } catch (const std::bad_alloc&) {
                order.rendered = false;
                order.glyph = Glyph{};
            }
        }
    });
}

}  // namespace scn
