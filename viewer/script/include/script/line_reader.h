// Splitting a command file into bounded lines, from a FILE* or from bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace scn {

// The longest line the reader accepts, line end not counted. A longer line is
// reported and skipped; this bound is also the most the reader ever holds of a
// line that spans its read chunks.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// How much of a file the reader asks fread for at a time.
inline constexpr std::size_t kReadChunkBytes = std::size_t{64} << 10;

// Splits a byte stream into lines: a line ends at LF, a CR right before it is
// dropped, and a last line without LF still counts (a CR ending it is dropped
// too). Memory stays within one read chunk plus one line of kMaxLineBytes,
// however long the stream is.
class LineReader {
public:
    enum class Result {
        Line,       // `line` holds the next line, valid until the next call
        TooLong,    // that line is longer than kMaxLineBytes; it is skipped
        ReadError,  // the stream failed; readError() holds errno, nothing follows
        End,
    };

    // Reads `in` in chunks of kReadChunkBytes; the caller keeps it open.
    explicit LineReader(std::FILE* in);
    // Reads bytes held in memory; the caller keeps them alive.
    explicit LineReader(std::string_view bytes);

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The everyday case is inline: a whole line inside the current chunk,
    // nothing carried over and nothing being skipped.
    Result next(std::string_view& line) {
        if (carry_.empty() && !skipping_ && !chunk_.empty()) {
            if (const void* lf = std::memchr(chunk_.data(), '\n', chunk_.size())) {
                const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk_.data());
                const std::string_view whole(chunk_.data(), length);
                chunk_.remove_prefix(length + 1);
                lineNumber_ = ++linesEnded_;
                return deliver(whole, line);
            }
        }
        return nextSlowly(line);
    }

    // The bytes after the lines handed out, to the end of the chunk read,
    // when no line is carried over from one chunk to the next or being
    // skipped; empty otherwise. A caller that finds a whole line at their
    // start, its LF included, takes it with takeLine() rather than next(),
    // which then goes on after it.
    std::string_view unsplit() const { return carry_.empty() && !skipping_ ? chunk_ : std::string_view(); }
    // Takes the first `bytes` bytes of unsplit(), which end with a line's LF.
    void takeLine(std::size_t bytes) {
        chunk_.remove_prefix(bytes);
        lineNumber_ = ++linesEnded_;
    }

    // The 1-based number of the line the last Line or TooLong was about, or of
    // the line being read when a ReadError came.
    std::int64_t lineNumber() const { return lineNumber_; }
    int readError() const { return readErrno_; }

private:
    Result nextSlowly(std::string_view& line);
    bool refill();
    void holdInCarry(std::string_view bytes);
    Result finishAtEnd(std::string_view& line);

    static Result deliver(std::string_view whole, std::string_view& line) {
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        if (whole.size() > kMaxLineBytes) return Result::TooLong;
        line = whole;
        return Result::Line;
    }

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // one read chunk, for files only
    std::string_view chunk_;          // bytes not yet split
    std::string carry_;               // the start of a line that spans chunks
    bool carryHandedOut_ = false;     // `line` points into carry_: clear it next call
    bool skipping_ = false;           // inside a too-long line, looking for its LF
    bool finished_ = false;
    std::int64_t linesEnded_ = 0;
    std::int64_t lineNumber_ = 0;
    int readErrno_ = 0;
};

}  // namespace scn
