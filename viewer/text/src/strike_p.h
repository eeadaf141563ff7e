// Strikes: the characters of one font choice at one size, each looked up once (private to text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "glyph_cache_p.h"

#include "face_cache_p.h"

namespace scn {

// One character as a strike draws it. The rendered glyph's box and ink are
// copied here, so that drawing a character reads its strike and its ink and
// nothing else.
struct StrikeGlyph {
    GlyphRef ref;
    const SizedFace* sized = nullptr;  // the glyph's face at the strike's size
    std::int64_t advance = 0;          // unhinted, in 1/65536 pixel
    // The rendered glyph, valid while the glyph cache's generation is imageGeneration.
    GlyphView view;
    Glyph* image = nullptr;
    std::uint64_t imageGeneration = 0;  // 0: none
    std::uint64_t orderedIn = 0;        // the last go of rendering ahead that looked at it (0: none)
    // How shaping sees the character, found when it is added: its script,
    // whether it is a mark and whether shaping takes it as it is (shaper_p.h);
    // and whether its glyph is one that shaping as `plainIn` leaves alone
    // (FaceCache::shapingPlan), found the first time a run of that script
    // holds it (HB_SCRIPT_INVALID: not yet).
    hb_script_t script = HB_SCRIPT_COMMON;
    hb_script_t plainIn = HB_SCRIPT_INVALID;
    bool mark = false;
    bool plainCharacter = false;
    bool plainGlyph = false;
};

// The glyphs of one font choice at one size and turn by character: ASCII
// straight from a table, any other character through a small open-addressed
// one, so that a character costs one probe instead of the font set's, the
// face cache's and the glyph cache's hash maps in turn. The glyphs that
// shaping puts in place of characters (ligatures, other forms) are kept by
// face and glyph index beside them.
class Strike {
public:
    Strike(std::uint64_t choice, FontSize size, int angle, std::uint64_t serial)
        : choice_(choice), size_(size), angle_(angle), serial_(serial) {
        ascii_.fill(kNone);
    }

    bool is(std::uint64_t choice, FontSize size, int angle) const {
        return choice_ == choice && size_ == size && angle_ == angle;
    }
    // Degrees counter-clockwise, 0 to 359: the glyphs' images are turned so.
    int angle() const { return angle_; }
    // Different for every strike ever made, so that what was shaped with
    // one strike is never taken for another's.
    std::uint64_t serial() const { return serial_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

    // The number of c's glyph, or -1 when it has none yet.
    std::int64_t find(char32_t c) const {
        if (c < ascii_.size()) return ascii_[c] == kNone ? -1 : std::int64_t{ascii_[c]};
        if (slots_.empty()) return -1;
        for (std::size_t i = slotOf(c);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].index == kNone) return -1;
            if (slots_[i].c == c) return slots_[i].index;
        }
    }
    StrikeGlyph& at(std::int64_t number) { return glyphs_[static_cast<std::size_t>(number)]; }
    const StrikeGlyph& at(std::int64_t number) const { return glyphs_[static_cast<std::size_t>(number)]; }

    // Adds c's glyph (c has none yet) and returns its number.
    std::int64_t add(char32_t c, const StrikeGlyph& glyph);

    // The number of a glyph that shaping put in place of characters, or -1
    // when it has none yet; and adding one (`glyph.ref` has none yet).
    std::int64_t findShaped(GlyphRef ref) const {
        const auto it = shaped_.find(shapedKey(ref));
        return it == shaped_.end() ? -1 : std::int64_t{it->second};
    }
    std::int64_t addShaped(const StrikeGlyph& glyph);

    // Forgets every glyph and takes a new serial.
    void reset(std::uint64_t serial);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    struct Slot {
        char32_t c = 0;
        std::uint32_t index = kNone;
    };
    std::size_t slotOf(char32_t c) const { return (static_cast<std::uint32_t>(c) * 0x9E3779B1u) >> (32 - slotBits_); }
    static std::uint64_t shapedKey(GlyphRef ref) { return std::uint64_t{ref.face} << 32 | ref.glyph; }
    void place(char32_t c, std::uint32_t index);
    void grow();

    std::uint64_t choice_;
    FontSize size_;
    int angle_;
    std::uint64_t serial_;
    std::array<std::uint32_t, 128> ascii_;
    std::vector<Slot> slots_;  // a power of two, at most half full
    int slotBits_ = 0;
    std::size_t beyondAscii_ = 0;  // glyphs in the slots
    std::vector<StrikeGlyph> glyphs_;
    std::unordered_map<std::uint64_t, std::uint32_t> shaped_;  // by shapedKey
};

// The strikes made, most recently used first.
//
// Limits: at most kMaxStrikes strikes, the least recently used going first,
// and kMaxGlyphs glyphs in all (88 bytes each, and 16 in slots or a map's
// node for one beyond ASCII: at most 26 MiB), made room for before each
// line: only a line of more different characters than that (which only
// four-byte characters can spell within a line's 1 MiB) takes its strike
// past them, by its own characters and the glyphs shaped from them.
class StrikeSet {
public:
    static constexpr std::size_t kMaxStrikes = 64;
    static constexpr std::size_t kMaxGlyphs = std::size_t{1} << 18;

    // The strike of `choice` (a FontChoice's serial) at `size` and `angle`, made when new.
    Strike& strikeFor(std::uint64_t choice, FontSize size, int angle = 0);

    // Before a line of `characters` is laid out in `strike`: if its glyphs
    // could take the strikes past kMaxGlyphs, the other strikes go first,
    // then the strike's own glyphs (it takes a new serial). Numbers it gave
    // out stay its glyphs' until the next call, so a line's never change.
    void makeRoom(Strike& strike, std::size_t characters);

    // Adds c's glyph to `strike` and returns its number; and a glyph that shaping gave.
    std::int64_t add(Strike& strike, char32_t c, const StrikeGlyph& glyph) {
        ++glyphs_;
        return strike.add(c, glyph);
    }
    std::int64_t addShaped(Strike& strike, const StrikeGlyph& glyph) {
        ++glyphs_;
        return strike.addShaped(glyph);
    }

    // Drops every strike: the sizes their glyphs point to are gone.
    void clear();

private:
    std::vector<std::unique_ptr<Strike>> strikes_;
    std::size_t glyphs_ = 0;  // in all the strikes
    std::uint64_t serials_ = 0;
};

}  // namespace scn
