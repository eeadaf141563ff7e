// A file's messages held until the files before it have had their say, within a bound (private to batch).
#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string>

namespace scn::batching {

// Holds what a replay writes, line by line, up to kHeldBytes; lines past
// that are counted, not kept, so that a file with a million bad lines
// cannot hold a million messages while an earlier file still runs. Each
// line is counted as a warning (": warning: " in it) or an error.
class HeldMessages final : public std::streambuf {
public:
    static constexpr std::size_t kHeldBytes = std::size_t{1} << 20;

    const std::string& text() const { return held_; }
    std::int64_t errors() const { return errors_; }
    std::int64_t warnings() const { return warnings_; }
    std::int64_t dropped() const { return dropped_; }
    void release() { std::string().swap(held_); }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void put(char c);

    std::string held_;
    std::string line_;
    std::int64_t errors_ = 0;
    std::int64_t warnings_ = 0;
    std::int64_t dropped_ = 0;
};

}  // namespace scn::batching
