#pragma once

#include "platform/proc/ProcessHandle.h"
#include "platform/proc/RunningApps.h"

#include <expected>
#include <functional>
#include <memory>

namespace tolvenmark {

// A running app's process, held by its pidfd, as found when it was opened. The handle is shared, so that
// every part acting on one attempt (a quit, a force quit, an exit watch) reaches that very process.
struct AppProcess {
    std::shared_ptr<const ProcessHandle> handle;
    RunningApp app;

    // Whether it may be acted on at all: never pid 1 and below, this process, another user's process or the
    // desktop session's own processes.
    std::expected<void, ProcessError> mayBeControlled() const;
    // Sends a signal through the pidfd, when it may be controlled.
    std::expected<void, ProcessError> signal(int signalNumber) const;
};

// Whether a running process is still the app the caller means (by the name it knows the app by).
using AppCheck = std::function<bool(const RunningApp&)>;

// Opens `pid` and checks that it still runs the app `isTheApp` accepts; a process that does not (or ended, or
// is a zombie) counts as exited. The pidfd is opened before the check and looked at again after it: a process
// still there then cannot have handed its pid on during the check, so the check read that very process.
std::expected<AppProcess, ProcessError> openAppProcess(const RunningApps& apps, pid_t pid, const AppCheck& isTheApp);

} // namespace tolvenmark
