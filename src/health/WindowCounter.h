#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <unordered_map>

namespace tolvenmark {

// How many ordinary windows each process has, on screen or not.
class WindowCounter {
public:
    using Counts = std::unordered_map<pid_t, std::int64_t>;

    // Windows are not known: every count is unavailable.
    WindowCounter() = default;
    // `listWindows` gives the counts, or none when the window list cannot be read.
    explicit WindowCounter(std::function<std::optional<Counts>()> listWindows)
        : m_listWindows(std::move(listWindows)) {}

    // Absent on failure (and on a desktop whose windows cannot be listed, as under Wayland).
    std::optional<Counts> count() const { return m_listWindows ? m_listWindows() : std::nullopt; }

private:
    std::function<std::optional<Counts>()> m_listWindows;
};

} // namespace tolvenmark
