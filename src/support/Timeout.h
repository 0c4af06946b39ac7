#pragma once

#include <chrono>

namespace tolvenmark {

// A bound on a wait, for the sources a reader is built from. Unlike a bare duration it cannot be lost to a
// braced `{}`: value-initialised, as an aggregate's `{}` or a member left out makes it, it is `DefaultMs`, never
// a wait of nothing.
template <long long DefaultMs> class Timeout {
public:
    constexpr Timeout() = default;
    // Implicit both ways: callers pass and read a duration where the member was one.
    template <class Rep, class Period> constexpr Timeout(std::chrono::duration<Rep, Period> value) : m_value(value) {}
    constexpr operator std::chrono::milliseconds() const { return m_value; }

    constexpr std::chrono::milliseconds get() const { return m_value; }

private:
    std::chrono::milliseconds m_value{DefaultMs};
};

} // namespace tolvenmark
