// The one error vocabulary of the viewer: ok, or a message saying what went wrong; a Result is a value or that.
//
// Whatever can fail (parsing a line, drawing text, encoding, saving) returns
// a Status; its message is worded to follow "scnplay: FILE:LINE: ". An ok Status holds an empty string and allocates
// nothing, so a good line of a command file costs no allocation. A step that
// makes something returns a Result<T> instead: the thing, or the Status that
// says why there is none.
#pragma once

#include <cassert>
#include <optional>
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

// A T, or the failure that kept it from being made. Made from either, so
// that a function returns its value or a failing Status as it is. Success
// costs what returning the T beside an ok Status did: the T, and an empty
// string, which allocates nothing.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    // `failure` is never ok.
    Result(Status failure) : status_(std::move(failure)) { assert(!status_.ok()); }

    bool ok() const { return value_.has_value(); }
    // Ok exactly when there is a value.
    const Status& status() const& { return status_; }
    Status status() && { return std::move(status_); }

    // Preconditions: ok().
    T& value() & {
        assert(ok());
        return *value_;
    }
    const T& value() const& {
        assert(ok());
        return *value_;
    }
    T value() && {
        assert(ok());
        return std::move(*value_);
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    Status status_;
    std::optional<T> value_;
};

}  // namespace scn
