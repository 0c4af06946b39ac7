#include "panel/actions/ActionRowTexts.h"

#include "support/Calendar.h"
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
                localized("NotchActionRow", "Snoozed for tonight, when you’re away")};
    }
    const QString time = snoozeTimeText(snooze.until, calendar, locale);
    if (calendar.day(snooze.until) > calendar.day(now)) {
        //: Snoozed button in the hover panel, e.g. Until 8 PM tomorrow
        return {localized("NotchActionRow", "Until %1 tomorrow").arg(time),
                //: VoiceOver, e.g. Snoozed until 8 PM tomorrow
                localized("NotchActionRow", "Snoozed until %1 tomorrow").arg(time)};
    }
    //: Snoozed button in the hover panel, e.g. Until 8 PM
    return {localized("NotchActionRow", "Until %1").arg(time),
            //: VoiceOver, e.g. Snoozed until 8 PM
            localized("NotchActionRow", "Snoozed until %1").arg(time)};
}

QString restartProblemText(const SystemRestart::Problem& problem, const QString& systemName) {
    if (const auto* failed = std::get_if<SystemRestart::Failed>(&problem)) {
        //: Notch, after the restart request failed, e.g. Debian GNU/Linux didn’t start the restart (error -600).
        return localized("RestartConfirmation", "%1 didn’t start the restart (error %2).")
            .arg(systemName, QString::number(failed->status));
    }
    //: Notch, after the system refused a restart because the user may not restart it
    return localized("RestartConfirmation", "Tolvenmark isn’t allowed to restart your computer.");
}

QString confirmRestartLabel(bool reopenWindows) {
    if (reopenWindows) {
        //: Notch button that confirms a restart
        return localized("RestartConfirmation", "Restart now");
    }
    //: Notch button that opens Apple's Restart dialog, to restart without reopening windows
    return localized("RestartConfirmation", "Restart…");
}

std::optional<QString> reopenNote(bool reopenWindows, bool isAboutMemory) {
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
