#pragma once

#include <QString>

#include <utility>
#include <variant>

/// What went wrong, in words that can be shown or logged.
struct Error {
    QString message;
    int code = 0;
};

/// The value of an operation that yields nothing but its success.
struct Done {};

/// A value, or the reason why there is none.
template <typename T = Done, typename E = Error>
class Result {
public:
    Result(T value) : m_content(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_content(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return m_content.index() == 0; }

    T& operator*() { return std::get<0>(m_content); }
    const T& operator*() const { return std::get<0>(m_content); }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    T valueOr(T fallback) const { return *this ? **this : std::move(fallback); }
    const E& error() const { return std::get<1>(m_content); }

private:
    std::variant<T, E> m_content;
};
