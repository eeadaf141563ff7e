// The fonts a query resolves to: recent choices, the memo, fontconfig; and each character's font.
#include "font_set_p.h"

#include <algorithm>
#include <utility>

#include "core/files.h"

namespace scn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Fontconfig opens its configuration and the fonts with descriptors of its
// own and says nothing to its caller when it cannot: a process out of file
// descriptors seems to have no fonts at all, unless it is said so.
std::string descriptorShortageSaid() {
    const int error = descriptorShortage();
    return error != 0 ? ": " + errnoFailure(error).message() : std::string();
}

Status noUsableFont(const FontQuery& query, std::size_t listed) {
    const std::string shortage = descriptorShortageSaid();
    if (listed == 0) {
        if (!shortage.empty()) {
            return Status::failure("no fonts found for \"" + query.family + "\": fontconfig could not open its files" +
                                   shortage);
        }
        return Status::failure("no fonts found for \"" + query.family + "\": fontconfig lists none");
    }
    return Status::failure("no usable font for \"" + query.family + "\": none of " + std::to_string(listed) +
                           " font files opened" + shortage);
}

}  // namespace

Status FontSet::startFontconfig() {
    if (fontconfigStarted_) return fontconfigFailure_;
    fontconfigStarted_ = true;
    config_.reset(FcInitLoadConfigAndFonts());
    if (config_ == nullptr) fontconfigFailure_ = Status::failure("fontconfig could not load its configuration");
    return fontconfigFailure_;
}

// The choice for a sorted list of candidates, or null when none of them opens.
std::unique_ptr<FontChoice> FontSet::choiceOf(const FontQuery& query, std::vector<FontCandidate> candidates) {
    auto choice = std::make_unique<FontChoice>();
    choice->query = query;
    choice->serial = ++serials_;
    choice->candidates = std::move(candidates);
    for (const FontCandidate& c : choice->candidates) {
        const std::int64_t number = faces_.open(c.file, c.index);
        if (number >= 0) {
            choice->primary = static_cast<std::uint32_t>(number);
            return choice;
        }
    }
    return nullptr;
}

Result<std::unique_ptr<FontChoice>> FontSet::askFontconfig(const FontQuery& query) {
    if (Status s = startFontconfig(); !s.ok()) return s;
    Result<std::vector<FontCandidate>> candidates = sortedCandidates(config_.get(), query);
    if (!candidates.ok()) return std::move(candidates).status();
    const std::size_t listed = candidates->size();
    if (listed > 0) memo_.remember(query, *candidates, fontWorldOf(config_.get()));
    std::unique_ptr<FontChoice> choice = choiceOf(query, std::move(candidates).value());
    if (choice == nullptr) return noUsableFont(query, listed);
    return choice;
}

Result<FontChoice*> FontSet::choose(const FontQuery& query) {
    const auto recent = std::find_if(choices_.begin(), choices_.end(),
                                     [&](const std::unique_ptr<FontChoice>& c) { return c->query == query; });
    if (recent != choices_.end()) {
        std::rotate(choices_.begin(), recent, recent + 1);
        return choices_.front().get();
    }
    // The memo's answer, unless none of its fonts opens any more: then
    // fontconfig is asked, as it is for a query the memo does not know.
    std::unique_ptr<FontChoice> choice;
    if (const std::vector<FontCandidate>* known = memo_.find(query)) choice = choiceOf(query, *known);
    if (choice != nullptr) choice->fromMemo = true;
    if (choice == nullptr) {
        Result<std::unique_ptr<FontChoice>> asked = askFontconfig(query);
        if (!asked.ok()) return std::move(asked).status();
        choice = std::move(asked).value();
    }
    if (choices_.size() >= kMaxChoices) choices_.pop_back();
    choices_.insert(choices_.begin(), std::move(choice));
    return choices_.front().get();
}

GlyphRef FontSet::fallbackFor(FontChoice& choice, char32_t c) {
    for (const FontCandidate& candidate : choice.candidates) {
        if (candidate.coverage == nullptr || !candidate.coverage->has(c)) continue;
        const std::int64_t number = faces_.open(candidate.file, candidate.index);
        if (number < 0) continue;
        const auto face = static_cast<std::uint32_t>(number);
        if (const std::uint32_t g = faces_.glyphIndex(face, c); g != 0) return GlyphRef{face, g};
        if (choice.fromMemo) return checkedWithFontconfig(choice, c);  // the coverage claims what the face lacks
    }
    if (choice.fromMemo) return checkedWithFontconfig(choice, c);
    return GlyphRef{choice.primary, 0};
}

// The choice is replaced in place, so that a caller's reference to it stays
// good; if fontconfig cannot answer, the memo's answer stands, checked.
GlyphRef FontSet::checkedWithFontconfig(FontChoice& choice, char32_t c) {
    choice.fromMemo = false;
    if (Result<std::unique_ptr<FontChoice>> fresh = askFontconfig(choice.query); fresh.ok())
        choice = std::move(**fresh);
    return lookUp(choice, c);
}

GlyphRef FontSet::lookUp(FontChoice& choice, char32_t c) {
    const GlyphRef ref{choice.primary, faces_.glyphIndex(choice.primary, c)};
    return ref.glyph != 0 ? ref : fallbackFor(choice, c);
}

GlyphRef FontSet::glyphFor(FontChoice& choice, char32_t c) {
    if (c == kReplacement) return GlyphRef{choice.primary, 0};
    if (const auto it = choice.lookups.find(c); it != choice.lookups.end()) return it->second;
    const GlyphRef ref = lookUp(choice, c);
    if (choice.lookups.size() >= kMaxLookups) choice.lookups.clear();
    choice.lookups.emplace(c, ref);
    return ref;
}

}  // namespace scn
