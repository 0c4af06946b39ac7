#include "actions/RestartChecklist.h"
#include "platform/desktop/DesktopEntryIndex.h"
#include "platform/proc/BackupWorkers.h"
#include "platform/proc/DownloadFiles.h"
#include "platform/proc/RegularApps.h"
#include "platform/proc/RunningApps.h"
#include "platform/session/AssertionReader.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11Windows.h"

#include <chrono>
#include <memory>

namespace tolvenmark {

namespace {

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

RestartChecklist::App checklistApp(const NamedApp& app) {
    return {text(app.name), app.id ? std::optional(text(*app.id)) : std::nullopt};
}

// logind's and the session's inhibitors, and a download for each process that writes a download file.
AssertionsByProcess assertionsWithDownloads() {
    AssertionsByProcess assertions = readAssertionsByProcess();
    for (const auto& process : readDownloadingProcesses()) {
        assertions[process.pid].push_back(PowerAssertion{QString::fromUtf16(PowerAssertion::preventSystemSleep),
                                                         QStringLiteral("Download in progress"), std::nullopt,
                                                         text(process.command)});
    }
    return assertions;
}

// No backup tool reports progress: a worker at work is a backup without an estimate.
QVariantMap backupStatus(const RunningApps& apps, const DesktopEntries& entries) {
    const auto workers = readBackupWorkers();
    QVariantMap status{{QStringLiteral("Running"), !workers.empty()}};
    const auto name = workers.empty() ? installedBackupAppName(entries) : backupName(apps, workers.front());
    if (name) {
        status.insert(QStringLiteral("Name"), text(*name));
    }
    return status;
}

bool isAppWindow(const X11Window& window) {
    return window.type != X11WindowType::dock && window.type != X11WindowType::desktop &&
           window.type != X11WindowType::notification;
}

// The owners of the desktop's client windows in the window manager's order; without a window list, the apps
// the desktop started in units of their own.
std::vector<RestartChecklist::App> runningRegularApps(const RunningApps& apps, const DesktopEntries& entries) {
    const X11Windows windows({X11Session::forThisDesktop(), apps, std::chrono::milliseconds(500)});
    const auto clients = windows.clients();
    std::vector<NamedApp> named;
    if (clients) {
        std::vector<WindowedProcess> processes;
        for (const auto& window : *clients) {
            if (window.pid && window.owner && isAppWindow(window)) {
                processes.push_back({*window.pid, *window.owner, window.windowClass.value_or(std::string())});
            }
        }
        named = appsWithWindows(apps, processes);
    } else {
        named = appsInAppUnits(FileSystemRoot(), entries);
    }
    std::vector<RestartChecklist::App> result;
    result.reserve(named.size());
    for (const auto& app : named) {
        result.push_back(checklistApp(app));
    }
    return result;
}

} // namespace

RestartChecklist RestartChecklist::read() {
    const auto desktop = std::make_shared<DesktopEntryIndex>();
    const auto entries = desktop->entries();
    const RunningApps apps(FileSystemRoot(), desktop);
    return read(
        assertionsWithDownloads, [&] { return std::optional(backupStatus(apps, *entries)); },
        [&] { return runningRegularApps(apps, *entries); },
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
            const auto app = appNameOf(apps, pid);
            return app ? std::optional(checklistApp(*app)) : std::nullopt;
        });
}

} // namespace tolvenmark
