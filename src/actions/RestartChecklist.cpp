/*
 * These helpers and the table-driven reader build the restart checklist. Qt strings are matched
 * against the header's constant tables by their UTF-8 bytes. Values from a backup status count
 * only when their variant type is Boolean or numeric. read() calls the running-apps provider once
 * and uses its list for the browsers and the open apps. It names each downloading pid through
 * appName, then the assertion, then a "Process N" fallback.
 */
#include "actions/RestartChecklist.h"

#include "support/Text.h"

#include <QHashFunctions>
#include <algorithm>

namespace tolvenmark {

namespace {

// Matching is exact and case-sensitive on the UTF-8 bytes.
template <std::size_t N> bool contains(const std::array<std::string_view, N>& table, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view key(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return std::ranges::find(table, key) != table.end();
}

// An assertion counts only when its name is in the download table and its level is non-zero.
bool isHeldDownload(const PowerAssertion& assertion) {
    return contains(RestartChecklist::downloadAssertionNames, assertion.name) && assertion.level != 0;
}

// What the process holding a download assertion calls itself (a process that ended meanwhile, a session's
// inhibitor); empty when it says nothing.
QString heldDownloadName(const std::vector<PowerAssertion>& assertions) {
    for (const auto& assertion : assertions) {
        if (isHeldDownload(assertion) && !assertion.processName.isEmpty()) {
            return assertion.processName;
        }
    }
    return {};
}

// A Boolean true, not a number or a text that converts to one.
bool isTrue(const QVariant& value) {
    // For example, QVariant(1) or the text "true" is false here.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Only these numeric types are read, so the text "90" or a Boolean gives none. Zero or a negative
// number also gives none.
std::optional<double> positiveNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        break;
    default:
        return std::nullopt;
    }
    const double number = value.toDouble();
    return number > 0 ? std::optional(number) : std::nullopt;
}

// The returned IDs keep table order.
QStringList allWatchedBrowserIDs() {
    QStringList ids;
    for (const auto id : RestartChecklist::watchedBrowserIDs) {
        ids << QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
    }
    return ids;
}

} // namespace

// An estimate inside a "Progress" map wins over the top-level one. {"Running": true, "Progress":
// {"TimeRemaining": 90}} gives 90 s. A running backup with no estimate still gives a Backup, just
// without a time.
std::optional<RestartChecklist::Backup> RestartChecklist::Backup::fromStatus(const QVariantMap& status) {
    if (!isTrue(status.value(QStringLiteral("Running")))) {
        return std::nullopt;
    }
    const QString timeRemaining = QStringLiteral("TimeRemaining");
    const QVariant progress = status.value(QStringLiteral("Progress"));
    const bool inProgress = progress.typeId() == QMetaType::QVariantMap && progress.toMap().contains(timeRemaining);
    const QVariant estimate = inProgress ? progress.toMap().value(timeRemaining) : status.value(timeRemaining);
    return Backup{positiveNumber(estimate)};
}

std::vector<std::int32_t> RestartChecklist::downloadingPIDs(const AssertionsByProcess& assertions) {
    std::vector<std::int32_t> pids;
    for (const auto& [pid, list] : assertions) {
        if (std::ranges::any_of(list, isHeldDownload)) {
            pids.push_back(pid);
        }
    }
    // The map is ordered already; the result's order is part of its contract.
    std::ranges::sort(pids);
    return pids;
}

RestartChecklist RestartChecklist::read(const AssertionsReader& assertions, const BackupStatusReader& backupStatus,
                                        const RunningAppsReader& runningApps,
                                        const InstalledNamesReader& installedAppNames, const AppNameReader& appName) {
    RestartChecklist checklist;
    const std::vector<App> running = runningApps();

    QStringList runningBrowsers;
    for (const auto& app : running) {
        // Apps without an ID are never taken for browsers.
        if (app.id && contains(watchedBrowserIDs, *app.id)) {
            runningBrowsers << app.name;
        }
    }

    const AssertionsByProcess held = assertions();
    for (const std::int32_t pid : downloadingPIDs(held)) {
        const auto app = appName(pid);
        // at() cannot throw because every pid came from `held`'s own keys.
        QString name = app ? app->name : heldDownloadName(held.at(pid));
        if (name.isEmpty()) {
            //: Restart confirmation: a downloading process that nothing names, e.g. Process 77
            name = localized("RestartChecklist", "Process %1").arg(pid);
        }
        // The first pid with a name keeps it. Since the pids ascend, a name repeated by a later
        // pid is not added again.
        if (!checklist.downloads.contains(name)) {
            checklist.downloads << name;
        }
    }

    // installedAppNames is called only when no watched browser is running.
    checklist.watchedBrowsers = runningBrowsers.isEmpty() ? installedAppNames(allWatchedBrowserIDs()) : runningBrowsers;

    // Without a status, both backup and backupName stay empty. The name is taken only when it is a
    // string.
    if (const auto status = backupStatus()) {
        checklist.backup = Backup::fromStatus(*status);
        const QVariant name = status->value(QStringLiteral("Name"));
        if (name.typeId() == QMetaType::QString) {
            checklist.backupName = name.toString();
        }
    }

    for (const auto& app : running) {
        // Apps without an ID are always listed.
        if (!app.id || !contains(excludedIDs, *app.id)) {
            checklist.openApps << app.name;
        }
    }
    return checklist;
}

std::size_t qHash(const RestartChecklist::Row& row, std::size_t seed) noexcept {
    // The hash combines kind and text, the same two fields operator== compares, so equal rows hash
    // alike.
    return qHashMulti(seed, static_cast<int>(row.kind), row.text);
}

} // namespace tolvenmark
