#pragma once

#include "platform/proc/AppIdentity.h"
#include "platform/proc/CgroupPlacement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

class DesktopEntries;
class ProcDirectory;
class ReadBuffer;

// What a process is for its whole life, read once: its executable, its cgroup and the app it belongs to.
// (An exec changes the executable but keeps the pid and start time; callers key a cached identity on the
// command name as well.)
struct ProcessIdentity {
    std::optional<std::string> path;
    CgroupPlacement placement;
    std::optional<AppIdentity> app; // from the unit or the executable; a window's class is asked per scan
    std::uint64_t desktopGeneration = 0;

    bool operator==(const ProcessIdentity&) const = default;
};

// Reads the exe link and /proc/<pid>/cgroup; a process that ended meanwhile gets an identity without them.
ProcessIdentity readProcessIdentity(const ProcDirectory& proc, pid_t pid, ReadBuffer& buffer,
                                    const DesktopEntries& entries);

// The same identity with its app looked up again in a newer index.
ProcessIdentity withApp(ProcessIdentity identity, const DesktopEntries& entries);

} // namespace tolvenmark
