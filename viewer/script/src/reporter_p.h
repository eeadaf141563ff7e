// What a replay tells its user: its messages, as many as the cap allows, lines skipped for want of a canvas, counted,
// and the summary that ends a run with something to say (private to script).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "script/replay.h"

namespace scn {

// Writes each message as "scnplay: NAME:LINE: message" (a warning with
// "warning: " before the message) and remembers whether any error was given.
//
// Messages are capped, as a compiler caps its errors: past `maxMessages`
// error messages for the file the rest are counted, not printed, and
// warnings the same, counted on their own; 0 prints them all. A read error,
// which ends the replay, is always printed. summarize() then says, in one
// line, how many bad lines and warnings there were and how many were shown.
//
// Lines that need a canvas while there is none are not reported one by one:
// each is counted against the line to blame, the failed initgraph that left
// no canvas, or, before any initgraph, the first such line (which is itself
// reported). The count is reported on the blamed line's number when the next
// initgraph comes or the file ends; each of those lines is a bad line of
// the summary.
class Reporter {
public:
    Reporter(std::string_view name, std::ostream& out, std::int64_t maxMessages)
        : name_(name), out_(out), maxMessages_(maxMessages) {}

    void error(std::int64_t line, std::string_view message) { badLines(line, message, 1); }
    void warning(std::int64_t line, std::string_view message);
    // A warning about the whole file: "scnplay: NAME: warning: message".
    void fileWarning(std::string_view message);
    // An error of the whole file, at no line: "scnplay: NAME: message";
    // printed past the cap, as it comes only once, at the end.
    void fileError(std::string_view message);
    // The error that ended the replay, printed past the cap.
    void readError(std::int64_t line, std::string_view message);

    // A good line that needs a canvas, and there is none.
    void lineWithoutCanvas(std::int64_t line);
    // An initgraph line comes: the lines skipped so far are reported.
    void initGraphComes();
    // That initgraph left no canvas: the lines after it are counted against it.
    void initGraphLeftNoCanvas(std::int64_t line);
    // The end of the file: the lines skipped since the last initgraph are reported.
    void finish() { initGraphComes(); }

    // "scnplay: NAME: 50000 bad lines (100 shown), 3 warnings", or nothing
    // when there was nothing to say: the last line of a replay's messages.
    void summarize() const;

    bool clean() const { return clean_; }
    ReplayCounts counts() const { return {badLines_, fileErrors_, warnings_}; }
    // The file's name, as messages give it.
    std::string_view name() const { return name_; }

private:
    // One message standing for `count` bad lines.
    void badLines(std::int64_t line, std::string_view message, std::int64_t count);
    bool mayShow(std::int64_t shown) const { return maxMessages_ == 0 || shown < maxMessages_; }
    void print(std::int64_t line, std::string_view message);

    std::string_view name_;
    std::ostream& out_;
    std::int64_t maxMessages_;
    bool clean_ = true;
    std::int64_t blamed_ = 0;  // the line skipped lines are counted against; 0: none
    bool blamedIsInitGraph_ = false;
    std::int64_t skipped_ = 0;

    std::int64_t badLines_ = 0;
    std::int64_t fileErrors_ = 0;
    std::int64_t shownBadLines_ = 0;  // the bad lines whose message was printed
    std::int64_t shownErrors_ = 0;    // error messages printed, against the cap
    std::int64_t warnings_ = 0;
    std::int64_t shownWarnings_ = 0;
};

}  // namespace scn
