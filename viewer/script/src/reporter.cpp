// What a replay tells its user: the messages within their cap, the lines skipped for want of a canvas, the summary.
#include "reporter_p.h"

#include <ostream>
#include <string>

namespace scn {
namespace {

// "1 bad line", "3 bad lines", with "(2 shown)" when some were not.
std::string tally(std::int64_t count, std::int64_t shown, const char* one, const char* many) {
    std::string text = std::to_string(count) + (count == 1 ? one : many);
    if (shown < count) text += " (" + std::to_string(shown) + " shown)";
    return text;
}

}  // namespace

void Reporter::print(std::int64_t line, std::string_view message) {
    out_ << "scnplay: " << name_ << ':' << line << ": " << message << '\n';
}

void Reporter::badLines(std::int64_t line, std::string_view message, std::int64_t count) {
    clean_ = false;
    badLines_ += count;
    if (!mayShow(shownErrors_)) return;
    ++shownErrors_;
    shownBadLines_ += count;
    print(line, message);
}

void Reporter::readError(std::int64_t line, std::string_view message) {
    clean_ = false;
    ++badLines_;
    ++shownBadLines_;
    print(line, message);
}

void Reporter::warning(std::int64_t line, std::string_view message) {
    ++warnings_;
    if (!mayShow(shownWarnings_)) return;
    ++shownWarnings_;
    out_ << "scnplay: " << name_ << ':' << line << ": warning: " << message << '\n';
}

void Reporter::fileWarning(std::string_view message) {
    ++warnings_;
    if (!mayShow(shownWarnings_)) return;
    ++shownWarnings_;
    out_ << "scnplay: " << name_ << ": warning: " << message << '\n';
}

void Reporter::fileError(std::string_view message) {
    out_ << "scnplay: " << name_ << ": " << message << '\n';
    clean_ = false;
    ++fileErrors_;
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
            badLines(blamed_, std::to_string(skipped_) + lines + "after this failed initgraph" + skipped, skipped_);
        } else {
            badLines(blamed_, std::to_string(skipped_) + " more" + lines + "before the first initgraph" + skipped,
                     skipped_);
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

// With no bad line, "no bad lines" still comes first, so that the line
// always reads the same way round; no warnings, no warning part.
void Reporter::summarize() const {
    if (badLines_ == 0 && warnings_ == 0) return;
    out_ << "scnplay: " << name_ << ": "
         << (badLines_ == 0 ? std::string("no bad lines")
                            : tally(badLines_, shownBadLines_, " bad line", " bad lines"));
    if (warnings_ > 0) out_ << ", " << tally(warnings_, shownWarnings_, " warning", " warnings");
    out_ << '\n';
}

}  // namespace scn
