/*
 * Keeps the application's settings in memory, mirrored to a UserDefaults store when one is given.
 * Each setter emits its changed signal only on a change but writes the store every time. load
 * feeds each stored key, after validation, into those setters. The reset methods apply a fresh
 * instance's defaults and then delete the keys. Keys are stored under the names in keyNames;
 * enumerations are stored as raw text and the ignored apps as a string list.
 */
#include "settings/AppSettings.h"

#include "platform/defaults/UserDefaults.h"
#include "support/Observable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tolvenmark {

namespace {

// Position is the mapping in both directions. rawValue indexes this array with a Key's value, and
// appSettingsKeyFromRaw turns a found position back into a Key. So the names must stay in the
// enumeration's order, and a new Key needs its name at the matching index.
constexpr std::array<std::string_view, 16> keyNames{
    "CheckInterval",  "Appearance",        "SnoozeEvening",        "SnoozeMorning",
    "UptimeDays",     "PressureThreshold", "SwapGigabytes",        "Cooldown",
    "ReminderStyle",  "SuggestsQuitting",  "WaitsForDisplayAwake", "WaitsForMicrophone",
    "WaitsForCamera", "IgnoredApps",       "RemindsOnSchedule",    "ScheduleDays",
};

std::string keyText(AppSettings::Key key) {
    return std::string(rawValue(key));
}

// How each type is stored: numbers as numbers, enumerations as their raw text.
void write(UserDefaults& defaults, AppSettings::Key key, double value) {
    defaults.setDouble(keyText(key), value);
}
void write(UserDefaults& defaults, AppSettings::Key key, int value) {
    defaults.setInteger(keyText(key), value);
}
void write(UserDefaults& defaults, AppSettings::Key key, bool value) {
    defaults.setBool(keyText(key), value);
}
// Every enumeration goes through its own rawValue overload, so a PressureThreshold is stored as
// raw text that pressureThresholdFromRaw parses again in load.
template <class Enumeration>
requires std::is_enum_v<Enumeration>
void write(UserDefaults& defaults, AppSettings::Key key, Enumeration value) {
    defaults.setString(keyText(key), std::string(rawValue(value)));
}
void write(UserDefaults& defaults, AppSettings::Key key, const std::vector<std::string>& value) {
    defaults.setStringList(keyText(key), value);
}

template <class T, std::size_t count> bool isOneOf(const std::array<T, count>& choices, T value) {
    return std::ranges::find(choices, value) != choices.end();
}

// A stored whole number that is one of `choices`.
template <std::size_t count>
std::optional<int> chosen(std::optional<std::int64_t> stored, const std::array<int, count>& choices) {
    // The comparison runs on the 64-bit stored value, so the cast below only narrows a number
    // already equal to one of the int choices.
    if (!stored || !std::ranges::any_of(choices, [&](int choice) { return choice == *stored; })) {
        return std::nullopt;
    }
    return static_cast<int>(*stored);
}

// A stored whole number within `low` to `high`, both included.
std::optional<int> inRange(std::optional<std::int64_t> stored, int low, int high) {
    // A stored 45 against 1 to 30 is rejected here before the cast. So is any value beyond the int
    // range.
    if (!stored || *stored < low || *stored > high) {
        return std::nullopt;
    }
    return static_cast<int>(*stored);
}

} // namespace

std::string_view rawValue(AppSettings::Key key) {
    // at() throws std::out_of_range for a Key whose value is 16 or more, instead of reading past
    // the array.
    return keyNames.at(static_cast<std::size_t>(key));
}

std::optional<AppSettings::Key> appSettingsKeyFromRaw(std::string_view raw) {
    const auto it = std::ranges::find(keyNames, raw);
    if (it == keyNames.end()) {
        return std::nullopt;
    }
    // The found position becomes the Key's value. "Cooldown" is at index 7, so it becomes the Key
    // whose value is 7, which rawValue maps back to "Cooldown".
    return static_cast<AppSettings::Key>(it - keyNames.begin());
}

