// Fontconfig's answers as the memo keeps them: sorted candidates, their coverage, the world they came from.
#include "fontconfig_p.h"

#include <algorithm>
#include <optional>
#include <string>

namespace scn {
namespace {

static_assert(Coverage::kPageWords == FC_CHARSET_MAP_SIZE, "a coverage page is a fontconfig charset page");

// Nothing for a font fontconfig names no file for.
std::optional<FontCandidate> candidateOf(const FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
    FontCandidate c;
    c.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &c.index);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch) c.coverage = coverageOf(charset);
    return c;
}

// The paths in a list fontconfig made for the caller, who frees it.
void appendPaths(FcStrListHandle list, std::vector<std::string>& paths) {
    if (list == nullptr) return;
    for (FcChar8* s = FcStrListNext(list.get()); s != nullptr; s = FcStrListNext(list.get())) {
        paths.emplace_back(reinterpret_cast<const char*>(s));
    }
}

}  // namespace

Result<std::vector<FontCandidate>> sortedCandidates(FcConfig* config, const FontQuery& query) {
    const FcPatternHandle pattern = buildFontPattern(query);
    if (pattern == nullptr) return Status::failure("fontconfig could not build a font query");
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcFontSetHandle set(FcFontSort(config, pattern.get(), FcTrue, nullptr, &result));
    std::vector<FontCandidate> out;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        if (std::optional<FontCandidate> c = candidateOf(set->fonts[i])) out.push_back(std::move(*c));
    }
    return out;
}

std::shared_ptr<const Coverage> coverageOf(const FcCharSet* charset) {
    auto coverage = std::make_shared<Coverage>();
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    // Fontconfig's page iterator takes a non-const set but only reads it.
    auto* set = const_cast<FcCharSet*>(charset);
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next)) {
        Coverage::Page page{};
        std::copy_n(map, page.size(), page.begin());
        // Fontconfig gives its pages in order; one past Unicode (which no
        // font's character map reaches) could not be stored, and is left out.
        coverage->addPage(base, page);
    }
    return coverage;
}

FontWorld fontWorldOf(FcConfig* config) {
    std::vector<std::string> paths;
    appendPaths(FcStrListHandle(FcConfigGetConfigFiles(config)), paths);
    appendPaths(FcStrListHandle(FcConfigGetConfigDirs(config)), paths);
    appendPaths(FcStrListHandle(FcConfigGetFontDirs(config)), paths);
    return fontWorldWith(paths);
}

}  // namespace scn
