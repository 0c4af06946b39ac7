/*
 * Picks and starts a graphical updater. UpdaterLauncher holds two swappable functions, one that
 * locates a program and one that starts it, so tests can replace both. found() walks
 * knownUpdaters() in list order and stops at the first that the locator resolves; installed() and
 * openUpdates() both go through it, so they agree on which updater is meant. Nothing is cached:
 * each call looks again.
 */
#include "platform/desktop/SoftwareUpdater.h"

#include <QProcess>
#include <QStandardPaths>

namespace tolvenmark {

std::vector<UpdaterCommand> knownUpdaters() {
    return {
        {QStringLiteral("gnome-software"), {QStringLiteral("--mode=updates")}},
        {QStringLiteral("plasma-discover"), {QStringLiteral("--mode"), QStringLiteral("update")}},
        {QStringLiteral("update-manager"), {}},
    };
}

QString UpdaterLaunch::failure() const {
    switch (outcome) {
    case Outcome::started:
        return {};
    case Outcome::noneInstalled:
        return QStringLiteral("No software updater is installed (none of gnome-software, plasma-discover or "
                              "update-manager)");
    case Outcome::failedToStart:
        return QStringLiteral("Couldn't start ") + command.program;
    }
    // Reached only for an Outcome value outside the three cases.
    return {};
}

UpdaterLauncher::UpdaterLauncher()
    : UpdaterLauncher([](const QString& name) { return QStandardPaths::findExecutable(name); },
                      [](const QString& program, const QStringList& arguments) {
                          return QProcess::startDetached(program, arguments);
                      }) {}

UpdaterLauncher::UpdaterLauncher(std::function<QString(const QString&)> findProgram,
                                 std::function<bool(const QString&, const QStringList&)> startDetached)
    : findProgram(std::move(findProgram)), startDetached(std::move(startDetached)) {}

std::optional<UpdaterCommand> UpdaterLauncher::installed() const {
    // The resolved path is dropped; callers get only the command.
    return found().transform([](const Found& updater) { return updater.command; });
}

std::optional<UpdaterLauncher::Found> UpdaterLauncher::found() const {
    for (const UpdaterCommand& updater : knownUpdaters()) {
        // An empty path means not installed; the first non-empty one wins, so gnome-software is
        // chosen when several are present.
        if (QString path = findProgram(updater.program); !path.isEmpty()) {
            return Found{updater, std::move(path)};
        }
    }
    return std::nullopt;
}

UpdaterLaunch UpdaterLauncher::openUpdates() const {
    const std::optional<Found> updater = found();
    if (!updater) {
        return UpdaterLaunch{UpdaterLaunch::Outcome::noneInstalled, {}};
    }
    // The full path found is started rather than the bare name, so the file launched is the one
    // the lookup saw.
    const bool started = startDetached(updater->path, updater->command.arguments);
    return UpdaterLaunch{started ? UpdaterLaunch::Outcome::started : UpdaterLaunch::Outcome::failedToStart,
                         updater->command};
}

} // namespace tolvenmark
