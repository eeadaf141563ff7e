// One command file replayed a line at a time, its canvas and font read between lines; replay() is built on it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "script/replay.h"

namespace scn {

class Canvas;
class LineReader;

// The replay of one command file, fed its lines one at a time: by replay()
// from a LineReader, and by a program that draws as it records (the
// classic layer), which reads back the canvas and measures text between
// lines. The lines are replayed exactly as replay() replays a file, and
// reported the same way, on `diag` as "scnplay: NAME:LINE: message".
class Session {
public:
    Session(std::string name, std::ostream& diag, ReplayOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Replays the next line, its line end (LF, or CR LF) taken off; the
    // first may start with the UTF-8 byte-order mark. Lines are numbered
    // from 1 in the order they come.
    void feed(std::string_view line);
    // Feeds every line of `lines` and finishes, as replay() does (replay.h).
    ReplayStatus feedAll(LineReader& lines);
    // The next line was longer than kMaxLineBytes: it is reported and skipped.
    void skipTooLong();
    // Line `line` could not be read (errno `error`): what is left to say is
    // said, then that, then the summary line; nothing is fed after it.
    void readFailed(std::int64_t line, int error);
    // The file has ended: the lines skipped for want of a canvas are
    // reported, a file that saved nothing is warned about, and the summary
    // line ends the messages (replay.h). Nothing is fed after it.
    void finish();

    // Draws the text lines still queued (outtextxy and outtext lines are drawn a queue
    // at a time), so that canvas() shows everything fed so far.
    void flushText();
    // The canvas as the lines fed so far left it, text queued aside; null
    // while there is none (before a good initgraph).
    const Canvas* canvas() const;
    // The width of the box `text` would be drawn in with the font as set
    // now, in pixels: the advance, kerning included. The text is bytes, as
    // an outtextxy line holds them (GBK, or UTF-8 in a file that started
    // with the byte-order mark).
    std::int64_t textWidth(std::string_view text);
    // The height of a line of text in the font as set now, in pixels.
    int textHeight();
    // The frames the delay lines took of the canvas so far (a delay that
    // changed nothing lengthens the frame before and is not one of its
    // own), saved or not: 0 before a good initgraph, and again after one.
    std::int64_t frames() const;

    // False once an error was reported.
    bool clean() const;
    // What was found so far, printed or past the cap.
    ReplayCounts counts() const;
    // How many lines were fed or skipped.
    std::int64_t lines() const { return lines_; }

private:
    // The loop of feedAll, one instantiation for a plain replay and one for
    // a watched one (ReplayOptions::watcher), so that the plain one pays
    // nothing for the watcher.
    template <bool Watched>
    ReplayStatus feedEach(LineReader& lines);
    // Replays the next line of `lines` straight from the bytes it has read
    // (LineReader::unsplit()) when the parser's quick pass takes it whole
    // there, and says whether it did; any other line is left to
    // lines.next(). The same as feeding that line, less the search for its
    // end: the plain feedEach tries it before each next().
    bool feedFrom(LineReader& lines);

    struct State;
    std::unique_ptr<State> state_;
    std::int64_t lines_ = 0;
};

}  // namespace scn
