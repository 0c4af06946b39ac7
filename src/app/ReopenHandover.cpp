#include "app/ReopenHandover.h"

#include "platform/intents/RunningCopy.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

namespace tolvenmark {

namespace {

// A copy that has just taken the lock may still be building its services before it takes its bus name.
constexpr std::chrono::milliseconds startingCopyPatience{5000};

// The launcher's startup id, handed on: with it, the running copy's window may take the focus where the window
// manager holds back windows that nobody seems to have asked for.
LaunchActivation launcherActivation() {
    const QString startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    return {startupId.isEmpty() ? std::nullopt : std::optional(startupId)};
}

} // namespace

int handOverToRunningCopy(int argc, char** argv) {
    const QCoreApplication app(argc, argv);
    if (activateRunningCopy(QDBusConnection::sessionBus(), startingCopyPatience, launcherActivation())) {
        std::fprintf(stdout, "Tolvenmark is already running; opened its settings window.\n");
        return 0;
    }
    std::fprintf(stderr, "Tolvenmark is already running for this user.\n");
    return 1;
}

} // namespace tolvenmark