// load runs only with a store, and its setters then write each valid value back. Without a store
// the members keep their initializers; the resets rely on this when they build a fresh instance
// with nullptr.
AppSettings::AppSettings(UserDefaults* defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {
    if (m_defaults) {
        load();
    }
    followDerivedValues();
}

// Key by key: a value of the setting's type that passes validation goes through the setter, so it is written
// back; anything else leaves the default in memory and the stored value untouched.
void AppSettings::load() {
    const UserDefaults& stored = *m_defaults;
    // A key that gives no value, or a value outside the allowed set, leaves that member at its
    // default. The comparison is exact, so a stored double must equal one of the choices.
    if (const auto v = stored.doubleValue(keyText(Key::checkInterval)); v && isOneOf(checkIntervalChoices, *v)) {
        setCheckInterval(*v);
    }
    // and_then chains the raw-text parse, so an unknown raw text leaves the default, just as a
    // missing key does.
    if (const auto v = stored.stringValue(keyText(Key::appearance)).and_then(appearanceModeFromRaw)) {
        setAppearance(*v);
    }
    if (const auto v = chosen(stored.integerValue(keyText(Key::snoozeEvening)), snoozeEveningChoices)) {
        setSnoozeEvening(*v);
    }
    if (const auto v = chosen(stored.integerValue(keyText(Key::snoozeMorning)), snoozeMorningChoices)) {
        setSnoozeMorning(*v);
    }
    if (const auto v = inRange(stored.integerValue(keyText(Key::uptimeDays)), 1, 30)) {
        setUptimeDays(*v);
    }
    if (const auto v = stored.stringValue(keyText(Key::pressureThreshold)).and_then(pressureThresholdFromRaw)) {
        setPressureThreshold(*v);
    }
    if (const auto v = inRange(stored.integerValue(keyText(Key::swapGigabytes)), 1, 32)) {
        setSwapGigabytes(*v);
    }
    if (const auto v = stored.doubleValue(keyText(Key::cooldown)); v && isOneOf(cooldownChoices, *v)) {
        setCooldown(*v);
    }
    if (const auto v = stored.stringValue(keyText(Key::reminderStyle)).and_then(reminderStyleFromRaw)) {
        setReminderStyle(*v);
    }
    const std::array<std::pair<Key, void (AppSettings::*)(bool)>, 4> flags{{
        {Key::suggestsQuitting, &AppSettings::setSuggestsQuitting},
        {Key::waitsForDisplayAwake, &AppSettings::setWaitsForDisplayAwake},
        {Key::waitsForMicrophone, &AppSettings::setWaitsForMicrophone},
        {Key::waitsForCamera, &AppSettings::setWaitsForCamera},
    }};
    for (const auto& [key, setter] : flags) {
        if (const auto v = stored.boolValue(keyText(key))) {
            (this->*setter)(*v);
        }
    }
    // The list is taken as stored, with no checks on its entries or on duplicates.
    if (auto v = stored.stringListValue(keyText(Key::ignoredApps))) {
        setIgnoredApps(std::move(*v));
    }
    if (const auto v = stored.boolValue(keyText(Key::remindsOnSchedule))) {
        setRemindsOnSchedule(*v);
    }
    if (const auto v = chosen(stored.integerValue(keyText(Key::scheduleDays)), scheduleDayChoices)) {
        setScheduleDays(*v);
    }
}

template <class T> void AppSettings::assign(T& member, T value, void (AppSettings::*changed)(), Key key) {
    // The change test decides only the signal; the store is written every time. So load rewrites
    // each valid value it read, and a reset writes the defaults before removeKeys deletes them.
    assignIfChanged(member, std::move(value), this, changed);
    if (m_defaults) {
        write(*m_defaults, key, member);
    }
}

void AppSettings::setCheckInterval(double seconds) {
    assign(m_checkInterval, seconds, &AppSettings::checkIntervalChanged, Key::checkInterval);
}
void AppSettings::setAppearance(AppearanceMode mode) {
    assign(m_appearance, mode, &AppSettings::appearanceChanged, Key::appearance);
}
void AppSettings::setSnoozeEvening(int minutes) {
    assign(m_snoozeEvening, minutes, &AppSettings::snoozeEveningChanged, Key::snoozeEvening);
}
void AppSettings::setSnoozeMorning(int minutes) {
    assign(m_snoozeMorning, minutes, &AppSettings::snoozeMorningChanged, Key::snoozeMorning);
}
void AppSettings::setUptimeDays(int days) {
    assign(m_uptimeDays, days, &AppSettings::uptimeDaysChanged, Key::uptimeDays);
}
void AppSettings::setPressureThreshold(PressureThreshold threshold) {
    assign(m_pressureThreshold, threshold, &AppSettings::pressureThresholdChanged, Key::pressureThreshold);
}
void AppSettings::setSwapGigabytes(int gibibytes) {
    assign(m_swapGigabytes, gibibytes, &AppSettings::swapGigabytesChanged, Key::swapGigabytes);
}
void AppSettings::setCooldown(double seconds) {
    assign(m_cooldown, seconds, &AppSettings::cooldownChanged, Key::cooldown);
}
void AppSettings::setReminderStyle(ReminderStyle style) {
    assign(m_reminderStyle, style, &AppSettings::reminderStyleChanged, Key::reminderStyle);
}
void AppSettings::setSuggestsQuitting(bool suggests) {
    assign(m_suggestsQuitting, suggests, &AppSettings::suggestsQuittingChanged, Key::suggestsQuitting);
}
void AppSettings::setWaitsForDisplayAwake(bool waits) {
    assign(m_waitsForDisplayAwake, waits, &AppSettings::waitsForDisplayAwakeChanged, Key::waitsForDisplayAwake);
}
void AppSettings::setWaitsForMicrophone(bool waits) {
    assign(m_waitsForMicrophone, waits, &AppSettings::waitsForMicrophoneChanged, Key::waitsForMicrophone);
}
void AppSettings::setWaitsForCamera(bool waits) {
    assign(m_waitsForCamera, waits, &AppSettings::waitsForCameraChanged, Key::waitsForCamera);
}
void AppSettings::setIgnoredApps(std::vector<std::string> apps) {
    assign(m_ignoredApps, std::move(apps), &AppSettings::ignoredAppsChanged, Key::ignoredApps);
}
void AppSettings::setRemindsOnSchedule(bool reminds) {
    assign(m_remindsOnSchedule, reminds, &AppSettings::remindsOnScheduleChanged, Key::remindsOnSchedule);
}
void AppSettings::setScheduleDays(int days) {
    assign(m_scheduleDays, days, &AppSettings::scheduleDaysChanged, Key::scheduleDays);
}

void AppSettings::addIgnoredApp(const std::string& app) {
    // A duplicate is not added twice, yet the signal is still emitted and the list written, as for
    // a real change.
    if (std::ranges::find(m_ignoredApps, app) == m_ignoredApps.end()) {
        m_ignoredApps.push_back(app);
    }
    writeIgnoredApps();
}

void AppSettings::removeIgnoredApp(const std::string& app) {
    std::erase(m_ignoredApps, app);
    writeIgnoredApps();
}

void AppSettings::writeIgnoredApps() {
    // Emits unconditionally, unlike assign, because callers have already changed the list in
    // place.
    Q_EMIT ignoredAppsChanged();
    if (m_defaults) {
        write(*m_defaults, Key::ignoredApps, m_ignoredApps);
    }
}

void AppSettings::resetGeneral() {
    // A store-less instance holds the initial defaults without reading or writing any store. The
    // setters then write those defaults and emit where values change. removeKeys finally deletes
    // the keys, so the next load finds nothing and the member initializers decide.
    const AppSettings fresh(nullptr);
    setCheckInterval(fresh.checkInterval());
    setAppearance(fresh.appearance());
    setSnoozeEvening(fresh.snoozeEvening());
    setSnoozeMorning(fresh.snoozeMorning());
    removeKeys({Key::checkInterval, Key::appearance, Key::snoozeEvening, Key::snoozeMorning});
}

void AppSettings::resetReminders() {
    // Covers the reminder keys, the ignored apps and the schedule; the general keys are left
    // untouched.
    const AppSettings fresh(nullptr);
    setUptimeDays(fresh.uptimeDays());
    setPressureThreshold(fresh.pressureThreshold());
    setSwapGigabytes(fresh.swapGigabytes());
    setCooldown(fresh.cooldown());
    setReminderStyle(fresh.reminderStyle());
    setSuggestsQuitting(fresh.suggestsQuitting());
    setWaitsForDisplayAwake(fresh.waitsForDisplayAwake());
    setWaitsForMicrophone(fresh.waitsForMicrophone());
    setWaitsForCamera(fresh.waitsForCamera());
    setIgnoredApps(fresh.ignoredApps());
    setRemindsOnSchedule(fresh.remindsOnSchedule());
    setScheduleDays(fresh.scheduleDays());
    removeKeys({Key::uptimeDays, Key::pressureThreshold, Key::swapGigabytes, Key::cooldown, Key::reminderStyle,
                Key::suggestsQuitting, Key::waitsForDisplayAwake, Key::waitsForMicrophone, Key::waitsForCamera,
                Key::ignoredApps, Key::remindsOnSchedule, Key::scheduleDays});
}

void AppSettings::removeKeys(std::initializer_list<Key> keys) {
    // A store-less instance, such as the fresh one a reset builds, has nothing to remove.
    if (!m_defaults) {
        return;
    }
    for (const Key key : keys) {
        m_defaults->remove(keyText(key));
    }
}

} // namespace tolvenmark
