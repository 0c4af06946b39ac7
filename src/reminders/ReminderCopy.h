#pragma once

#include "health/MacOSVersion.h"
#include "health/PressureHistory.h"
#include "reminders/Reminder.h"
#include "support/Date.h"

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace tolvenmark {

class Calendar;
struct AppCulprit;
struct KnownBug;
struct ReminderReason;
struct ReminderRules;

// Turns a reason into the words of one reminder. Built anew for every reminder by the scheduler, which
// fills in the facts of the running system; keeps no state.
struct ReminderCopy {
    PressureHistory pressure;
    // Bytes the display server holds; given only for the pressure and swap reasons while quitting
    // suggestions are on.
    std::optional<std::uint64_t> windowServer;
    // The display server's process name ("Xorg", "gnome-shell"); empty when unknown.
    QString windowServerName;
    // The running system's macOS version: none on Linux, where no known-defect reason arises.
    std::optional<MacOSVersion> macOS;
    // The running system's name ("Debian GNU/Linux"), for the pending update and the known defect.
    QString systemName = QStringLiteral("Linux");
    bool isLate = false; // isLateAt(now) under the user's rules
    Date now;
    QLocale locale; // for numbers, sizes and durations

    Reminder reminder(const ReminderReason& reason) const;

    // The hover panel's sentence about the app to quit.
    static QString culpritEvidence(const AppCulprit& culprit, const QLocale& locale);
    // The hover panel's sentence about a known defect; the version's name keeps its ordinary space.
    static QString knownBugEvidence(const KnownBug& bug, const MacOSVersion& macOS, const QLocale& locale);
    // The same sentence naming the system as given, for a system with no macOS version.
    static QString knownBugEvidence(const KnownBug& bug, const QString& systemName, const QLocale& locale);
    // The largest non-zero of days, hours and minutes, rounded down, in wide words with no-break spaces:
    // 90 minutes reads "1 hour", 2 days 5 hours "2 days", under a minute "0 minutes". Safe for any input:
    // NaN counts as 0 and durations beyond what a count holds are held there.
    static QString durationText(double seconds, const QLocale& locale);
    // Whether `now` lies in the evening-to-morning window of `rules` in `calendar`. Equal evening and
    // morning are never late.
    static bool isLateAt(Date now, const ReminderRules& rules, const Calendar& calendar);
};

} // namespace tolvenmark
