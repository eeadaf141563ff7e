// A file's messages held until the files before it have had their say, within a bound (private to batch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

namespace scn::batching {

// Holds what a replay writes, line by line, up to kHeldBytes; lines past
// that are counted, not kept, so that a file with a million bad lines (and
// --max-errors 0) cannot hold a million messages while an earlier file
// still runs. The last line past the bound is kept all the same: it is the
// replay's summary line, which comes after every other message (unless
// `keepLast` is false, as for a list of fonts, whose last line is no summary).
class HeldMessages final : public std::streambuf {
public:
    static constexpr std::size_t kHeldBytes = std::size_t{1} << 20;

    explicit HeldMessages(bool keepLast = true) : keepLast_(keepLast) {}

    const std::string& text() const { return held_; }
    // The lines neither held nor the last: how many were left out.
    std::int64_t dropped() const { return dropped_; }
    // The last line, when it came past the bound; else empty.
    const std::string& lastPastTheBound() const { return last_; }
    void release() {
        std::string().swap(held_);
        std::string().swap(last_);
    }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void put(char c);

    std::string held_;
    std::string line_;
    std::string last_;
    std::int64_t dropped_ = 0;
    bool keepLast_;
};

}  // namespace scn::batching
