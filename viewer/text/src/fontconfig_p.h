// What the renderer asks fontconfig and reads out of its answers, with owning handles (private to text).
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

#include "core/status.h"
#include "fontmemo/font_memo.h"

#include "handles_p.h"

namespace scn {

// FcFini is never called: it tears down process-wide state that another
// renderer may still use. Each renderer destroys only its own configuration.
using FcConfigHandle = Handle<FcConfig, &FcConfigDestroy>;
using FcPatternHandle = Handle<FcPattern, &FcPatternDestroy>;
using FcFontSetHandle = Handle<FcFontSet, &FcFontSetDestroy>;
using FcLangSetHandle = Handle<FcLangSet, &FcLangSetDestroy>;
using FcStrSetHandle = Handle<FcStrSet, &FcStrSetDestroy>;
using FcStrListHandle = Handle<FcStrList, &FcStrListDone>;

// A new pattern holding the query's family (as a plain string) and, for
// Chinese, language zh-cn; nothing else. Null only when fontconfig cannot
// allocate.
FcPatternHandle buildFontPattern(const FontQuery& query);

// The fonts `config` offers for the query, best first, each with its
// coverage; fonts that add no characters to the ones before them are left
// out. Fails only when fontconfig cannot build the query.
Result<std::vector<FontCandidate>> sortedCandidates(FcConfig* config, const FontQuery& query);

// A fontconfig charset, copied.
std::shared_ptr<const Coverage> coverageOf(const FcCharSet* charset);

// The world `config` was loaded in, as it is now.
FontWorld fontWorldOf(FcConfig* config);

}  // namespace scn
