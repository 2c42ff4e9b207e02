// A value, or the error that kept it from being made: the one result type of the caller and the cards.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace banko {

// The error side of an Expected, so that an error is never taken for a value of the same type.
template <class E>
struct Unexpected {
    E error;
};

// An error as a text, the usual kind: `return unexpected("the file is empty");`.
inline Unexpected<std::string> unexpected(std::string why) { return {std::move(why)}; }

// Holds either a T or an E, never both and never neither. Reading the side it does not hold is
// a programming error (checked in debug builds).
template <class T, class E = std::string>
class [[nodiscard]] Expected {
public:
    Expected(T value) : held(std::in_place_index<0>, std::move(value)) {}
    Expected(Unexpected<E> failure) : held(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return held.index() == 0; }
    explicit operator bool() const { return ok(); }

    // REQUIRES: ok().
    T& value() & {
        assert(ok());
        return std::get<0>(held);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(held);
    }
    T&& value() && { return std::move(value()); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // REQUIRES: !ok().
    const E& error() const {
        assert(!ok());
        return std::get<1>(held);
    }

private:
    std::variant<T, E> held;
};

// Success without a value, or the error.
template <class E>
class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    Expected(Unexpected<E> failure) : failure(std::move(failure.error)) {}

    bool ok() const { return !failure; }
    explicit operator bool() const { return ok(); }

    // REQUIRES: !ok().
    const E& error() const {
        assert(!ok());
        return *failure;
    }

private:
    std::optional<E> failure;
};

}  // namespace banko
