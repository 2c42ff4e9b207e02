// What went wrong in a call to PostgreSQL, as a value, and a result that is either a value or that error.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace banko::server::postgres {

enum class PgErrorKind {
    // No connection, or it broke: the connection is of no further use; open a new one.
    connection,
    // The server refused the statement (sqlState says why); the connection is still usable.
    statement,
    // Refused before anything was sent: a NUL byte in a text value, a wrong number of values,
    // one statement name used for two texts, a URL that is not postgresql://.
    badInput,
    // The schema cannot be brought up to date: the database is newer than this program, or the
    // list of migrations is not 1, 2, 3, ...
    schema,
};

struct PgError {
    PgErrorKind kind = PgErrorKind::statement;
    std::string sqlState;  // five characters from the server ("23505"); empty when it did not answer
    std::string message;   // for the log; never holds a password
};

// Either a T or the PgError that prevented it. Reading the value of an error is a bug and aborts.
template <class T>
class [[nodiscard]] PgExpected {
public:
    PgExpected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    PgExpected(PgError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return *checked(); }
    const T& value() const& { return *checked(); }
    T&& value() && { return std::move(*checked()); }
    T* operator->() { return checked(); }
    const T* operator->() const { return checked(); }
    T& operator*() & { return *checked(); }

    // REQUIRES: !ok().
    const PgError& error() const {
        if (ok()) std::abort();
        return std::get<1>(state_);
    }

private:
    T* checked() {
        if (!ok()) std::abort();
        return &std::get<0>(state_);
    }
    const T* checked() const {
        if (!ok()) std::abort();
        return &std::get<0>(state_);
    }

    std::variant<T, PgError> state_;
};

// Success with nothing to return, or the PgError.
template <>
class [[nodiscard]] PgExpected<void> {
public:
    PgExpected() = default;
    PgExpected(PgError error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    // REQUIRES: !ok().
    const PgError& error() const {
        if (ok()) std::abort();
        return *error_;
    }

private:
    std::optional<PgError> error_;
};

}  // namespace banko::server::postgres
