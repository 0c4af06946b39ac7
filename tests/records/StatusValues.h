/*
 * Shared values for status and reminder tests: gtest printers for QString and the MacStatus enums,
 * a fixed evening, a yellow health snapshot, and builders for app culprits and reminder reasons.
 */
#pragma once

#include "fakes/TextPrinter.h"
#include "health/HealthSnapshot.h"
#include "records/MacStatus.h"
#include "reminders/ReminderDecision.h"
#include "reminders/TestDates.h"

#include <QLocale>
#include <QString>
#include <ostream>

// Quotes the text so that empty strings and edge spaces are visible in gtest failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tolvenmark {

// The enums print as their raw values, so failures show the stored value rather than a name.
inline void PrintTo(MacStatus::Verdict verdict, std::ostream* out) {
    *out << rawValue(verdict);
}
inline void PrintTo(MacStatus::Level level, std::ostream* out) {
    *out << rawValue(level);
}
inline void PrintTo(MacStatus::Pressure pressure, std::ostream* out) {
    *out << rawValue(pressure);
}

namespace testing {

inline constexpr double GiB = 1024.0 * 1024.0 * 1024.0;
// 5,690,831,667 / 1,073,741,824 ≈ 5.30, so the "5.3 GB" label follows 1024-based units.
inline constexpr std::uint64_t swap5_3GB = 5'690'831'667; // shown as "5.3 GB"

inline const QLocale americanEnglish{QLocale::English, QLocale::UnitedStates};

// 2024-01-15 19:10 UTC, a Monday evening.
inline const Date evening = isoDate("2024-01-15T19:10:00Z");

// Up twelve days with yellow pressure and 5.3 GB of swap, read at `evening`.
inline HealthSnapshot yellowSnapshot() {
    // Twelve days and an hour up, awake one day of it, warning pressure, and 5.3 GB swapped out of
    // 8 GiB.
    HealthSnapshot snapshot;
    snapshot.uptime = 12 * 86400 + 3600;
    snapshot.memoryPressure = MemoryPressure::warning;
    snapshot.swapUsed = swap5_3GB;
    snapshot.swapTotal = 8 * 1'073'741'824ULL;
    snapshot.sampledAt = evening;
    snapshot.awake = 86400;
    return snapshot;
}

// Every culprit gets the same pid, a 6,000,000,000-byte footprint and a 0.5 share; only the name
// differs.
inline AppCulprit culpritNamed(const char* name) {
    AppCulprit culprit;
    culprit.name = QString::fromUtf8(name);
    culprit.pid = 4321;
    culprit.footprint = 6'000'000'000;
    culprit.share = 0.5;
    return culprit;
}

inline ReminderReason quitApp(const char* name) {
    return ReminderReason{ReminderReason::QuitApp{culpritNamed(name), MemoryTrouble{MemoryTrouble::HighPressure{}}}};
}
inline ReminderReason heavySwap() {
    return ReminderReason{ReminderReason::HeavySwap{swap5_3GB, 12 * 86400}};
}
inline ReminderReason afterSleep(std::optional<AppCulprit> culprit) {
    return ReminderReason{ReminderReason::PressureAfterSleep{AfterSleep{}, std::move(culprit)}};
}
inline ReminderReason quitDidntHelp(const char* name) {
    return ReminderReason{
        ReminderReason::QuitDidntHelp{QString::fromUtf8(name), MemoryTrouble{MemoryTrouble::HighPressure{}}}};
}

} // namespace testing
} // namespace tolvenmark
