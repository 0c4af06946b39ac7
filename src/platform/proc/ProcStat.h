#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tolvenmark {

// The fields of /proc/<pid>/stat that tell who a process is (proc(5)).
struct ProcStat {
    pid_t pid = 0;
    std::string comm; // the command name, at most 15 bytes on a real system
    char state = '?';
    pid_t ppid = 0;
    pid_t session = 0;
    unsigned flags = 0;
    std::uint64_t startTime = 0; // clock ticks after boot

    bool operator==(const ProcStat&) const = default;
    bool isKernelThread() const { return (flags & 0x00200000U) != 0; } // PF_KTHREAD
};

// The memory lines of /proc/<pid>/status, in bytes; absent when the line is missing (kernel threads and
// zombies have none).
struct ProcStatus {
    std::optional<std::uint64_t> rssAnon;
    std::optional<std::uint64_t> vmSwap;
    std::optional<uid_t> uid; // real user id
    // Its pid inside the pid namespace it runs in, when that is another than /proc's (NSpid's last entry):
    // a sandboxed process's own idea of its pid.
    std::optional<pid_t> innerPid;

    bool operator==(const ProcStatus&) const = default;
    // Anonymous memory in RAM plus what of it is swapped out: what the process itself holds.
    std::optional<std::uint64_t> footprint() const;
};

enum class ProcParseError { malformed };
const char* name(ProcParseError error);

// The command name runs from the first "(" to the last ")": it may itself hold ")" and spaces.
std::expected<ProcStat, ProcParseError> parseProcStat(std::string_view text);
ProcStatus parseProcStatus(std::string_view text);

} // namespace tolvenmark
