#pragma once

#include "records/MacStatus.h"
#include "reminders/SnoozeOption.h"
#include "support/Date.h"

#include <QString>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvenmark {

// The machine's health as the scriptable actions answer it, made from one status.
using MacHealthVerdict = MacStatus::Verdict;
enum class MacHealthPressure { green, yellow, red };
inline constexpr std::array<MacHealthPressure, 3> allMacHealthPressures{
    MacHealthPressure::green, MacHealthPressure::yellow, MacHealthPressure::red};
// How long Snooze Reminders snoozes; case for case a snooze option.
enum class SnoozeDuration { oneHour, tonight, tomorrow };

inline constexpr std::array<SnoozeDuration, 3> allSnoozeDurations{SnoozeDuration::oneHour, SnoozeDuration::tonight,
                                                                  SnoozeDuration::tomorrow};

// The value of each case is its name; values read back with caseWithRawValue.
std::string_view rawValue(MacHealthPressure pressure);
std::string_view rawValue(SnoozeDuration duration);
SnoozeOption snoozeOption(SnoozeDuration duration);

struct MacHealth {
    MacHealthVerdict verdict = MacHealthVerdict::allGood;
    std::int64_t uptimeDays = 0; // whole days, rounded down
    MacHealthPressure pressure = MacHealthPressure::green;
    double swapUsed = 0; // bytes
    QString headline;
    QString summary;
    std::optional<QString> quitApp;
    std::optional<Date> snoozedUntil;
    std::optional<QString> pendingUpdate;
    Date checkedAt;

    bool operator==(const MacHealth&) const = default;

    // None unless the status has its uptime, pressure and swap, which every built status has.
    static std::optional<MacHealth> make(const MacStatus& status);

    // The properties under their names, absent ones left out, times as "Status.json" writes them.
    QVariantMap properties() const;
};

// The one error of the actions.
struct MacHealthError {
    enum class Kind { noReading };
    Kind kind = Kind::noReading;

    bool operator==(const MacHealthError&) const = default;

    static MacHealthError noReading() { return MacHealthError{Kind::noReading}; }
    QString message() const;
};

} // namespace tolvenmark
