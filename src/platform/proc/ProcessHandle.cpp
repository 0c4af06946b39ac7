/*
 * Wraps pidfd_open and pidfd_send_signal for ProcessHandle and maps their errno values onto
 * ProcessError kinds. open treats non-positive pids as exited without a system call. hasExited
 * polls the descriptor without waiting. signal refuses pid 1 and below, and this process, before
 * anything is sent.
 */
#include "platform/proc/ProcessHandle.h"

#include "support/Log.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvenmark {

namespace {

ProcessError fromErrno(int error) {
    // ESRCH means no such process, so it reads as exited; ENOSYS means the kernel lacks the call;
    // any other errno is kept so text() can show it.
    switch (error) {
    case ESRCH:
        return {ProcessError::Kind::exited, 0};
    case ENOSYS:
        return {ProcessError::Kind::unsupported, 0};
    default:
        return {ProcessError::Kind::failed, error};
    }
}

// Debian 12's <sys/pidfd.h> lacks the C linkage for C++, so the system calls are made directly.
int openPidfd(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0U));
}

int sendSignal(int pidfd, int signalNumber) {
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signalNumber, nullptr, 0U));
}

} // namespace

const char* name(ProcessError::Kind kind) {
    switch (kind) {
    case ProcessError::Kind::exited:
        return "exited";
    case ProcessError::Kind::refused:
        return "refused";
    case ProcessError::Kind::unsupported:
        return "unsupported";
    case ProcessError::Kind::failed:
        return "failed";
    }
    return "failed";
}

std::string ProcessError::text() const {
    if (kind == Kind::failed) {
        return errorText(name(kind), {{"errno", std::to_string(error)}});
    }
    return errorText(name(kind));
}

std::expected<ProcessHandle, ProcessError> ProcessHandle::open(pid_t pid) {
    if (pid <= 0) {
        // Pid 0 and negative pids are reported as exited before any system call is made.
        return std::unexpected(ProcessError{ProcessError::Kind::exited, 0});
    }
    const int fd = openPidfd(pid);
    if (fd < 0) {
        return std::unexpected(fromErrno(errno));
    }
    return ProcessHandle(pid, UniqueFd(fd));
}

bool ProcessHandle::hasExited() const {
    pollfd watched{m_fd.get(), POLLIN, 0};
    // A zero timeout returns at once; any of POLLIN, POLLHUP or POLLERR counts as exited, while no
    // events or a poll failure count as still running.
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

std::expected<void, ProcessError> ProcessHandle::signal(int signalNumber) const {
    // This is checked here, before the system call, whatever the caller checked already.
    if (m_pid <= 1 || m_pid == ::getpid()) {
        return std::unexpected(ProcessError{ProcessError::Kind::refused, 0});
    }
    if (sendSignal(m_fd.get(), signalNumber) != 0) {
        return std::unexpected(fromErrno(errno));
    }
    return {};
}

} // namespace tolvenmark
