// The fontconfig pattern for a font query (private to the text renderer).
#pragma once

#include <fontconfig/fontconfig.h>

#include "text/text.h"

namespace scn {

// A new pattern holding the query's family (as a plain string) and, for
// Chinese, language zh-cn; nothing else. The caller destroys it. Null only
// when fontconfig cannot allocate.
FcPattern* buildFontPattern(const FontQuery& query);

}  // namespace scn
