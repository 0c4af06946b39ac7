#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace tolvenmark {

// The client windows of one scan, from one listing: which processes have a window (with the window class
// that names their app) and how many ordinary windows each has, on screen or not.
class WindowCounter {
public:
    using Counts = std::unordered_map<pid_t, std::int64_t>;
    using Classes = std::unordered_map<pid_t, std::string>;
    struct Windows {
        Classes classes;              // "" for a process whose windows have no class
        std::optional<Counts> counts; // per process; absent when the windows could not be listed
    };
    // One listing that waits for the window server no longer than the timeout.
    using List = std::function<Windows(std::chrono::milliseconds timeout)>;

    // Windows are not known: no classes, and every count is unavailable.
    WindowCounter() = default;
    explicit WindowCounter(List list) : m_list(std::move(list)) {}

    // Counts absent on failure (and on a desktop whose windows cannot be listed, as under Wayland).
    Windows count(std::chrono::milliseconds timeout) const { return m_list ? m_list(timeout) : Windows{}; }

private:
    List m_list;
};

} // namespace tolvenmark
