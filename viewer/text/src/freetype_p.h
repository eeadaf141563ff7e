// FreeType for the renderer: its headers, owning handles and error text (private to text).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <string>

#include "handles_p.h"

namespace scn {

using FtLibraryHandle = Handle<FT_LibraryRec_, &FT_Done_FreeType>;
// Done with the face also frees every size made for it.
using FtFaceHandle = Handle<FT_FaceRec_, &FT_Done_Face>;
using FtSizeHandle = Handle<FT_SizeRec_, &FT_Done_Size>;

// What FreeType says an error is, else its number.
inline std::string freetypeError(FT_Error error) {
    const char* text = FT_Error_String(error);
    if (text != nullptr) return text;
    return "FreeType error " + std::to_string(error);
}

}  // namespace scn
