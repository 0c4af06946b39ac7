#pragma once

#include "reminders/Snooze.h"
#include "support/AppFiles.h"
#include "support/Date.h"

#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvenmark {

class Calendar;

// What the system knows right now, in one value: what it advises, why, and the reading behind it. Written to
// "Status.json" for scripts and answered to the scriptable actions.
struct MacStatus {
    enum class Verdict { allGood, quit, restart, snoozed, watching };
    enum class Level { green, yellow, red };
    enum class Pressure { normal, warning, critical };

    static inline const QString fileName = QStringLiteral("Status.json");

    Verdict verdict = Verdict::allGood;
    QString summary;  // "Restart suggested: memory pressure yellow · up 12 days · swap 5.3 GB"
    QString headline; // the status headline of the reading
    // The builder always sets these five.
    std::optional<Level> level;
    std::optional<Pressure> pressure;
    std::optional<std::int64_t> uptimeSeconds;
    std::optional<std::uint64_t> swapUsedBytes;
    std::optional<std::uint64_t> swapTotalBytes;
    std::optional<QString> quitApp;   // only for quit and watching
    std::optional<Date> snoozedUntil; // only for snoozed
    std::optional<Date> remindedAt;   // only while a reminder is held by its cooldown
    std::optional<QString> pendingUpdate;
    Date updatedAt; // when the reading was taken
    std::int64_t checkIntervalSeconds = 0;
    bool isPaused = false;

    bool operator==(const MacStatus&) const = default;

    // "Status.json" in the folder of the app's files; none when that folder is unknown.
    static std::optional<QString> fileURL(const AppFiles& files = AppFiles());

    // The verdict as a sentence fragment: "All good", "Quit Safari suggested", "Snoozed until 8 PM", … A snoozed
    // status describes `snooze` when given, else the time it is snoozed until.
    QString verdictPhrase(const std::optional<Snooze>& snooze, Date now, const Calendar& calendar,
                          const QLocale& locale) const;
};

inline constexpr std::array<MacStatus::Verdict, 5> allVerdicts{MacStatus::Verdict::allGood, MacStatus::Verdict::quit,
                                                               MacStatus::Verdict::restart, MacStatus::Verdict::snoozed,
                                                               MacStatus::Verdict::watching};
inline constexpr std::array<MacStatus::Level, 3> allStatusLevels{MacStatus::Level::green, MacStatus::Level::yellow,
                                                                 MacStatus::Level::red};
inline constexpr std::array<MacStatus::Pressure, 3> allStatusPressures{
    MacStatus::Pressure::normal, MacStatus::Pressure::warning, MacStatus::Pressure::critical};

// The words scripts read, each the case's name ("allGood", "yellow", "warning"). They read back with
// caseWithRawValue(allVerdicts, text) and the like; a text that names no case gives none.
std::string_view rawValue(MacStatus::Verdict verdict);
std::string_view rawValue(MacStatus::Level level);
std::string_view rawValue(MacStatus::Pressure pressure);

// "memory pressure yellow", inside a sentence.
QString summaryPhrase(MacStatus::Pressure pressure);
// "Memory pressure yellow", starting one.
QString sentencePhrase(MacStatus::Pressure pressure);

// "Snoozed for tonight, when you’re away", "Snoozed until 8 PM", or "Snoozed until 9 AM tomorrow" when the snooze
// ends on the next calendar day.
QString snoozePhrase(const Snooze& snooze, Date now, const Calendar& calendar, const QLocale& locale);

} // namespace tolvenmark
