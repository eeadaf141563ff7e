// The replay of one command file a line at a time (script/session.h), and replay() of a whole file over it.
#include "script/session.h"

#include <system_error>
#include <utility>

#include "script/line_reader.h"

#include "replayer_p.h"

namespace scn {

// The options outlive the replayer, which keeps a reference to them; so does the name.
struct Session::State {
    State(std::string fileName, std::ostream& diag, ReplayOptions replayOptions)
        : name(std::move(fileName)), options(std::move(replayOptions)), replayer(name, diag, options) {}
    std::string name;
    ReplayOptions options;
    replaying::Replayer replayer;
};

Session::Session(std::string name, std::ostream& diag, ReplayOptions options)
    : state_(std::make_unique<State>(std::move(name), diag, std::move(options))) {}

Session::~Session() = default;

void Session::feed(std::string_view line) { state_->replayer.replayLine(++lines_, line); }

bool Session::feedFrom(LineReader& lines) {
    const std::string_view bytes = lines.unsplit();
    const char* const lineFeed = state_->replayer.replayInChunk(lines_ + 1, bytes.data(), bytes.data() + bytes.size());
    if (lineFeed == nullptr) return false;
    ++lines_;
    lines.takeLine(static_cast<std::size_t>(lineFeed - bytes.data()) + 1);
    return true;
}

void Session::skipTooLong() {
    state_->replayer.report(++lines_, "line is longer than " + std::to_string(kMaxLineBytes) + " bytes; skipped");
}

void Session::readFailed(std::int64_t line, int error) {
    state_->replayer.finish(false);
    state_->replayer.report(line, "cannot read: " + std::generic_category().message(error));
}

void Session::finish() { state_->replayer.finish(true); }

void Session::flushText() { state_->replayer.drawQueuedText(); }

const Canvas* Session::canvas() const { return state_->replayer.canvas(); }

std::int64_t Session::textWidth(std::string_view text) { return state_->replayer.textWidth(text); }

int Session::textHeight() { return state_->replayer.textHeight(); }

std::int64_t Session::frames() const { return state_->replayer.frames(); }

bool Session::clean() const { return state_->replayer.clean(); }

ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag, const ReplayOptions& options) {
    Session session(std::string(name), diag, options);
    for (;;) {
        if (session.feedFrom(lines)) continue;
        std::string_view line;
        switch (lines.next(line)) {
        case LineReader::Result::Line: session.feed(line); break;
        case LineReader::Result::TooLong: session.skipTooLong(); break;
        case LineReader::Result::ReadError:
            session.readFailed(lines.lineNumber(), lines.readError());
            return ReplayStatus::ReadFailed;
        case LineReader::Result::End:
            session.finish();
            return session.clean() ? ReplayStatus::Clean : ReplayStatus::BadLines;
        }
    }
}

}  // namespace scn
