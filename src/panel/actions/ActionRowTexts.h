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
// or "Until 8 PM tomorrow" when the snooze ends on a later calendar day than `now`'s; and the brief form a
// narrow row shows instead ("Tonight", "8 PM", "Tomorrow").
struct SnoozedTexts {
    QString visible;
    QString spoken;
    QString brief = {};

    bool operator==(const SnoozedTexts&) const = default;
};
SnoozedTexts snoozedTexts(const Snooze& snooze, Date now, const Calendar& calendar, const QLocale& locale);

// What went wrong with the last restart and what to do now, in the row's message line; never a bare status.
// `systemName` is the running system's ("Debian GNU/Linux"); app names are listed in `locale`.
QString restartProblemText(const SystemRestart::Problem& problem, const QString& systemName, const QLocale& locale);

// While a restart waits for apps to close: which ones, and what to do about them.
QString restartWaitingText(const QStringList& apps, const QLocale& locale);

// "Restart…" where the desktop asks once more in a dialog of its own, else "Restart now": where no dialog
// comes, the confirmation is the dialog.
QString confirmRestartLabel(const RestartRoute& route);

// The note under the reopen-windows box: where the desktop does not take the choice, that it does not (ticked
// or not); else, under the unticked box, why when memory is the problem, and none otherwise.
std::optional<QString> reopenNote(bool reopenWindows, bool isAboutMemory,
                                  RestartRoute::Reopening reopening = RestartRoute::Reopening::honoured);

// What the confirmation shows before a checklist arrives.
QString checklistFallback();

// The install-instead link, "Debian 12.5 is waiting too. Install it instead", with its link part marked.
LinkedText installInsteadText(const QString& update);
// "Install Debian 12.5 instead"
QString installInsteadSpoken(const QString& update);

} // namespace tolvenmark
