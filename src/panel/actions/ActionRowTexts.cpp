#include "panel/actions/ActionRowTexts.h"

#include "support/Calendar.h"
#include "support/ListFormat.h"
#include "support/Text.h"

namespace tolvenmark {

QString stuckQuitText(const QString& appName) {
    //: Notch, when an app asked to quit is still running, e.g. Safari didn’t quit…
    return localized("NotchActionRow", "%1 didn’t quit. Force quitting it loses any unsaved work.").arg(appName);
}

SnoozedTexts snoozedTexts(const Snooze& snooze, Date now, const Calendar& calendar, const QLocale& locale) {
    if (snooze.isTonight()) {
        //: Snoozed button in the hover panel, while the Tonight snooze waits for a break on the charger
        return {localized("NotchActionRow", "Tonight, when you’re away"),
                //: VoiceOver, while the Tonight snooze waits for a break on the charger
                localized("NotchActionRow", "Snoozed for tonight, when you’re away"),
                //: Snoozed button in a narrow row, while the Tonight snooze waits for a break
                localized("NotchActionRow", "Tonight")};
    }
    const QString time = snoozeTimeText(snooze.until, calendar, locale);
    if (calendar.day(snooze.until) > calendar.day(now)) {
        //: Snoozed button in the hover panel, e.g. Until 8 PM tomorrow
        return {localized("NotchActionRow", "Until %1 tomorrow").arg(time),
                //: VoiceOver, e.g. Snoozed until 8 PM tomorrow
                localized("NotchActionRow", "Snoozed until %1 tomorrow").arg(time),
                //: Snoozed button in a narrow row, for a snooze that ends tomorrow
                localized("NotchActionRow", "Tomorrow")};
    }
    //: Snoozed button in the hover panel, e.g. Until 8 PM
    return {localized("NotchActionRow", "Until %1").arg(time),
            //: VoiceOver, e.g. Snoozed until 8 PM
            localized("NotchActionRow", "Snoozed until %1").arg(time), time};
}

namespace {

QString heldOffText(const SystemRestart::HeldOff& held) {
    QString why = held.why.trimmed();
    while (why.endsWith(u'.')) {
        why.chop(1);
    }
    const QString who = held.who.trimmed();
    if (who.isEmpty() && why.isEmpty()) {
        //: Notch, after a restart found a program without a name or reason holding restarts off
        return localized("RestartConfirmation", "A program is holding restarts off, so nothing was closed. Choose "
                                                "Restart… again once it’s done.");
    }
    if (who.isEmpty()) {
        //: Notch, after a restart found a program without a name holding restarts off, e.g. … off: Package updates…
        return localized("RestartConfirmation", "A program is holding restarts off: %1. Nothing was closed. Choose "
                                                "Restart… again once it’s done.")
            .arg(why);
    }
    if (why.isEmpty()) {
        //: Notch, after a restart found a program holding restarts off, e.g. Software Updates is holding…
        return localized("RestartConfirmation", "%1 is holding restarts off, so nothing was closed. Choose Restart… "
                                                "again once it’s done.")
            .arg(who);
    }
    //: Notch, after a restart found a program holding restarts off and why, e.g. Software Updates is holding
    //: restarts off: Package updates are being installed. …
    return localized("RestartConfirmation", "%1 is holding restarts off: %2. Nothing was closed. Choose Restart… "
                                            "again once it’s done.")
        .arg(who, why);
}

} // namespace

QString restartProblemText(const SystemRestart::Problem& problem, const QString& systemName, const QLocale& locale) {
    if (const auto* open = std::get_if<SystemRestart::AppsStillOpen>(&problem)) {
        if (open->apps.isEmpty()) {
            //: Notch, after a restart gave up because an app without a name kept its window open
            return localized("RestartConfirmation", "An app kept a window open, so the computer didn’t restart. Save "
                                                    "your work there and close it, then choose Restart… again.");
        }
        const QString apps = formatList(open->apps, ListKind::conjunction, locale);
        if (open->apps.size() == 1) {
            //: Notch, after a restart gave up because an app kept its window open, e.g. Text Editor kept a window…
            return localized("RestartConfirmation", "%1 kept a window open, so the computer didn’t restart. Save your "
                                                    "work there and close it, then choose Restart… again.")
                .arg(apps);
        }
        //: Notch, after a restart gave up because apps kept windows open, e.g. Text Editor and Terminal kept…
        return localized("RestartConfirmation", "%1 kept windows open, so the computer didn’t restart. Save your work "
                                                "there and close them, then choose Restart… again.")
            .arg(apps);
    }
    if (const auto* refused = std::get_if<SystemRestart::NotPermitted>(&problem)) {
        if (refused->outright) {
            //: Notch, after the system refused a restart for this account, where no password prompt could help
            return localized("RestartConfirmation", "This account isn’t allowed to restart the computer. An "
                                                    "administrator can restart it, or allow this account to.");
        }
        //: Notch, after a restart whose password prompt was declined or could not be shown
        return localized("RestartConfirmation", "The restart wasn’t allowed. Choose Restart… again and enter your "
                                                "password when asked, or choose Restart from your desktop’s system "
                                                "menu.");
    }
    if (const auto* held = std::get_if<SystemRestart::HeldOff>(&problem)) {
        return heldOffText(*held);
    }
    switch (std::get<SystemRestart::Failed>(problem).status) {
    case RestartStatus::noRebootService:
        //: Notch, after a restart found nothing on the computer that can restart it
        return localized("RestartConfirmation", "Nothing on this computer took the request to restart. Choose "
                                                "Restart from your desktop’s system menu instead.");
    case RestartStatus::locksUnknown:
        //: Notch, after a restart could not learn from the system whether a program is holding restarts off
        return localized("RestartConfirmation", "Tolvenmark couldn’t tell whether a program is holding restarts "
                                                "off, so nothing was closed. Choose Restart… again in a moment.");
    case RestartStatus::windowsUnknown:
        //: Notch, after a restart that could not ask the apps to close first
        return localized("RestartConfirmation", "Tolvenmark can’t ask apps to close on this desktop, so it didn’t "
                                                "restart. Choose Restart from your desktop’s system menu instead.");
    default:
        break;
    }
    //: Notch, after the restart request failed, e.g. Debian GNU/Linux didn’t start the restart.
    return localized("RestartConfirmation",
                     "%1 didn’t start the restart. Choose Restart from your desktop’s system menu instead.")
        .arg(systemName);
}

QString restartWaitingText(const QStringList& apps, const QLocale& locale) {
    if (apps.isEmpty()) {
        //: Notch, while a restart waits for apps without a name to close their windows
        return localized("RestartConfirmation", "Waiting for the open apps to close before restarting. Answer any "
                                                "that asks about unsaved work.");
    }
    const QString names = formatList(apps, ListKind::conjunction, locale);
    if (apps.size() == 1) {
        //: Notch, while a restart waits for an app to close its windows, e.g. Waiting for Text Editor to close…
        return localized("RestartConfirmation", "Waiting for %1 to close before restarting. If it asks about unsaved "
                                                "work, answer it there.")
            .arg(names);
    }
    //: Notch, while a restart waits for apps to close, e.g. Waiting for Text Editor and Terminal to close…
    return localized("RestartConfirmation", "Waiting for %1 to close before restarting. Answer any that asks about "
                                            "unsaved work.")
        .arg(names);
}

QString confirmRestartLabel(const RestartRoute& route) {
    if (!route.showsDialog) {
        //: Notch button that confirms a restart
        return localized("RestartConfirmation", "Restart now");
    }
    //: Notch button that opens the desktop's own restart dialog
    return localized("RestartConfirmation", "Restart…");
}

std::optional<QString> reopenNote(bool reopenWindows, bool isAboutMemory, RestartRoute::Reopening reopening) {
    switch (reopening) {
    case RestartRoute::Reopening::desktopDecides:
        //: Restart confirmation, under the Reopen windows checkbox, on a desktop that does not take the choice
        return localized("RestartConfirmation", "Your desktop decides what reopens.");
    case RestartRoute::Reopening::never:
        //: Restart confirmation, under the Reopen windows checkbox, where nothing reopens windows after a restart
        return localized("RestartConfirmation", "Windows don’t reopen after this restart.");
    case RestartRoute::Reopening::honoured:
        break;
    }
    if (reopenWindows || !isAboutMemory) {
        return std::nullopt;
    }
    //: Restart confirmation, under the Reopen windows checkbox, unticked for memory
    return localized("RestartConfirmation", "Off because memory is the problem, so apps start fresh.");
}

QString checklistFallback() {
    //: Restart confirmation in the notch
    return localized("RestartConfirmation", "Apps will ask about unsaved work first.");
}

LinkedText installInsteadText(const QString& update) {
    //: Under the notch buttons, e.g. macOS 27.1 is waiting too. Install it instead
    const QString pattern = localized("NotchActionRow", "%1 is waiting too. %2");
    //: Link under the notch buttons that opens Software Update
    return LinkedText::fill(pattern, update, localized("NotchActionRow", "Install it instead"));
}

QString installInsteadSpoken(const QString& update) {
    //: VoiceOver, e.g. Install macOS 27.1 instead
    return localized("NotchActionRow", "Install %1 instead").arg(update);
}

} // namespace tolvenmark
