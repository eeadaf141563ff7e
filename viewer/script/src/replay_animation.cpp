// Replaying delay and saveanim: the canvas taken as a frame, the frames saved as an animated PNG, at a line or at the
// end.
#include <string>

#include "png/animation.h"

#include "replayer_p.h"

namespace scn::replaying {
namespace {

constexpr std::string_view kAnimatedPng = "an animated PNG";

}  // namespace

Status Replayer::delay(int ms) {
    if (!animation_) animation_.emplace();
    if (Status taken = animation_->addFrame(*canvas_, ms); !taken.ok()) return taken;
    framesUnsaved_ = true;
    return {};
}

Status Replayer::saveAnimation(std::string_view name) {
    sawSaveAnim_ = true;
    if (!animation_ || animation_->empty()) {
        return Status::failure(
            "no frame to save yet: saveanim writes the frames that delay lines take; draw a "
            "frame, then 'delay MS', before it");
    }
    const Status saved = saveFile(name, {".png", ".apng"}, kAnimatedPng, [this](const std::string& path) {
        return options_.saveAnimation ? options_.saveAnimation(*animation_, path)
                                      : animation_->save(outputFolder(), path);
    });
    if (saved.ok()) framesUnsaved_ = false;
    return saved;
}

// scnplay --animation NAME: what saveanim NAME would do after the last line.
void Replayer::saveAnimationAtEnd() {
    const std::string& path = options_.animation;
    // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + string.
    std::string shown(1, '\'');
    shown += printable(path, 200);
    shown += '\'';
    if (!animation_ || animation_->empty()) {
        reporter_.fileError("cannot save the animation " + shown +
                            ": no frame to save: no delay line took one (of the last canvas)");
        return;
    }
    const Status saved =
        options_.saveAnimation ? options_.saveAnimation(*animation_, path) : animation_->save(outputFolder(), path);
    if (saved.ok()) return;
    // Escaped as saveimg's reason is: it may quote a link's target or a folder.
    const std::string& reason = saved.message();
    reporter_.fileError("cannot save the animation " + shown + ": " + printable(reason, reason.size()));
}

// A new canvas starts a new animation: frames of the old one that no
// saveanim wrote are said to be lost, on the initgraph's line.
void Replayer::dropAnimation() {
    if (!animation_) return;
    if (framesUnsaved_) {
        const std::int64_t frames = animation_->frameCount();
        reporter_.warning(lineNumber_, "the animation's " + std::to_string(frames) +
                                           (frames == 1 ? " frame is" : " frames are") +
                                           " dropped unsaved: a new canvas starts a new animation; put saveanim "
                                           "before this initgraph to keep them");
    }
    animation_.reset();
    framesUnsaved_ = false;
}

// At the end of a file that saves something, but not the frames its delay lines took.
void Replayer::warnAboutUnsavedFrames() {
    if (!animation_ || animation_->empty() || sawSaveAnim_) return;
    reporter_.fileWarning(sawSaveImg_ ? "the frames of the delay lines were not saved: the file has no saveanim line; "
                                        "add one, or run scnplay --animation NAME"
                                      : "nothing was saved: the file has delay lines but no saveanim line; add one, or "
                                        "run scnplay --animation NAME");
}

}  // namespace scn::replaying
