// Replaying the commands that make a canvas or clear it: initgraph, which resets the state, and cleardevice.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "replayer_p.h"

namespace scn::replaying {
namespace {

// The smallest whole number at least sqrt(v), for v >= 0.
std::int64_t ceilSqrt(std::int64_t v) {
    auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r < v) ++r;
    while (r > 0 && (r - 1) * (r - 1) >= v) --r;
    return r;
}

}  // namespace

void Replayer::clearDevice(Canvas& canvas) {
    if (!uniform_) canvas.paintAll(background_);
    uniform_ = true;
    updateAttention();
    position_ = {};
}

Status Replayer::initGraph(std::int32_t width, std::int32_t height) {
    // Checked before anything is allocated; a rejected size changes nothing.
    const int maxSide = std::min(options_.maxSide.value_or(kMaxSide), kMaxSide);
    const std::int64_t maxPixels = std::min(options_.maxPixels.value_or(kMaxPixels), kMaxPixels);
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || std::int64_t{width} * height > maxPixels) {
        return Status::failure("canvas " + std::to_string(width) + " x " + std::to_string(height) +
                               " is out of range: each side must be 1.." + std::to_string(maxSide) + ", at most " +
                               std::to_string(maxPixels) + " pixels in all");
    }
    dropAnimation();  // its frames are of the old canvas
    canvas_.reset();  // the old canvas goes first, so two never coexist
    canvas_.emplace(width, height, kBlack);
    uniform_ = true;
    ++canvasesMade_;
    background_ = kBlack;
    color_ = kWhite;
    fillColor_ = kWhite;
    lineWidth_ = 1;
    dash_ = kSolidDash;
    position_ = {};
    justify_ = {};
    textAngle_ = 0;
    fillPattern_ = kSolidPattern;
    userPattern_ = kSolidRows;
    writeMode_ = WriteMode::Copy;
    updateAttention();
    images_.reset(std::int64_t{width} * height);
    // Pens are capped at the diagonal to bound their cost. Candidly, that is
    // not free: a wider pen on a curve lying far off the canvas could reach
    // pixels that the capped one does not.
    maxLineWidth_ = static_cast<int>(ceilSqrt(std::int64_t{width} * width + std::int64_t{height} * height));
    if (text_) {
        text_->setFont(kDefaultFontHeight, 0, {});
        text_->setAngle(0);
    }
    return {};
}

}  // namespace scn::replaying
