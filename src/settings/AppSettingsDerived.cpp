#include "settings/AppSettings.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace tolvenmark {

namespace {

constexpr double secondsPerDay = 86400;

// A negative count, which neither the load nor the settings window lets through, counts as none rather than
// wrapping round to an immense size.
std::uint64_t bytesOfGibibytes(int gibibytes) {
    return static_cast<std::uint64_t>(std::max(gibibytes, 0)) << 30;
}

QTime timeOfDay(int minutesAfterMidnight) {
    return QTime(minutesAfterMidnight / 60, minutesAfterMidnight % 60, 0);
}

} // namespace

HealthThresholds AppSettings::healthThresholds() const {
    return HealthThresholds{
        .uptime = m_uptimeDays * secondsPerDay,
        .swapUsed = bytesOfGibibytes(m_swapGigabytes),
        .countsHighPressure = m_pressureThreshold == PressureThreshold::warning,
    };
}

// The default rules with the fields the user controls replaced. The uptime setting moves only the pressure
// reminders' uptime; the swap reminders keep theirs.
ReminderRules AppSettings::reminderRules() const {
    ReminderRules rules;
    rules.pressureUptime = m_uptimeDays * secondsPerDay;
    rules.countsHighPressure = m_pressureThreshold == PressureThreshold::warning;
    rules.swapUsed = bytesOfGibibytes(m_swapGigabytes);
    rules.cooldown = m_cooldown;
    rules.longestCooldown = std::max(rules.longestCooldown, m_cooldown);
    rules.snoozeEvening = timeOfDay(m_snoozeEvening);
    rules.snoozeMorning = timeOfDay(m_snoozeMorning);
    rules.suggestsQuitting = m_suggestsQuitting;
    // Long enough to see a quit through three readings.
    rules.quitWatch = std::max(rules.quitWatch, 3 * m_checkInterval);
    rules.schedule = m_remindsOnSchedule ? std::optional(m_scheduleDays * secondsPerDay) : std::nullopt;
    return rules;
}

BusySignals AppSettings::busySignals() const {
    return BusySignals{
        .ignoredApps = std::set<std::string>(m_ignoredApps.begin(), m_ignoredApps.end()),
        .checksDisplayAwake = m_waitsForDisplayAwake,
        .checksMicrophone = m_waitsForMicrophone,
        .checksCamera = m_waitsForCamera,
        .readers = m_busyReaders,
    };
}

void AppSettings::followDerivedValues() {
    m_announcedThresholds = healthThresholds();
    m_announcedRules = reminderRules();
    // The rules read every setting the thresholds read.
    for (const auto changed :
         {&AppSettings::uptimeDaysChanged, &AppSettings::pressureThresholdChanged, &AppSettings::swapGigabytesChanged,
          &AppSettings::cooldownChanged, &AppSettings::snoozeEveningChanged, &AppSettings::snoozeMorningChanged,
          &AppSettings::suggestsQuittingChanged, &AppSettings::checkIntervalChanged,
          &AppSettings::remindsOnScheduleChanged, &AppSettings::scheduleDaysChanged}) {
        connect(this, changed, this, &AppSettings::announceDerivedChanges);
    }
}

// Announces only a real change, so that a setting the rules do not read at the moment (the schedule's days
// while scheduled reminders are off) wakes nobody.
void AppSettings::announceDerivedChanges() {
    if (const HealthThresholds thresholds = healthThresholds(); thresholds != m_announcedThresholds) {
        m_announcedThresholds = thresholds;
        Q_EMIT healthThresholdsChanged();
    }
    if (ReminderRules rules = reminderRules(); rules != m_announcedRules) {
        m_announcedRules = std::move(rules);
        Q_EMIT reminderRulesChanged();
    }
}

} // namespace tolvenmark
