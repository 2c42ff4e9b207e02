// Errors as values for storage calls: a Status, or a Result that holds a value or the error.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace banko::server {

// Success, or a failure with a message for the log (never shown to clients).
class [[nodiscard]] Status {
public:
    static Status success() { return Status(); }
    static Status failure(std::string message) { return Status(std::move(message)); }
    // A commit that failed in a way that leaves its outcome open: it may have been applied (the
    // database went away while committing and could not be asked since). Never answered as
    // done, and never tried again, which could apply it twice.
    static Status unknownOutcome(std::string message) {
        Status status(std::move(message));
        status.outcomeUnknown_ = true;
        return status;
    }

    bool ok() const { return !error_; }
    bool outcomeUnknown() const { return outcomeUnknown_; }
    // REQUIRES: !ok().
    const std::string& message() const {
        assert(error_);
        return *error_;
    }

private:
    Status() = default;
    explicit Status(std::string message) : error_(std::move(message)) {}

    std::optional<std::string> error_;
    bool outcomeUnknown_ = false;
};

// A value, or the failure that kept it from being made.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)), status_(Status::success()) {}
    // REQUIRES: !failure.ok().
    Result(Status failure) : status_(std::move(failure)) { assert(!status_.ok()); }

    bool ok() const { return value_.has_value(); }
    const Status& status() const { return status_; }

    // REQUIRES: ok().
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace banko::server
