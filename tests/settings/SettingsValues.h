/*
 * Shared helpers for the settings tests. settingsValues turns a store into a JSON object keyed
 * like the stored settings, so it can be compared with defaultSettingsValues or another literal.
 * SettingsSignals records by name each signal an AppSettings emits after it is attached, including
 * the two derived-value signals.
 */
#pragma once

#include "settings/AppSettings.h"

#include <QObject>
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tolvenmark::testing {

// The sixteen settings in memory, in their stored form under their stored keys, so that a whole store can be
// compared with a literal in one step.
inline nlohmann::json settingsValues(const AppSettings& s) {
    // Enum settings go through rawValue, so they appear as the strings the defaults literal uses,
    // such as "automatic". nlohmann::json objects compare by key, so the key order here does not
    // matter.
    return {
        {"CheckInterval", s.checkInterval()},
        {"Appearance", rawValue(s.appearance())},
        {"SnoozeEvening", s.snoozeEvening()},
        {"SnoozeMorning", s.snoozeMorning()},
        {"UptimeDays", s.uptimeDays()},
        {"PressureThreshold", rawValue(s.pressureThreshold())},
        {"SwapGigabytes", s.swapGigabytes()},
        {"Cooldown", s.cooldown()},
        {"ReminderStyle", rawValue(s.reminderStyle())},
        {"SuggestsQuitting", s.suggestsQuitting()},
        {"WaitsForDisplayAwake", s.waitsForDisplayAwake()},
        {"WaitsForMicrophone", s.waitsForMicrophone()},
        {"WaitsForCamera", s.waitsForCamera()},
        {"IgnoredApps", s.ignoredApps()},
        {"RemindsOnSchedule", s.remindsOnSchedule()},
        {"ScheduleDays", s.scheduleDays()},
    };
}

// The values of a store that read nothing.
inline const nlohmann::json defaultSettingsValues = nlohmann::json::parse(R"({
    "CheckInterval": 300, "Appearance": "automatic", "SnoozeEvening": 1200, "SnoozeMorning": 540,
    "UptimeDays": 7, "PressureThreshold": "warning", "SwapGigabytes": 4, "Cooldown": 14400,
    "ReminderStyle": "banner", "SuggestsQuitting": true, "WaitsForDisplayAwake": true, "WaitsForMicrophone": true,
    "WaitsForCamera": true, "RemindsOnSchedule": false, "ScheduleDays": 10,
    "IgnoredApps": ["caffeinate", "systemd-inhibit", "com.obsproject.Studio"]
})");

// Records which signals of a store fired, by property name, sorted so that the order of the derived values'
// signals against their inputs' does not matter.
class SettingsSignals {
public:
    explicit SettingsSignals(AppSettings& settings) {
        // 18 entries: the 16 stored settings plus healthThresholds and reminderRules.
        const std::array<std::pair<const char*, void (AppSettings::*)()>, 18> signals{{
            {"checkInterval", &AppSettings::checkIntervalChanged},
            {"appearance", &AppSettings::appearanceChanged},
            {"snoozeEvening", &AppSettings::snoozeEveningChanged},
            {"snoozeMorning", &AppSettings::snoozeMorningChanged},
            {"uptimeDays", &AppSettings::uptimeDaysChanged},
            {"pressureThreshold", &AppSettings::pressureThresholdChanged},
            {"swapGigabytes", &AppSettings::swapGigabytesChanged},
            {"cooldown", &AppSettings::cooldownChanged},
            {"reminderStyle", &AppSettings::reminderStyleChanged},
            {"suggestsQuitting", &AppSettings::suggestsQuittingChanged},
            {"waitsForDisplayAwake", &AppSettings::waitsForDisplayAwakeChanged},
            {"waitsForMicrophone", &AppSettings::waitsForMicrophoneChanged},
            {"waitsForCamera", &AppSettings::waitsForCameraChanged},
            {"ignoredApps", &AppSettings::ignoredAppsChanged},
            {"remindsOnSchedule", &AppSettings::remindsOnScheduleChanged},
            {"scheduleDays", &AppSettings::scheduleDaysChanged},
            {"healthThresholds", &AppSettings::healthThresholdsChanged},
            {"reminderRules", &AppSettings::reminderRulesChanged},
        }};
        for (const auto& [name, signal] : signals) {
            // m_context is the connection's context object, so destroying the recorder destroys it
            // and Qt drops every connection. The lambda capturing this can then never run on a
            // dead recorder. Each name is copied into a std::string.
            QObject::connect(&settings, signal, &m_context,
                             [this, name = std::string(name)] { m_fired.push_back(name); });
        }
    }

    // Returns a sorted copy. m_fired itself stays in emission order.
    std::vector<std::string> fired() const {
        auto sorted = m_fired;
        std::ranges::sort(sorted);
        return sorted;
    }
    // Forgets recorded names while keeping the connections, so a test can count only what follows.
    void clear() { m_fired.clear(); }

private:
    QObject m_context;
    std::vector<std::string> m_fired;
};

} // namespace tolvenmark::testing
