#include "actions/RestartChecklist.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/AppControl.h"
#include "platform/proc/BackupWorkers.h"
#include "platform/proc/DownloadFiles.h"
#include "platform/proc/RegularApps.h"
#include "platform/proc/RunningApps.h"
#include "platform/session/AssertionReader.h"
#include "support/Text.h"

#include <memory>

namespace tolvenmark {

namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

RestartChecklist::App checklistApp(const NamedApp& app) {
    //: Restart confirmation: an open window that tells neither its program nor its kind, as in 2 apps are open (XTerm,
    //: Unnamed app)
    QString name = app.name.empty() ? localized("RestartChecklist", "Unnamed app") : text(app.name);
    return {std::move(name), app.id ? std::optional(text(*app.id)) : std::nullopt};
}

// logind's and the session's inhibitors, and a download for each process that writes a download file.
AssertionsByProcess assertionsWithDownloads(const AssertionSources& power, const FileSystemRoot& root) {
    AssertionsByProcess assertions = readAssertionsByProcess(power);
    for (const auto& process : readDownloadingProcesses(root)) {
        assertions[process.pid].push_back(PowerAssertion{QString::fromUtf16(PowerAssertion::preventSystemSleep),
                                                         QStringLiteral("Download in progress"), std::nullopt,
                                                         text(process.command)});
    }
    return assertions;
}

// No backup tool reports progress: a worker at work is a backup without an estimate.
QVariantMap backupStatus(const RunningApps& apps, const DesktopEntries& entries) {
    const auto workers = readBackupWorkers(apps.root());
    QVariantMap status{{QStringLiteral("Running"), !workers.empty()}};
    const auto name = workers.empty() ? installedBackupAppName(entries) : backupName(apps, workers.front());
    if (name) {
        status.insert(QStringLiteral("Name"), text(*name));
    }
    return status;
}

// The windows a restart would ask to close, by process; none without a window list.
std::optional<std::vector<WindowedProcess>> windowsToClose(const AppControl& desktop) {
    const auto windows = desktop.openAppWindows();
    if (!windows) {
        return std::nullopt;
    }
    std::vector<WindowedProcess> processes;
    processes.reserve(windows->size());
    for (const auto& window : *windows) {
        processes.push_back(
            {window.pid.value_or(0), window.owner.value_or(0), window.windowClass.value_or(std::string())});
    }
    return processes;
}

// The apps whose windows a restart would ask to close, in the window manager's order; without a window list,
// the apps the desktop started in units of their own.
std::vector<RestartChecklist::App> appsToClose(const RunningApps& apps, const DesktopEntries& entries,
                                               const std::optional<std::vector<WindowedProcess>>& windows) {
    const std::vector<NamedApp> named = windows ? appsOfWindows(apps, *windows) : appsInAppUnits(apps.root(), entries);
    std::vector<RestartChecklist::App> result;
    result.reserve(named.size());
    for (const auto& app : named) {
        result.push_back(checklistApp(app));
    }
    return result;
}

} // namespace

RestartChecklist RestartChecklist::read(const AppControl& desktop, const AssertionSources& power) {
    const RunningApps& apps = desktop.apps();
    const auto entries = apps.desktop()->entries();
    const auto windows = windowsToClose(desktop);
    const RunningApps withWindows = windows ? knowingWindows(apps, *windows) : apps;
    AssertionSources holders = power;
    holders.root = apps.root();
    return read([&] { return assertionsWithDownloads(holders, apps.root()); },
                [&] { return std::optional(backupStatus(withWindows, *entries)); },
                [&] { return appsToClose(apps, *entries, windows); },
                [&](const QStringList& ids) {
                    std::vector<std::string> wanted;
                    for (const auto& id : ids) {
                        wanted.push_back(id.toStdString());
                    }
                    QStringList names;
                    for (const auto& name : installedAppNames(*entries, wanted)) {
                        names << text(name);
                    }
                    return names;
                },
                [&](std::int32_t pid) {
                    const auto app = displayedAppOf(withWindows, pid);
                    return app && !app->name.empty() ? std::optional(checklistApp(*app)) : std::nullopt;
                });
}

RestartChecklist RestartChecklist::read() {
    return read(AppControl(), AssertionSources{});
}

} // namespace tolvenmark
