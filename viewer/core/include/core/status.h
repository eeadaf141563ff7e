// The one error vocabulary of the viewer: ok, or a message saying what went wrong.
//
// Whatever can fail (parsing a line, drawing text, encoding, saving) returns
// a Status; its message is worded to follow "scnplay: FILE:LINE: ". An ok Status holds an empty string and allocates
// nothing, so a good line of a command file costs no allocation.
#pragma once

#include <cassert>
#include <string>
#include <utility>

namespace scn {

class [[nodiscard]] Status {
public:
    Status() = default;  // ok

    // `message` says what went wrong; it is never empty.
    static Status failure(std::string message) {
        assert(!message.empty());
        Status s;
        s.message_ = std::move(message);
        return s;
    }

    bool ok() const { return message_.empty(); }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// The reason an errno value stands for ("No space left on device").
Status errnoFailure(int error);

}  // namespace scn
