#pragma once

#include "actions/SystemRestart.h"
#include "panel/kit/TextLink.h"
#include "reminders/Snooze.h"
#include "support/Date.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace tolvenmark {

class Calendar;

// The texts of the action row and its restart confirmation that depend on what they show.

// "Safari didn’t quit. Force quitting it loses any unsaved work."
QString stuckQuitText(const QString& appName);

// The snoozed button's text and its spoken label, as of `now`: "Tonight, when you’re away", "Until 8 PM",
// or "Until 8 PM tomorrow" when the snooze ends on a later calendar day than `now`'s.
struct SnoozedTexts {
    QString visible;
    QString spoken;

    bool operator==(const SnoozedTexts&) const = default;
};
SnoozedTexts snoozedTexts(const Snooze& snooze, Date now, const Calendar& calendar, const QLocale& locale);

// What went wrong with the last restart, in the row's message line. `systemName` is the running system's
// ("Debian GNU/Linux"); the status is written as a plain signed number.
QString restartProblemText(const SystemRestart::Problem& problem, const QString& systemName);

// "Restart now" when windows reopen, else "Restart…".
QString confirmRestartLabel(bool reopenWindows);

// The note under the unticked reopen-windows box; none while it is ticked, and none when memory is not the
// problem (there is nothing true to say).
std::optional<QString> reopenNote(bool reopenWindows, bool isAboutMemory);

// What the confirmation shows before a checklist arrives.
QString checklistFallback();

// The install-instead link, "Debian 12.5 is waiting too. Install it instead", with its link part marked.
LinkedText installInsteadText(const QString& update);
// "Install Debian 12.5 instead"
QString installInsteadSpoken(const QString& update);

} // namespace tolvenmark
