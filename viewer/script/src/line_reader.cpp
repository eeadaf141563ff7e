// Splitting a command file into bounded lines: refilling the chunk, and lines that span chunks.
#include "script/line_reader.h"

#include <algorithm>
#include <cerrno>

namespace scn {

LineReader::LineReader(std::FILE* in) : file_(in), buffer_(std::make_unique_for_overwrite<char[]>(kReadChunkBytes)) {}

LineReader::LineReader(std::string_view bytes) : chunk_(bytes) {}

bool LineReader::refill() {
    if (file_ == nullptr) return false;
    errno = 0;
    const std::size_t got = std::fread(buffer_.get(), 1, kReadChunkBytes, file_);
    if (got == 0) {
        if (std::ferror(file_)) readErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    chunk_ = std::string_view(buffer_.get(), got);
    return true;
}

// Grows the carry by doubling, but never past the bound: the string's own
// growth could otherwise reserve up to twice the longest line allowed.
void LineReader::holdInCarry(std::string_view bytes) {
    const std::size_t needed = carry_.size() + bytes.size();
    if (needed > carry_.capacity())
        carry_.reserve(std::min(std::max(needed, 2 * carry_.capacity()), kMaxLineBytes + 1));
    carry_.append(bytes);
}

LineReader::Result LineReader::finishAtEnd(std::string_view& line) {
    finished_ = true;
    if (readErrno_ != 0) {
        lineNumber_ = linesEnded_ + 1;
        return Result::ReadError;
    }
    if (skipping_ || carry_.empty()) return Result::End;  // a too-long last line was reported
    lineNumber_ = ++linesEnded_;
    carryHandedOut_ = true;
    return deliver(carry_, line);
}

LineReader::Result LineReader::nextSlowly(std::string_view& line) {
    if (carryHandedOut_) {
        carry_.clear();  // keeps its capacity: no allocation per line
        carryHandedOut_ = false;
    }
    if (finished_) return Result::End;
    for (;;) {
        if (chunk_.empty() && !refill()) return finishAtEnd(line);
        const void* lf = std::memchr(chunk_.data(), '\n', chunk_.size());
        if (lf == nullptr) {
            // The chunk ends inside a line: keep its start, up to the bound
            // (one byte more than the bound leaves room for a CR to drop).
            if (!skipping_) {
                if (carry_.size() + chunk_.size() > kMaxLineBytes + 1) {
                    carry_.clear();
                    skipping_ = true;
                    lineNumber_ = linesEnded_ + 1;
                    chunk_ = {};
                    return Result::TooLong;
                }
                holdInCarry(chunk_);
            }
            chunk_ = {};
            continue;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk_.data());
        const std::string_view piece = chunk_.substr(0, length);
        chunk_.remove_prefix(length + 1);
        ++linesEnded_;
        if (skipping_) {
            skipping_ = false;  // the end of a line already reported as too long
            continue;
        }
        lineNumber_ = linesEnded_;
        if (carry_.empty()) return deliver(piece, line);
        carryHandedOut_ = true;
        if (carry_.size() + piece.size() > kMaxLineBytes + 1) return Result::TooLong;
        holdInCarry(piece);
        return deliver(carry_, line);
    }
}

}  // namespace scn
