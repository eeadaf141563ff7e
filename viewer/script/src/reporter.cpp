// What a replay tells its user: the messages, and the lines skipped for want of a canvas.
#include "reporter_p.h"

#include <ostream>
#include <string>

namespace scn {

void Reporter::error(std::int64_t line, std::string_view message) {
    out_ << "scnplay: " << name_ << ':' << line << ": " << message << '\n';
    clean_ = false;
}

void Reporter::warning(std::int64_t line, std::string_view message) {
    out_ << "scnplay: " << name_ << ':' << line << ": warning: " << message << '\n';
}

void Reporter::fileWarning(std::string_view message) {
    out_ << "scnplay: " << name_ << ": warning: " << message << '\n';
}

void Reporter::fileError(std::string_view message) {
    out_ << "scnplay: " << name_ << ": " << message << '\n';
    clean_ = false;
}

void Reporter::lineWithoutCanvas(std::int64_t line) {
    if (blamed_ != 0) {
        ++skipped_;
        clean_ = false;
        return;
    }
    error(line, "no canvas yet: initgraph must come first");
    blamed_ = line;
    blamedIsInitGraph_ = false;
}

void Reporter::initGraphComes() {
    if (skipped_ > 0) {
        const bool one = skipped_ == 1;
        const std::string lines = one ? " line " : " lines ";
        const std::string skipped = one ? " was skipped: it needs a canvas" : " were skipped: each needs a canvas";
        if (blamedIsInitGraph_) {
            error(blamed_, std::to_string(skipped_) + lines + "after this failed initgraph" + skipped);
        } else {
            error(blamed_, std::to_string(skipped_) + " more" + lines + "before the first initgraph" + skipped);
        }
    }
    blamed_ = 0;
    skipped_ = 0;
}

void Reporter::initGraphLeftNoCanvas(std::int64_t line) {
    blamed_ = line;
    blamedIsInitGraph_ = true;
    skipped_ = 0;
}

}  // namespace scn
