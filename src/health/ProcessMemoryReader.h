#pragma once

#include "health/ProcessSample.h"
#include "platform/FileSystemRoot.h"

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace tolvenmark {

class DesktopEntryIndex;

// One scan of every process: its memory footprint, the process responsible for it and its executable.
// What a process is (executable, cgroup, app) is read once per process lifetime and cached; only the
// memory figures are read again on each scan. Copies share the cache and its lock; read() may run on any
// thread, also on two at once.
class ProcessMemoryReader {
public:
    struct ReadError {
        int error = 0; // errno of listing the processes
        bool operator==(const ReadError&) const = default;
        std::string text() const; // "listFailed(errno: 13)"
    };

    using WindowClasses = std::unordered_map<pid_t, std::string>;

    struct Sources {
        FileSystemRoot root;
        std::shared_ptr<DesktopEntryIndex> desktop; // null: this user's desktop entries
        // Seconds since boot, suspend included: the clock of the kernel's process start times.
        std::function<double()> bootSeconds;
        long ticksPerSecond = 0; // 0: the kernel's clock-tick rate
    };

    // On this machine.
    ProcessMemoryReader();
    explicit ProcessMemoryReader(Sources sources);

    // The processes in the kernel's listing order; fails only when they cannot be listed. Processes that
    // end while being read, kernel threads and zombies are left out. `windowClasses` holds the window class
    // of each process that has a window (empty when windows are unknown): a window names an app, and makes
    // its process one.
    std::expected<std::vector<ProcessSample>, ReadError> read(const WindowClasses& windowClasses = {}) const;
    std::expected<std::vector<pid_t>, ReadError> listPIDs() const;

    // Linux can always tell which process is responsible for another, so apps are never grouped by bundle.
    static constexpr bool hasResponsibilityLookup = true;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace tolvenmark
