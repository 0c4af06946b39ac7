#include "actions/RestartChecklist.h"
#include "reminders/ReminderCopy.h"
#include "support/ListFormat.h"
#include "support/Text.h"

#include <cmath>

namespace tolvenmark {

namespace {

using Row = RestartChecklist::Row;
using Kind = RestartChecklist::Row::Kind;

constexpr qsizetype namedApps = 3;

std::optional<Row> downloadsRow(const RestartChecklist& checklist, const QLocale& locale) {
    if (checklist.downloads.size() == 1) {
        //: Restart confirmation, e.g. Google Chrome is downloading. Restarting stops it.
        return Row{Kind::warning, localized("RestartChecklist", "%1 is downloading. Restarting stops it.")
                                      .arg(checklist.downloads.constFirst())};
    }
    if (checklist.downloads.size() > 1) {
        const QString apps = formatList(checklist.downloads, ListKind::conjunction, locale);
        //: Restart confirmation, e.g. Google Chrome and Safari are downloading. Restarting stops them.
        return Row{Kind::warning,
                   localized("RestartChecklist", "%1 are downloading. Restarting stops them.").arg(apps)};
    }
    if (!checklist.watchedBrowsers.isEmpty()) {
        const QString browsers = formatList(checklist.watchedBrowsers, ListKind::disjunction, locale);
        //: Restart confirmation, ticked, e.g. No downloads in Google Chrome or Safari
        return Row{Kind::clear, localized("RestartChecklist", "No downloads in %1").arg(browsers)};
    }
    return std::nullopt;
}

Row backupRow(const RestartChecklist& checklist, const QLocale& locale) {
    QString name = checklist.backupName;
    if (name.isEmpty()) {
        //: Restart confirmation: stands for the backup tool when none is known, as in Backup isn’t backing up
        name = localized("RestartChecklist", "Backup");
    }
    if (!checklist.backup) {
        //: Restart confirmation, ticked; %1 is the backup tool, e.g. Déjà Dup isn’t backing up
        return Row{Kind::clear, localized("RestartChecklist", "%1 isn’t backing up").arg(name)};
    }
    if (!checklist.backup->timeRemaining) {
        //: Restart confirmation, while the backup tool (%1) hasn't estimated the time left
        return Row{Kind::warning, localized("RestartChecklist", "%1 is backing up.").arg(name)};
    }
    // Up to the next whole minute, in doubles: a huge or infinite estimate stays one.
    const double estimate = std::ceil(*checklist.backup->timeRemaining / 60) * 60;
    const QString left = ReminderCopy::durationText(estimate, locale);
    //: Restart confirmation; %1 is the backup tool, e.g. Déjà Dup is backing up, about 3 minutes left.
    return Row{Kind::warning, localized("RestartChecklist", "%1 is backing up, about %2 left.").arg(name, left)};
}

Row openAppsRow(const RestartChecklist& checklist) {
    const QStringList& apps = checklist.openApps;
    if (apps.isEmpty()) {
        //: Restart confirmation
        return Row{Kind::info, localized("RestartChecklist", "No other apps are open.")};
    }
    if (apps.size() == 1) {
        //: Restart confirmation, with one app open, e.g. Pages is open…
        return Row{
            Kind::info,
            localized("RestartChecklist", "%1 is open. If it has unsaved work, it will ask first.").arg(apps[0])};
    }
    const QString count = QString::number(apps.size());
    const QString named = apps.mid(0, namedApps).join(QStringLiteral(", "));
    if (apps.size() <= namedApps) {
        //: Restart confirmation, e.g. 3 apps are open (Google Chrome, Pages, Terminal)…
        return Row{Kind::info,
                   localized("RestartChecklist", "%1 apps are open (%2). Any with unsaved work will ask first.")
                       .arg(count, named)};
    }
    //: Restart confirmation, naming the first three, e.g. 5 apps are open (Google Chrome, Pages, Terminal…)…
    return Row{Kind::info,
               localized("RestartChecklist", "%1 apps are open (%2…). Any with unsaved work will ask first.")
                   .arg(count, named)};
}

} // namespace

std::vector<Row> RestartChecklist::rows(const QLocale& locale) const {
    std::vector<Row> rows;
    if (auto downloads = downloadsRow(*this, locale)) {
        rows.push_back(std::move(*downloads));
    }
    rows.push_back(backupRow(*this, locale));
    rows.push_back(openAppsRow(*this));
    return rows;
}

} // namespace tolvenmark
