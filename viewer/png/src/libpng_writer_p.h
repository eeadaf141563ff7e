// The PNG file of a prepared canvas, written through libpng: in memory after trying each way, or streamed.
#pragma once

#include <vector>

#include "core/status.h"

#include "byte_sink_p.h"
#include "image_rows_p.h"

namespace scn::pngout {

// Encodes the image once per trial (unfiltered rows, then, unless the image
// streams(), rows through the adaptive filter) into memory and leaves the
// smallest result. A trial stops as soon as it is no smaller than the best
// so far. Fails with why no trial could finish.
Result<std::vector<unsigned char>> encodeSmallest(const PreparedImage& image);

// Encodes the image once, unfiltered, into `sink` as its segments are done:
// for images that streams(), so that no more than a bounded amount is held.
Status encodeStreaming(const PreparedImage& image, ByteSink& sink);

}  // namespace scn::pngout
