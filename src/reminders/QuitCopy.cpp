#include "reminders/QuitCopy.h"

#include "reminders/AppCulprit.h"
#include "reminders/ReminderWords.h"
#include "support/PercentFormat.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

using Quiet = AppMemoryHistory::Quiet;

// Each advice has a no-break space before its dash.
QString advice(bool isBrowser) {
    if (isBrowser) {
        //: Reminder advice after the evidence, for a web browser
        return localized("ReminderCopy", "Close its tabs — if it doesn’t drop, quit it.");
    }
    //: Reminder advice after the evidence, for an app other than a web browser
    return localized("ReminderCopy", "Close its windows — if it doesn’t drop, quit it.");
}

// The share sentence, used by the reminder and the hover panel alike.
QString shareText(const AppCulprit& culprit, const QLocale& locale) {
    const QString share = formatPercent(culprit.share, locale);
    const QString size = reminderwords::size(culprit.footprint, locale);
    if (culprit.isMostlyStartedProcesses) {
        //: Reminder evidence, e.g. Cursor and its terminal hold 58% of the memory apps are using (15 GB).
        return localized("ReminderCopy", "%1 and its terminal hold %2 of the memory apps are using (%3).")
            .arg(culprit.name, share, size);
    }
    //: Reminder evidence, e.g. Google Chrome holds 58% of the memory apps are using (15 GB).
    return localized("ReminderCopy", "%1 holds %2 of the memory apps are using (%3).").arg(culprit.name, share, size);
}

QString quitHeadline(const QString& name) {
    //: Reminder headline, e.g. Quit Safari?
    return localized("ReminderCopy", "Quit %1?").arg(name);
}

QString grownLine(const AppCulprit& culprit, Quiet through, const QString& grown, const QString& period) {
    const bool terminal = culprit.isMostlyStartedProcesses;
    if (through == Quiet::inBackground) {
        if (terminal) {
            //: Reminder line under Quit Cursor?, e.g. It and its terminal grew 2 GB and kept growing in the background.
            return localized("ReminderCopy", "It and its terminal grew %1 and kept growing in the background.")
                .arg(grown);
        }
        //: Reminder line under Quit Safari?, e.g. It grew 3 GB in 5 hours and kept growing in the background.
        return localized("ReminderCopy", "It grew %1 in %2 and kept growing in the background.").arg(grown, period);
    }
    if (terminal) {
        //: Reminder line under Quit Cursor?, e.g. It and its terminal grew 2 GB and kept growing with its windows
        //: closed.
        return localized("ReminderCopy", "It and its terminal grew %1 and kept growing with its windows closed.")
            .arg(grown);
    }
    //: Reminder line under Quit Safari?, e.g. It grew 3 GB in 5 hours and kept growing after you closed its windows.
    return localized("ReminderCopy", "It grew %1 in %2 and kept growing after you closed its windows.")
        .arg(grown, period);
}

QString grownEvidence(const AppCulprit& culprit, std::optional<Quiet> through, const QString& size,
                      const QString& grown, const QString& period) {
    const bool terminal = culprit.isMostlyStartedProcesses;
    if (!through) {
        if (terminal) {
            //: Hover panel evidence, e.g. Cursor and its terminal are at 9 GB, up 2 GB in 30 minutes.
            return localized("ReminderCopy", "%1 and its terminal are at %2, up %3 in %4.")
                .arg(culprit.name, size, grown, period);
        }
        //: Hover panel evidence, e.g. Safari is at 9 GB, up 3 GB in 2 hours.
        return localized("ReminderCopy", "%1 is at %2, up %3 in %4.").arg(culprit.name, size, grown, period);
    }
    if (*through == Quiet::inBackground) {
        if (terminal) {
            //: Hover panel evidence, e.g. Cursor and its terminal grew 2 GB in 30 minutes, to 9 GB, and kept growing in
            //: the background.
            return localized("ReminderCopy",
                             "%1 and its terminal grew %2 in %3, to %4, and kept growing in the background.")
                .arg(culprit.name, grown, period, size);
        }
        //: Hover panel evidence, e.g. Safari grew 3 GB in 5 hours, to 9 GB, and kept growing in the background.
        return localized("ReminderCopy", "%1 grew %2 in %3, to %4, and kept growing in the background.")
            .arg(culprit.name, grown, period, size);
    }
    if (terminal) {
        //: Hover panel evidence, e.g. Cursor and its terminal grew 2 GB in 30 minutes, to 9 GB, and kept growing after
        //: you closed its windows.
        return localized("ReminderCopy",
                         "%1 and its terminal grew %2 in %3, to %4, and kept growing after you closed its windows.")
            .arg(culprit.name, grown, period, size);
    }
    //: Hover panel evidence, e.g. Safari grew 3 GB in 5 hours, to 9 GB, and kept growing after you closed its windows.
    return localized("ReminderCopy", "%1 grew %2 in %3, to %4, and kept growing after you closed its windows.")
        .arg(culprit.name, grown, period, size);
}

} // namespace

QuitCopy QuitCopy::of(const AppCulprit& culprit, const QLocale& locale) {
    if (!culprit.growth) {
        return {quitHeadline(culprit.name), shareText(culprit, locale)};
    }
    const auto& growth = *culprit.growth;
    const QString grown = reminderwords::size(growth.bytes, locale);
    const QString period = reminderwords::sinceStart(growth.over, locale);
    if (growth.grewThrough) {
        return {quitHeadline(culprit.name), grownLine(culprit, *growth.grewThrough, grown, period)};
    }
    //: Reminder headline, e.g. Safari up 3 GB
    const QString headline = localized("ReminderCopy", "%1 up %2").arg(culprit.name, grown);
    if (culprit.isMostlyStartedProcesses) {
        //: Reminder line under Cursor up 2 GB, e.g. Counting its terminal. Close its windows — if it doesn’t drop, quit
        //: it.
        return {headline, localized("ReminderCopy", "Counting its terminal. %1").arg(advice(culprit.isBrowser))};
    }
    //: Reminder line under Safari up 3 GB, e.g. In 2 hours. Close its tabs — if it doesn’t drop, quit it.
    return {headline, localized("ReminderCopy", "In %1. %2").arg(period, advice(culprit.isBrowser))};
}

QString QuitCopy::evidence(const AppCulprit& culprit, const QLocale& locale) {
    if (!culprit.growth) {
        return shareText(culprit, locale);
    }
    const auto& growth = *culprit.growth;
    return grownEvidence(culprit, growth.grewThrough, reminderwords::size(culprit.footprint, locale),
                         reminderwords::size(growth.bytes, locale), reminderwords::sinceStart(growth.over, locale));
}

} // namespace tolvenmark
