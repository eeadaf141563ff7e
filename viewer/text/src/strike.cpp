// Strikes: characters to glyphs through a table for ASCII and an open-addressed one beyond; the strikes kept.
#include "strike_p.h"

#include <algorithm>
#include <utility>

namespace scn {

void Strike::place(char32_t c, std::uint32_t index) {
    std::size_t i = slotOf(c);
    while (slots_[i].index != kNone) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{c, index};
}

void Strike::grow() {
    std::vector<Slot> old = std::move(slots_);
    slotBits_ = old.empty() ? 6 : slotBits_ + 1;
    slots_.assign(std::size_t{1} << slotBits_, Slot{});
    for (const Slot& s : old) {
        if (s.index != kNone) place(s.c, s.index);
    }
}

std::int64_t Strike::add(char32_t c, const StrikeGlyph& glyph) {
    const auto index = static_cast<std::uint32_t>(glyphs_.size());
    glyphs_.push_back(glyph);
    if (c < ascii_.size()) {
        ascii_[c] = index;
    } else {
        // Beyond ASCII the slots stay at most half full, so that a probe
        // ends within a few slots.
        if (++beyondAscii_ * 2 > slots_.size()) grow();
        place(c, index);
    }
    return index;
}

std::int64_t Strike::addShaped(const StrikeGlyph& glyph) {
    const auto index = static_cast<std::uint32_t>(glyphs_.size());
    glyphs_.push_back(glyph);
    shaped_.emplace(shapedKey(glyph.ref), index);
    return index;
}

void Strike::reset(std::uint64_t serial) {
    serial_ = serial;
    ascii_.fill(kNone);
    slots_.clear();
    slotBits_ = 0;
    beyondAscii_ = 0;
    glyphs_.clear();
    shaped_.clear();
}

Strike& StrikeSet::strikeFor(std::uint64_t choice, FontSize size, int angle) {
    const auto found = std::find_if(strikes_.begin(), strikes_.end(),
                                    [&](const std::unique_ptr<Strike>& s) { return s->is(choice, size, angle); });
    if (found != strikes_.end()) {
        std::rotate(strikes_.begin(), found, found + 1);
        return *strikes_.front();
    }
    if (strikes_.size() >= kMaxStrikes) {
        glyphs_ -= strikes_.back()->glyphCount();
        strikes_.pop_back();
    }
    strikes_.insert(strikes_.begin(), std::make_unique<Strike>(choice, size, angle, ++serials_));
    return *strikes_.front();
}

void StrikeSet::makeRoom(Strike& strike, std::size_t characters) {
    // A line adds at most a glyph for each character and one shaped from it.
    const std::size_t most = 2 * characters;
    if (glyphs_ + most > kMaxGlyphs) {
        std::erase_if(strikes_, [&](const std::unique_ptr<Strike>& s) { return s.get() != &strike; });
        glyphs_ = strike.glyphCount();
    }
    if (glyphs_ + most > kMaxGlyphs) {
        strike.reset(++serials_);
        glyphs_ = 0;
    }
}

void StrikeSet::clear() {
    strikes_.clear();
    glyphs_ = 0;
}

}  // namespace scn
