// What the renderer reads out of fontconfig's answers for the memo (private to text).
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

#include "fontmemo/font_memo.h"

namespace scn {

// A fontconfig charset, copied.
std::shared_ptr<const Coverage> coverageOf(const FcCharSet* charset);

// The world `config` was loaded in, as it is now.
FontWorld fontWorldOf(FcConfig* config);

}  // namespace scn
