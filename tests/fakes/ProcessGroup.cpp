#include "fakes/ProcessGroup.h"

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tolvenmark::testing {

namespace {

constexpr int termWaitMs = 3000;
constexpr int killWaitMs = 3000;

} // namespace

void runInOwnProcessGroup(QProcess& process) {
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

void endProcessGroup(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    const auto group = static_cast<pid_t>(process.processId());
    if (group <= 1) {
        return;
    }
    ::kill(-group, SIGTERM);
    if (process.waitForFinished(termWaitMs)) {
        ::kill(-group, SIGKILL);
        return;
    }
    ::kill(-group, SIGKILL);
    process.waitForFinished(killWaitMs);
}

} // namespace tolvenmark::testing
