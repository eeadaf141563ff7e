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

void Session::feed(std::string_view line) {
    if (state_->options.watcher) state_->replayer.replayLine<true>(++lines_, line);
    else state_->replayer.replayLine<false>(++lines_, line);
}

// Inline in the plain feedEach, its one caller.
inline bool Session::feedFrom(LineReader& lines) {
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
    state_->replayer.finishAfterReadError(line, "cannot read: " + std::generic_category().message(error));
}

void Session::finish() { state_->replayer.finish(); }

void Session::flushText() { state_->replayer.drawQueuedText(); }

const Canvas* Session::canvas() const { return state_->replayer.canvas(); }

std::int64_t Session::textWidth(std::string_view text) { return state_->replayer.textWidth(text); }

int Session::textHeight() { return state_->replayer.textHeight(); }

std::int64_t Session::frames() const { return state_->replayer.frames(); }

bool Session::clean() const { return state_->replayer.clean(); }

ReplayCounts Session::counts() const { return state_->replayer.counts(); }

// Each instantiation a function of its own: inlined side by side into
// feedAll, the plain loop took more a line (docs/performance.md: "Checking
// pictures: many files, compare, blame").
template <bool Watched>
[[gnu::noinline]] ReplayStatus Session::feedEach(LineReader& lines) {
    replaying::Replayer& replayer = state_->replayer;
    for (;;) {
        if constexpr (!Watched) {
            if (feedFrom(lines)) continue;
        }
        std::string_view line;
        switch (lines.next(line)) {
        case LineReader::Result::Line: replayer.replayLine<Watched>(++lines_, line); break;
        case LineReader::Result::TooLong: skipTooLong(); break;
        case LineReader::Result::ReadError:
            readFailed(lines.lineNumber(), lines.readError());
            return ReplayStatus::ReadFailed;
        case LineReader::Result::End: finish(); return clean() ? ReplayStatus::Clean : ReplayStatus::BadLines;
        }
    }
}

ReplayStatus Session::feedAll(LineReader& lines) {
    return state_->options.watcher ? feedEach<true>(lines) : feedEach<false>(lines);
}

ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag, const ReplayOptions& options) {
    Session session(std::string(name), diag, options);
    return session.feedAll(lines);
}

ReplayStatus replay(LineReader& lines, std::string_view name, std::ostream& diag, const ReplayOptions& options,
                    ReplayCounts& counts) {
    Session session(std::string(name), diag, options);
    const ReplayStatus status = session.feedAll(lines);
    counts = session.counts();
    return status;
}

}  // namespace scn
