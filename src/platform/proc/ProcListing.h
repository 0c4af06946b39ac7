#pragma once

#include "platform/proc/ProcDirectory.h"

#include <optional>
#include <sys/types.h>
#include <vector>

namespace tolvenmark {

// An open /proc with its processes, ascending by pid, for the readers that look at every process once.
struct ProcListing {
    ProcDirectory proc;
    std::vector<pid_t> pids;

    // None when /proc cannot be opened or listed.
    static std::optional<ProcListing> read(const FileSystemRoot& root);
};

} // namespace tolvenmark
