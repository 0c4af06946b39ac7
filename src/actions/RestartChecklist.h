#pragma once

#include "platform/session/PowerAssertions.h"
#include "support/AppId.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvenmark {

class AppControl;
struct AssertionSources;

// What a restart would interrupt right now: downloads, a backup and the open apps, read before the user
// confirms a restart, and the rows the confirmation shows.
struct RestartChecklist {
    // A backup at work.
    struct Backup {
        std::optional<double> timeRemaining; // seconds, the backup's own estimate; only when above 0

        bool operator==(const Backup&) const = default;

        // From a backup status: {"Running": true} and an estimate under "Progress"/"TimeRemaining" or
        // "TimeRemaining"; none unless "Running" is true.
        static std::optional<Backup> fromStatus(const QVariantMap& status);
    };

    // One line of the confirmation.
    struct Row {
        enum class Kind { warning, clear, info };
        Kind kind = Kind::info;
        QString text;

        bool operator==(const Row&) const = default;
    };

    // A running app, or the app a process belongs to.
    struct App {
        QString name;
        std::optional<QString> id; // desktop-entry ID

        bool operator==(const App&) const = default;
    };

    QStringList downloads;       // apps downloading, each once, by the lowest pid that named them
    QStringList watchedBrowsers; // running watched browsers, else the installed ones in table order
    std::optional<Backup> backup;
    QStringList openApps; // apps a restart would ask to close but the file managers and this app (duplicates kept)
    QString backupName;   // what the platform calls the backup ("Déjà Dup", "borg"); empty: none known

    bool operator==(const RestartChecklist&) const = default;

    // Browsers whose downloads the confirmation mentions: the reverse-DNS identifiers and, beside each,
    // the same browser's desktop IDs.
    static constexpr std::array<std::string_view, 22> watchedBrowserIDs{
        "com.google.Chrome",
        "google-chrome",
        "com.google.Chrome.beta",
        "google-chrome-beta",
        "com.google.Chrome.dev",
        "google-chrome-unstable",
        "com.google.Chrome.canary",
        "org.chromium.Chromium",
        "chromium",
        "company.thebrowser.Browser",
        "com.brave.Browser",
        "brave-browser",
        "com.microsoft.edgemac",
        "microsoft-edge",
        "com.vivaldi.Vivaldi",
        "vivaldi-stable",
        "com.operasoftware.Opera",
        "opera",
        "com.apple.Safari",
        "firefox-esr",
        "firefox",
        "org.mozilla.firefox",
    };
    static constexpr std::array<std::string_view, 2> downloadAssertionNames{"Download in progress",
                                                                            "Safari Downloads In Progress"};
    // The file managers (always running, never holding work) and this application.
    static constexpr std::array<std::string_view, 9> excludedIDs{
        "com.apple.finder",
        "org.gnome.Nautilus",
        "org.kde.dolphin",
        "thunar",
        "org.xfce.thunar",
        "nemo",
        "pcmanfm",
        "caja",
        appId,
    };

    using AssertionsReader = std::function<AssertionsByProcess()>;
    // The backup's status, as Backup::fromStatus reads it, with what the platform calls the backup under
    // "Name"; none when it cannot be told.
    using BackupStatusReader = std::function<std::optional<QVariantMap>()>;
    using RunningAppsReader = std::function<std::vector<App>()>;
    using InstalledNamesReader = std::function<QStringList(const QStringList& ids)>;
    using AppNameReader = std::function<std::optional<App>(std::int32_t pid)>;

    // Reads the checklist from the five providers, each called once (`appName` once per downloading pid). A
    // downloading process `appName` cannot name goes by the name its download assertion gives.
    static RestartChecklist read(const AssertionsReader& assertions, const BackupStatusReader& backupStatus,
                                 const RunningAppsReader& runningApps, const InstalledNamesReader& installedAppNames,
                                 const AppNameReader& appName);

    // Reads this machine (RestartChecklistReaders): the open apps are those whose windows a restart over
    // `desktop` would ask to close, named by their desktop entry, else their window class, else their
    // executable; `power` holds the buses of the inhibitors. Blocks for up to about a second: call it off the
    // main thread; safe on any thread.
    static RestartChecklist read(const AppControl& desktop, const AssertionSources& power);
    // The same over a desktop and buses of its own.
    static RestartChecklist read();

    // The processes that hold a held download assertion, ascending.
    static std::vector<std::int32_t> downloadingPIDs(const AssertionsByProcess& assertions);

    // The downloads row when there is something to say, then the backup row, then the open-apps row.
    std::vector<Row> rows(const QLocale& locale) const;
};

std::size_t qHash(const RestartChecklist::Row& row, std::size_t seed = 0) noexcept;

} // namespace tolvenmark

template <> struct std::hash<tolvenmark::RestartChecklist::Row> {
    std::size_t operator()(const tolvenmark::RestartChecklist::Row& row) const noexcept {
        return tolvenmark::qHash(row);
    }
};
