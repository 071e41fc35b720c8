#pragma once

#include <string>
#include <utility>
#include <variant>

namespace velmora {

// Why an operation failed: the text the user is shown and, where there is
// one, the underlying cause (a transport error, an HTTP status, a file
// error) for whoever has to find out more.
struct Failure {
    std::string message;
    std::string cause;

    // The message with the cause after it, for a log or a terminal.
    std::string text() const { return cause.empty() ? message : message + "（" + cause + "）"; }
    bool operator==(const Failure&) const = default;
};

// The value of an operation, or why there is none.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Failure& failure() const { return std::get<1>(m_state); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Failure> m_state;
};

// An operation that gives nothing but success.
struct Done {};
using Status = Result<Done>;

}  // namespace velmora
