// The fonts a query resolves to, through the memo or fontconfig, and the font that draws each character (private to
// text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/status.h"
#include "fontmemo/font_memo.h"

#include "face_cache_p.h"
#include "fontconfig_p.h"

namespace scn {

// The fonts that one family and language resolve to, best first.
struct FontChoice {
    FontQuery query;
    std::vector<FontCandidate> candidates;
    std::uint32_t primary = 0;  // face number of the first candidate that opened
    std::uint64_t serial = 0;   // different for every choice the set makes
    std::unordered_map<char32_t, GlyphRef> lookups;
    bool fromMemo = false;  // the memo's answer, not yet checked against fontconfig
};

// Fontconfig's sorted font lists, asked for only when the memo has no
// answer that still opens, or a remembered answer proves wrong (glyphFor):
// fontconfig loads its configuration on the first such query.
//
// Limits: the lists of the kMaxChoices most recently used queries are kept;
// each remembers up to kMaxLookups characters' fonts, and forgets them all
// when full.
class FontSet {
public:
    static constexpr std::size_t kMaxChoices = 8;
    static constexpr std::size_t kMaxLookups = std::size_t{1} << 16;

    // `memoPath` as FontMemo takes it; fonts open through `faces`, which
    // must have started.
    FontSet(FaceCache& faces, std::string memoPath) : faces_(faces), memo_(std::move(memoPath)) {}
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The fonts for `query`; fails when fontconfig cannot start or none of
    // the fonts it lists opens. The choice stays valid until the next call.
    Result<FontChoice*> choose(const FontQuery& query);

    // The glyph that draws `c`: from the first font in fontconfig's order
    // that has it. U+FFFD and characters no font has show the primary
    // font's missing-glyph box.
    //
    // A remembered answer is checked against fontconfig (which then loads
    // its configuration) the first time its coverage claims a character
    // that the font's face lacks, or leaves a character to the box: the
    // choice then takes fontconfig's answer, which the memo also keeps, so
    // that a damaged memo never draws what fontconfig would not, and only
    // once. (A character no font has at all costs that check on each run.)
    GlyphRef glyphFor(FontChoice& choice, char32_t c);

private:
    Status startFontconfig();
    std::unique_ptr<FontChoice> choiceOf(const FontQuery& query, std::vector<FontCandidate> candidates);
    Result<std::unique_ptr<FontChoice>> askFontconfig(const FontQuery& query);
    GlyphRef lookUp(FontChoice& choice, char32_t c);
    GlyphRef fallbackFor(FontChoice& choice, char32_t c);
    GlyphRef checkedWithFontconfig(FontChoice& choice, char32_t c);

    FaceCache& faces_;
    FontMemo memo_;
    bool fontconfigStarted_ = false;
    Status fontconfigFailure_;
    FcConfigHandle config_;
    std::vector<std::unique_ptr<FontChoice>> choices_;  // front: most recently used
    std::uint64_t serials_ = 0;
};

}  // namespace scn
