// One pixel blamed: at each save, the line that last changed it, with the source line its `# at` comment gives.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "compare/compare.h"
#include "core/files.h"
#include "script/line_reader.h"
#include "script/replay.h"

#include "picture_p.h"
#include "source_lines_p.h"

namespace scn {
namespace comparing {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Blamed {
    std::int64_t number = 0;
    std::string text;
    std::optional<std::string> source;
};

// Keeps the pixel's colour and the line that gave it: a line changes it
// when the pixel's colour after it differs from before, so the watch costs
// one read of the canvas a command, whatever it painted.
class PixelBlame final : public PaintWatcher {
public:
    PixelBlame(const BlameOptions& o, std::ostream& out) : o_(o), out_(out) {}

    void lineRead(std::int64_t number, std::string_view line) override {
        if (number == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        std::optional<std::string> source;
        if (!sources_.read(line, source)) return;
        current_.number = number;
        current_.text.assign(line);
        current_.source = std::move(source);
    }
    void canvasMade(std::int64_t, const Canvas& canvas) override {
        owner_ = current_;
        width_ = canvas.width();
        height_ = canvas.height();
        colour_ = canvas.contains(o_.x, o_.y) ? canvas.get(o_.x, o_.y) : 0;
    }
    void painted(std::int64_t, const Canvas& canvas, const PaintReach&) override {
        if (!canvas.contains(o_.x, o_.y) || canvas.get(o_.x, o_.y) == colour_) return;
        owner_ = current_;
        colour_ = canvas.get(o_.x, o_.y);
    }
    void saved(std::int64_t number, const Canvas& canvas, std::string_view name) override {
        ++saves_;
        out_ << o_.file << ':' << number << ": saveimg " << printable(name, kShownBytes) << ": ";
        say(canvas.contains(o_.x, o_.y));
    }

    // The end of a file that saves nothing: the pixel as the replay left it.
    void finish() {
        if (saves_ > 0) return;
        out_ << o_.file << ": at the end: ";
        if (owner_.number == 0) out_ << "no canvas\n";
        else say(o_.x >= 0 && o_.y >= 0 && o_.x < width_ && o_.y < height_);
    }

private:
    void say(bool onCanvas) {
        out_ << '(' << o_.x << ", " << o_.y << ')';
        if (!onCanvas) {
            out_ << " is off the " << width_ << " x " << height_ << " canvas\n";
            return;
        }
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned>(colour_));
        out_ << ' ' << colour << " from " << o_.file << ':' << owner_.number << ": "
             << printable(owner_.text, kShownBytes);
        if (owner_.source) out_ << " (at " << *owner_.source << ')';
        out_ << '\n';
    }

    const BlameOptions& o_;
    std::ostream& out_;
    SourceTracker sources_;
    Blamed current_;
    Blamed owner_;
    Color colour_ = 0;  // the pixel's, as the last line left it
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t saves_ = 0;
};

}  // namespace
}  // namespace comparing

int blamePixel(const BlameOptions& options, std::ostream& out, std::ostream& err) {
    using namespace comparing;
    FileHandle in(std::fopen(options.file.c_str(), "rb"));
    if (!in) {
        err << "scnplay: " << options.file << ": " << std::strerror(errno) << '\n';
        return 2;
    }
    PixelBlame blame(options, out);
    ReplayOptions replayOptions;
    replayOptions.save = [](const Canvas&, const std::string&) { return Status{}; };
    replayOptions.saveAnimation = [](const Animation&, const std::string&) { return Status{}; };
    replayOptions.maxMessages = options.maxMessages;
    replayOptions.watcher = &blame;
    replayOptions.fontMemo = options.fontMemo;
    LineReader lines(in.get());
    const ReplayStatus status = replay(lines, options.file, err, replayOptions);
    blame.finish();
    return status == ReplayStatus::Clean ? 0 : status == ReplayStatus::BadLines ? 1 : 2;
}

}  // namespace scn
