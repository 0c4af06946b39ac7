/*
 * Opens a running app by its pidfd and makes every signal sent to it depend on whether this
 * process may act on it at all.
 */
#include "platform/proc/AppProcess.h"

#include <unistd.h>

namespace tolvenmark {

std::expected<void, ProcessError> AppProcess::mayBeControlled() const {
    if (!handle) {
        // An AppProcess without a handle is reported as exited, not refused.
        return std::unexpected(ProcessError{ProcessError::Kind::exited, 0});
    }
    // An unknown uid is refused along with any uid other than this user's.
    if (app.pid <= 1 || app.pid == ::getpid() || app.sessionInfrastructure || !app.uid || *app.uid != ::getuid()) {
        return std::unexpected(ProcessError{ProcessError::Kind::refused, 0});
    }
    return {};
}

std::expected<void, ProcessError> AppProcess::signal(int signalNumber) const {
    if (auto allowed = mayBeControlled(); !allowed) {
        // The check runs on every call, so callers need not call mayBeControlled first.
        return allowed;
    }
    return handle->signal(signalNumber);
}

std::expected<AppProcess, ProcessError> openAppProcess(const RunningApps& apps, pid_t pid, const AppCheck& isTheApp) {
    auto handle = ProcessHandle::open(pid);
    if (!handle) {
        return std::unexpected(handle.error());
    }
    auto app = apps.app(pid);
    // A missing app, an app the check rejects, and a process already gone all give the same exited
    // error.
    if (!app || (isTheApp && !isTheApp(*app)) || handle->hasExited()) {
        return std::unexpected(ProcessError{ProcessError::Kind::exited, 0});
    }
    return AppProcess{std::make_shared<const ProcessHandle>(std::move(*handle)), std::move(*app)};
}

} // namespace tolvenmark
