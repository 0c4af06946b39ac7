/*
 * Checks how AppSettings writes and announces changes. SettingsStore gives each test a
 * UserDefaults on a temporary file, and onDisk rereads that file through a separate UserDefaults.
 * Setter cases assign each setting its stored default and then another value, expecting a write
 * both times but signals only for the change. Reset cases load a file with every setting stored
 * and expect a tab's reset to remove its keys, restore its values and fire its signals. Edits to
 * the ignored-apps list are shown to write and notify even when they change nothing.
 */
#include "settings/AppSettings.h"

#include "SettingsValues.h"
#include "fakes/TempDir.h"
#include "platform/defaults/UserDefaults.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using nlohmann::json;
using testing::SettingsSignals;
using testing::settingsValues;
using Strings = std::vector<std::string>;

class SettingsStore : public ::testing::Test {
protected:
    QString path() const { return m_dir.file(QStringLiteral("Defaults.json")); }
    // What an independent reader finds on disk.
    std::optional<json> onDisk(const std::string& key) const { return UserDefaults(path()).jsonValue(key); }

    testing::TempDir m_dir;
    // m_dir is declared before m_defaults, so the directory exists when m_defaults' initializer
    // calls path().
    UserDefaults m_defaults{path()};
};

struct SetterCase {
    const char* key;
    // Converts the JSON to the setter's own argument type, so each setting goes through its typed
    // setter.
    std::function<void(AppSettings&, const json&)> assign;
    const char* current; // the default, as stored
    const char* other;
    Strings notified; // by a change to `other`, sorted
};

void PrintTo(const SetterCase& c, std::ostream* out) {
    *out << c.key << ": " << c.current << " -> " << c.other;
}

class Setter : public SettingsStore, public ::testing::WithParamInterface<SetterCase> {};

// Assigning the stored default first must write it yet fire nothing. The other value must then
// fire exactly the listed signals and reach the disk, the values and the shared m_defaults.
TEST_P(Setter, WritesAlwaysAndNotifiesOnlyOnAChange) {
    const SetterCase& c = GetParam();
    AppSettings settings(&m_defaults);
    SettingsSignals signals(settings);

    c.assign(settings, json::parse(c.current));
    EXPECT_EQ(signals.fired(), Strings{});
    EXPECT_EQ(onDisk(c.key), json::parse(c.current));

    c.assign(settings, json::parse(c.other));
    EXPECT_EQ(signals.fired(), c.notified);
    EXPECT_EQ(onDisk(c.key), json::parse(c.other));
    EXPECT_EQ(settingsValues(settings)[c.key], json::parse(c.other));
    EXPECT_EQ(m_defaults.jsonValue(c.key), json::parse(c.other));
}

