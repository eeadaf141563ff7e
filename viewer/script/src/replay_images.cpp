// Replaying getimage and putimage: numbered copies of canvas rectangles, put back combined with the canvas.
#include <string>

#include "raster/image.h"

#include "replayer_p.h"

namespace scn::replaying {

Status Replayer::getImage(const Command& c) {
    const auto& n = c.numbers;
    return images_.take(n[0], *canvas_, n[1], n[2], n[3], n[4]);
}

Status Replayer::putImage(const Command& c) {
    const auto& n = c.numbers;
    const CanvasImage* image = images_.find(n[2]);
    if (image == nullptr) {
        const std::string id = std::to_string(n[2]);
        return Status::failure("image " + id + " was never taken: 'getimage " + id +
                               " left top right bottom' must come first (initgraph drops every image)");
    }
    scn::putImage(*canvas_, n[0], n[1], *image, static_cast<ImageOp>(n[3]));
    return {};
}

}  // namespace scn::replaying
