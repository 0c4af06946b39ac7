#pragma once

#include "health/HealthThresholds.h"
#include "reminders/BusySignals.h"
#include "reminders/ReminderRules.h"
#include "reminders/ReminderStyle.h"
#include "settings/AppearanceMode.h"
#include "settings/PressureThreshold.h"
#include "settings/SettingsChoices.h"

#include <QObject>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenmark {

class UserDefaults;

// The user's sixteen settings. Every assignment writes through to the shared user defaults, changed or not,
// and notifies only on a change; the stored values are read back, validated, once at construction. A value
// that fails validation stays stored but ignored until the setting is next assigned. Without user defaults
// nothing is read or written. Reports no errors and logs nothing. Main thread only.
class AppSettings final : public QObject {
    Q_OBJECT

public:
    // The user-defaults key of each setting.
    enum class Key {
        checkInterval,
        appearance,
        snoozeEvening,
        snoozeMorning,
        uptimeDays,
        pressureThreshold,
        swapGigabytes,
        cooldown,
        reminderStyle,
        suggestsQuitting,
        waitsForDisplayAwake,
        waitsForMicrophone,
        waitsForCamera,
        ignoredApps,
        remindsOnSchedule,
        scheduleDays,
    };

    // `defaults` is the one shared store, not owned; null keeps the values in memory only.
    explicit AppSettings(UserDefaults* defaults, QObject* parent = nullptr);

    double checkInterval() const { return m_checkInterval; } // seconds between readings
    AppearanceMode appearance() const { return m_appearance; }
    int snoozeEvening() const { return m_snoozeEvening; } // minutes after midnight
    int snoozeMorning() const { return m_snoozeMorning; } // minutes after midnight
    int uptimeDays() const { return m_uptimeDays; }
    PressureThreshold pressureThreshold() const { return m_pressureThreshold; }
    int swapGigabytes() const { return m_swapGigabytes; } // GiB
    double cooldown() const { return m_cooldown; }        // seconds
    ReminderStyle reminderStyle() const { return m_reminderStyle; }
    bool suggestsQuitting() const { return m_suggestsQuitting; }
    bool waitsForDisplayAwake() const { return m_waitsForDisplayAwake; }
    bool waitsForMicrophone() const { return m_waitsForMicrophone; }
    bool waitsForCamera() const { return m_waitsForCamera; }
    // Process names or app IDs whose keeping the display awake does not count as busy.
    const std::vector<std::string>& ignoredApps() const { return m_ignoredApps; }
    bool remindsOnSchedule() const { return m_remindsOnSchedule; }
    int scheduleDays() const { return m_scheduleDays; }

    void setCheckInterval(double seconds);
    void setAppearance(AppearanceMode mode);
    void setSnoozeEvening(int minutes);
    void setSnoozeMorning(int minutes);
    void setUptimeDays(int days);
    void setPressureThreshold(PressureThreshold threshold);
    void setSwapGigabytes(int gibibytes);
    void setCooldown(double seconds);
    void setReminderStyle(ReminderStyle style);
    void setSuggestsQuitting(bool suggests);
    void setWaitsForDisplayAwake(bool waits);
    void setWaitsForMicrophone(bool waits);
    void setWaitsForCamera(bool waits);
    void setIgnoredApps(std::vector<std::string> apps); // notifies when the lists differ, order included
    void setRemindsOnSchedule(bool reminds);
    void setScheduleDays(int days);

    // In-place edits of the settings window: each notifies and writes the whole list, even when it left the
    // list as it was. Adding appends only an app the list does not hold; removing drops every equal entry.
    void addIgnoredApp(const std::string& app);
    void removeIgnoredApp(const std::string& app);

    // Each assigns its tab's settings their defaults, then removes their keys so a later start finds them
    // absent. Neither touches the other tab's settings.
    void resetGeneral();
    void resetReminders();

    // Values derived from the settings, computed at every read.
    HealthThresholds healthThresholds() const;
    ReminderRules reminderRules() const;
    // The interruption gate reads this at every check, so a change needs no notice. Always with the
    // platform's readers, made once per store.
    BusySignals busySignals() const;

Q_SIGNALS:
    void checkIntervalChanged();
    void appearanceChanged();
    void snoozeEveningChanged();
    void snoozeMorningChanged();
    void uptimeDaysChanged();
    void pressureThresholdChanged();
    void swapGigabytesChanged();
    void cooldownChanged();
    void reminderStyleChanged();
    void suggestsQuittingChanged();
    void waitsForDisplayAwakeChanged();
    void waitsForMicrophoneChanged();
    void waitsForCameraChanged();
    void ignoredAppsChanged();
    void remindsOnScheduleChanged();
    void scheduleDaysChanged();
    // Only when the derived value differs from the one last announced.
    void healthThresholdsChanged();
    void reminderRulesChanged();

private:
    void load();
    template <class T> void assign(T& member, T value, void (AppSettings::*changed)(), Key key);
    void writeIgnoredApps();
    void removeKeys(std::initializer_list<Key> keys);
    void followDerivedValues();
    void announceDerivedChanges();

    UserDefaults* m_defaults;

    double m_checkInterval = 300;
    AppearanceMode m_appearance = AppearanceMode::automatic;
    int m_snoozeEvening = 1200;
    int m_snoozeMorning = 540;
    int m_uptimeDays = 7;
    PressureThreshold m_pressureThreshold = PressureThreshold::warning;
    int m_swapGigabytes = 4;
    double m_cooldown = 14400;
    ReminderStyle m_reminderStyle = ReminderStyle::banner;
    bool m_suggestsQuitting = true;
    bool m_waitsForDisplayAwake = true;
    bool m_waitsForMicrophone = true;
    bool m_waitsForCamera = true;
    std::vector<std::string> m_ignoredApps{defaultIgnoredApps.begin(), defaultIgnoredApps.end()};
    bool m_remindsOnSchedule = false;
    int m_scheduleDays = 10;

    // What the derived-value signals last announced.
    HealthThresholds m_announcedThresholds;
    ReminderRules m_announcedRules;

    BusySignals::Readers m_busyReaders = BusySignals::Readers::system();
};

// The user-defaults key: "CheckInterval", "Appearance", …
std::string_view rawValue(AppSettings::Key key);
// Exactly the sixteen keys; any other text gives none.
std::optional<AppSettings::Key> appSettingsKeyFromRaw(std::string_view raw);

} // namespace tolvenmark