// Several settings also fire a shared signal such as reminderRules or healthThresholds. The
// IgnoredApps case only swaps two entries and still counts as a change, so order matters.
INSTANTIATE_TEST_SUITE_P(
    EverySetting, Setter,
    ::testing::Values(SetterCase{"CheckInterval",
                                 [](AppSettings& s, const json& v) { s.setCheckInterval(v.get<double>()); },
                                 "300",
                                 "1800",
                                 {"checkInterval", "reminderRules"}},
                      SetterCase{"Appearance",
                                 [](AppSettings& s, const json& v) {
                                     // Dereferences the parsed optional, so every raw string in
                                     // these cases must be a valid value.
                                     s.setAppearance(*appearanceModeFromRaw(v.get<std::string>()));
                                 },
                                 "\"automatic\"",
                                 "\"pill\"",
                                 {"appearance"}},
                      SetterCase{"SnoozeEvening",
                                 [](AppSettings& s, const json& v) { s.setSnoozeEvening(v.get<int>()); },
                                 "1200",
                                 "1320",
                                 {"reminderRules", "snoozeEvening"}},
                      SetterCase{"SnoozeMorning",
                                 [](AppSettings& s, const json& v) { s.setSnoozeMorning(v.get<int>()); },
                                 "540",
                                 "600",
                                 {"reminderRules", "snoozeMorning"}},
                      SetterCase{"UptimeDays",
                                 [](AppSettings& s, const json& v) { s.setUptimeDays(v.get<int>()); },
                                 "7",
                                 "14",
                                 {"healthThresholds", "reminderRules", "uptimeDays"}},
                      SetterCase{"PressureThreshold",
                                 [](AppSettings& s, const json& v) {
                                     s.setPressureThreshold(*pressureThresholdFromRaw(v.get<std::string>()));
                                 },
                                 "\"warning\"",
                                 "\"critical\"",
                                 {"healthThresholds", "pressureThreshold", "reminderRules"}},
                      SetterCase{"SwapGigabytes",
                                 [](AppSettings& s, const json& v) { s.setSwapGigabytes(v.get<int>()); },
                                 "4",
                                 "8",
                                 {"healthThresholds", "reminderRules", "swapGigabytes"}},
                      SetterCase{"Cooldown",
                                 [](AppSettings& s, const json& v) { s.setCooldown(v.get<double>()); },
                                 "14400",
                                 "3600",
                                 {"cooldown", "reminderRules"}},
                      SetterCase{"ReminderStyle",
                                 [](AppSettings& s, const json& v) {
                                     s.setReminderStyle(*reminderStyleFromRaw(v.get<std::string>()));
                                 },
                                 "\"banner\"",
                                 "\"panel\"",
                                 {"reminderStyle"}},
                      SetterCase{"SuggestsQuitting",
                                 [](AppSettings& s, const json& v) { s.setSuggestsQuitting(v.get<bool>()); },
                                 "true",
                                 "false",
                                 {"reminderRules", "suggestsQuitting"}},
                      SetterCase{"WaitsForDisplayAwake",
                                 [](AppSettings& s, const json& v) { s.setWaitsForDisplayAwake(v.get<bool>()); },
                                 "true",
                                 "false",
                                 {"waitsForDisplayAwake"}},
                      SetterCase{"WaitsForMicrophone",
                                 [](AppSettings& s, const json& v) { s.setWaitsForMicrophone(v.get<bool>()); },
                                 "true",
                                 "false",
                                 {"waitsForMicrophone"}},
                      SetterCase{"WaitsForCamera",
                                 [](AppSettings& s, const json& v) { s.setWaitsForCamera(v.get<bool>()); },
                                 "true",
                                 "false",
                                 {"waitsForCamera"}},
                      SetterCase{"IgnoredApps",
                                 [](AppSettings& s, const json& v) { s.setIgnoredApps(v.get<Strings>()); },
                                 R"(["caffeinate", "systemd-inhibit", "com.obsproject.Studio"])",
                                 R"(["systemd-inhibit", "caffeinate", "com.obsproject.Studio"])",
                                 {"ignoredApps"}},
                      SetterCase{"RemindsOnSchedule",
                                 [](AppSettings& s, const json& v) { s.setRemindsOnSchedule(v.get<bool>()); },
                                 "false",
                                 "true",
                                 {"reminderRules", "remindsOnSchedule"}},
                      SetterCase{"ScheduleDays",
                                 [](AppSettings& s, const json& v) { s.setScheduleDays(v.get<int>()); },
                                 "10",
                                 "30",
                                 {"scheduleDays"}}),
    [](const auto& info) { return std::string(info.param.key); });

TEST_F(SettingsStore, InPlaceEditsOfTheIgnoredAppsAlwaysNotifyAndWrite) {
    m_defaults.setStringList("IgnoredApps", {"a", "b", "a", "c"});
    AppSettings settings(&m_defaults);
    SettingsSignals signals(settings);
    // Removing the key after loading means the next file contents can come only from a write by
    // the edit.
    m_defaults.remove("IgnoredApps");

    // Adding an entry that is already present leaves the list as it was, duplicate included, yet
    // still notifies and writes.
    settings.addIgnoredApp("b");
    EXPECT_EQ(settings.ignoredApps(), (Strings{"a", "b", "a", "c"}));
    EXPECT_EQ(signals.fired(), Strings{"ignoredApps"});
    EXPECT_EQ(onDisk("IgnoredApps"), json::parse(R"(["a", "b", "a", "c"])"));

    settings.addIgnoredApp("d");
    // Adding d appends it, and removing a takes out both copies, leaving b, c and d.
    settings.removeIgnoredApp("a");
    EXPECT_EQ(settings.ignoredApps(), (Strings{"b", "c", "d"}));
    // Removing an absent name changes nothing yet still notifies, making four signals in all
    // across the four edits.
    settings.removeIgnoredApp("absent");
    EXPECT_EQ(settings.ignoredApps(), (Strings{"b", "c", "d"}));
    EXPECT_EQ(signals.fired(), Strings(4, "ignoredApps"));
    EXPECT_EQ(onDisk("IgnoredApps"), json::parse(R"(["b", "c", "d"])"));
}

