// What a replay tells its user: its messages, and lines skipped for want of a canvas, counted (private to script).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace scn {

// Writes each message as "scnplay: NAME:LINE: message" (a warning with
// "warning: " before the message) and remembers whether any error was given.
//
// Lines that need a canvas while there is none are not reported one by one:
// each is counted against the line to blame, the failed initgraph that left
// no canvas, or, before any initgraph, the first such line (which is itself
// reported). The count is reported on the blamed line's number when the next
// initgraph comes or the file ends.
class Reporter {
public:
    Reporter(std::string_view name, std::ostream& out) : name_(name), out_(out) {}

    void error(std::int64_t line, std::string_view message);
    void warning(std::int64_t line, std::string_view message);
    // A warning about the whole file: "scnplay: NAME: warning: message".
    void fileWarning(std::string_view message);
    // An error of the whole file, at no line: "scnplay: NAME: message".
    void fileError(std::string_view message);

    // A good line that needs a canvas, and there is none.
    void lineWithoutCanvas(std::int64_t line);
    // An initgraph line comes: the lines skipped so far are reported.
    void initGraphComes();
    // That initgraph left no canvas: the lines after it are counted against it.
    void initGraphLeftNoCanvas(std::int64_t line);
    // The end of the file: the lines skipped since the last initgraph are reported.
    void finish() { initGraphComes(); }

    bool clean() const { return clean_; }

private:
    std::string_view name_;
    std::ostream& out_;
    bool clean_ = true;
    std::int64_t blamed_ = 0;  // the line skipped lines are counted against; 0: none
    bool blamedIsInitGraph_ = false;
    std::int64_t skipped_ = 0;
};

}  // namespace scn
