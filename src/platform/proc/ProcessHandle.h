#pragma once

#include "support/UniqueFd.h"

#include <expected>
#include <string>
#include <sys/types.h>

namespace tolvenmark {

// Why a process could not be held or signalled.
struct ProcessError {
    enum class Kind {
        exited,      // gone, a zombie, or its pid now runs another program
        refused,     // never ours to signal: pid 1 and below, this process, another user's, the session's own
        unsupported, // the kernel has no pidfds (before Linux 5.3)
        failed,      // any other error
    };

    Kind kind = Kind::failed;
    int error = 0; // errno, for `failed`

    bool operator==(const ProcessError&) const = default;
    // "exited", "failed(errno: 1)"
    std::string text() const;
};

const char* name(ProcessError::Kind kind);

// One process held by a pidfd (pidfd_open(2)). The descriptor names that very process for as long as it is
// held, even after its pid was reused, so a signal sent through it never reaches a stranger; it polls readable
// once the process has exited, zombies included. Move-only; safe to share read-only between threads.
class ProcessHandle {
public:
    static std::expected<ProcessHandle, ProcessError> open(pid_t pid);

    pid_t pid() const { return m_pid; }
    int descriptor() const { return m_fd.get(); }

    bool hasExited() const;

    // pidfd_send_signal(2). Refuses pid 1 and below and this process whatever the caller checked.
    std::expected<void, ProcessError> signal(int signalNumber) const;

private:
    ProcessHandle(pid_t pid, UniqueFd fd) : m_pid(pid), m_fd(std::move(fd)) {}

    pid_t m_pid;
    UniqueFd m_fd;
};

} // namespace tolvenmark
