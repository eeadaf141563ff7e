// An animation's frames written as an APNG file: in memory, or saved as savePng saves a picture.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/output_folder.h"
#include "core/status.h"

#include "animation_frames_p.h"

namespace scn::pngout {

// Preconditions: at least one frame. `workers` as encodePng's.
Result<std::vector<unsigned char>> encodeAnimation(const AnimationFrames& frames, std::size_t workers);
Status saveAnimation(const AnimationFrames& frames, const OutputFolder& folder, const std::string& name);

}  // namespace scn::pngout