// Every setting holds a value other than its default, but for the two that are stored at their default.
const char* const everySettingStored = R"({
    "CheckInterval": 900, "Appearance": "pill", "SnoozeEvening": 1200, "SnoozeMorning": 600,
    "UptimeDays": 7, "PressureThreshold": "critical", "SwapGigabytes": 16, "Cooldown": 3600,
    "ReminderStyle": "glance", "SuggestsQuitting": false, "WaitsForDisplayAwake": false,
    "WaitsForMicrophone": false, "WaitsForCamera": false, "IgnoredApps": ["x"],
    "RemindsOnSchedule": true, "ScheduleDays": 30, "ReminderState": {"data": "e30="}
})";

// removed lists the keys the reset must delete from the file; notified has one entry per firing,
// sorted.
struct ResetCase {
    const char* label;
    std::function<void(AppSettings&)> reset;
    Strings removed;
    Strings notified;
};

void PrintTo(const ResetCase& c, std::ostream* out) {
    *out << c.label;
}

class Reset : public SettingsStore, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(Reset, RestoresItsTabAndRemovesItsKeys) {
    const ResetCase& c = GetParam();
    const json stored = json::parse(everySettingStored);
    m_dir.write(QStringLiteral("Defaults.json"), QByteArray::fromStdString(stored.dump()));
    UserDefaults defaults(path());
    AppSettings settings(&defaults);
    SettingsSignals signals(settings);

    c.reset(settings);

    EXPECT_EQ(signals.fired(), c.notified);
    // A store without UserDefaults gives the defaults. Each key the reset keeps then takes back
    // its stored value, but only if it is a setting, so ReminderState stays only in the file.
    json expectedValues = settingsValues(AppSettings(nullptr));
    json expectedFile = json::object();
    for (const auto& [key, value] : stored.items()) {
        if (std::ranges::find(c.removed, key) == c.removed.end()) {
            expectedFile[key] = value;
            if (expectedValues.contains(key)) {
                expectedValues[key] = value;
            }
        }
    }
    EXPECT_EQ(settingsValues(settings), expectedValues);
    // Compared as parsed JSON, so only which keys and values remain counts, not spacing or order.
    EXPECT_EQ(json::parse(m_dir.read(QStringLiteral("Defaults.json")).toStdString()), expectedFile);
}

// In General, SnoozeEvening is stored at its default, so resetting it fires nothing. CheckInterval
// and SnoozeMorning each add a reminderRules, giving two. In Reminders, UptimeDays is at its
// default, so there is no uptimeDays signal. Pressure and swap give two healthThresholds, and five
// changes give five reminderRules.
INSTANTIATE_TEST_SUITE_P(
    Tabs, Reset,
    ::testing::Values(ResetCase{"General",
                                [](AppSettings& s) { s.resetGeneral(); },
                                {"CheckInterval", "Appearance", "SnoozeEvening", "SnoozeMorning"},
                                {"appearance", "checkInterval", "reminderRules", "reminderRules", "snoozeMorning"}},
                      ResetCase{"Reminders",
                                [](AppSettings& s) { s.resetReminders(); },
                                {"UptimeDays", "PressureThreshold", "SwapGigabytes", "Cooldown", "ReminderStyle",
                                 "SuggestsQuitting", "WaitsForDisplayAwake", "WaitsForMicrophone", "WaitsForCamera",
                                 "IgnoredApps", "RemindsOnSchedule", "ScheduleDays"},
                                {"cooldown", "healthThresholds", "healthThresholds", "ignoredApps", "pressureThreshold",
                                 "reminderRules", "reminderRules", "reminderRules", "reminderRules", "reminderRules",
                                 "reminderStyle", "remindsOnSchedule", "scheduleDays", "suggestsQuitting",
                                 "swapGigabytes", "waitsForCamera", "waitsForDisplayAwake", "waitsForMicrophone"}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace tolvenmark
