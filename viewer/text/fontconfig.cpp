// Fontconfig's answers as the memo keeps them: coverage and the world they came from.
#include "text/fontconfig_p.h"

#include <algorithm>
#include <string>
#include <vector>

namespace scn {
namespace {

static_assert(Coverage::kPageWords == FC_CHARSET_MAP_SIZE, "a coverage page is a fontconfig charset page");

// The paths in a list fontconfig hands over, which the caller then owns.
void appendPaths(FcStrList* list, std::vector<std::string>& paths) {
    if (list == nullptr) return;
    for (FcChar8* s = FcStrListNext(list); s != nullptr; s = FcStrListNext(list)) {
        paths.emplace_back(reinterpret_cast<const char*>(s));
    }
    FcStrListDone(list);
}

}  // namespace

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
    appendPaths(FcConfigGetConfigFiles(config), paths);
    appendPaths(FcConfigGetConfigDirs(config), paths);
    appendPaths(FcConfigGetFontDirs(config), paths);
    return fontWorldWith(paths);
}

}  // namespace scn
