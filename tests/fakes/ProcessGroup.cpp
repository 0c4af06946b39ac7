/*
 * Helpers for the child processes of tests: they start a child in a process group of its own that
 * dies with the test, read whole lines from its output within a deadline, and end the whole group.
 * runInOwnProcessGroup must be called before start. endProcessGroup relies on it, since it signals
 * the group whose id is the child's pid.
 */
#include "fakes/ProcessGroup.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tolvenmark::testing {

namespace {

constexpr int termWaitMs = 3000;
constexpr int killWaitMs = 3000;

} // namespace

void runInOwnProcessGroup(QProcess& process) {
    // Runs in the child before exec. setpgid(0, 0) makes the group id the child's pid, and the
    // death signal kills it when its parent goes.
    process.setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

std::optional<QByteArray> firstLineOf(QProcess& process, int limitMs) {
    return lineOf(
        process, [](const QByteArray&) { return true; }, limitMs);
}

std::optional<QByteArray> lineOf(QProcess& process, const std::function<bool(const QByteArray&)>& matches,
                                 int limitMs) {
    const QDeadlineTimer deadline(limitMs);
    for (;;) {
        // Whole lines only, so a line is never judged while the process is still writing it.
        while (process.canReadLine()) {
            QByteArray line = process.readLine();
            // readLine after canReadLine returns a line ending in a line break, which chop
            // removes.
            line.chop(1);
            if (matches(line)) {
                return line;
            }
        }
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            return std::nullopt;
        }
        // At least 1 ms, so an expired deadline's zero or a -1 for "forever" never turns into an
        // endless wait.
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
}

void endProcessGroup(QProcess& process) {
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    const auto group = static_cast<pid_t>(process.processId());
    // A pid of 0 or 1 is refused, because kill with -0 would hit the test's own group and with -1
    // every process it may signal.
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
