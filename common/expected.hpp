// Errors as values: a result that holds either a value or an error.
// (std::expected arrives with C++23; this is the small part of it we need.)
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace corvane {

// What went wrong, for routing and tests; the page sees only the message.
enum class ErrorKind {
    argument,     // the caller's arguments are missing or malformed
    not_found,    // no such command, plugin, window, resource, ...
    not_allowed,  // refused by the access tables
    forbidden,    // outside a plugin's scope
    unsupported,  // this platform cannot do it
    internal,     // anything else
};

struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::internal;
};

inline Error make_error(std::string message) { return Error{std::move(message), ErrorKind::internal}; }
inline Error make_error(ErrorKind kind, std::string message) { return Error{std::move(message), kind}; }

template <class T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The error's message; the whole error (to pass it on) is failure().
    const std::string& error() const { return std::get<1>(state_).message; }
    ErrorKind error_kind() const { return std::get<1>(state_).kind; }
    const Error& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Error error) : error_(std::move(error)), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }
    const std::string& error() const { return error_.message; }
    ErrorKind error_kind() const { return error_.kind; }
    const Error& failure() const { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

}  // namespace corvane
