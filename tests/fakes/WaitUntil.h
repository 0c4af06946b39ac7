#pragma once

#include <chrono>
#include <functional>

namespace tolvenmark::testing {

// Runs the event loop, polling `condition` every few milliseconds, until it holds or `timeout` passed;
// returns whether it holds. The timeout is only a bound for a broken test: a passing one never waits it out.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

} // namespace tolvenmark::testing
