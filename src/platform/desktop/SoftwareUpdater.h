#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tolvenmark {

// A desktop's graphical updater and the arguments that open it on its updates page.
struct UpdaterCommand {
    QString program;
    QStringList arguments;

    bool operator==(const UpdaterCommand&) const = default;
};

// GNOME Software, KDE Discover, then Ubuntu's Software Updater.
std::vector<UpdaterCommand> knownUpdaters();

struct UpdaterLaunch {
    enum class Outcome { started, noneInstalled, failedToStart };
    Outcome outcome;
    UpdaterCommand command; // the updater tried; empty when none is installed

    // Why no updater opened, for a log or an error; empty when one started.
    QString failure() const;
};

struct UpdaterLauncher {
    // The full path of an installed program, empty when it is not installed.
    std::function<QString(const QString&)> findProgram;
    // Starts a program detached from us (no shell); false when it could not be started.
    std::function<bool(const QString&, const QStringList&)> startDetached;

    // Looks programs up on PATH and starts them with QProcess::startDetached.
    UpdaterLauncher();
    UpdaterLauncher(std::function<QString(const QString&)> findProgram,
                    std::function<bool(const QString&, const QStringList&)> startDetached);

    // The first of knownUpdaters() that is installed; none when there is none, so nothing offers to open one.
    std::optional<UpdaterCommand> installed() const;
    // Starts the first of knownUpdaters() that is installed.
    UpdaterLaunch openUpdates() const;

private:
    struct Found {
        UpdaterCommand command;
        QString path;
    };
    std::optional<Found> found() const;
};

} // namespace tolvenmark
