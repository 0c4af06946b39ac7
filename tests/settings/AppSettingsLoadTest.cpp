/*
 * Checks how AppSettings reads a stored defaults file. Each parameterized case stores one key with
 * one JSON value. A valid value must be taken and written back; an invalid one must be ignored,
 * with the file's bytes left as they were. Nothing is logged in either case. The remaining tests
 * cover a first start that writes no file, unrelated keys left alone, a store without UserDefaults
 * that neither reads nor writes the file, and the two-way mapping between Key values and their
 * stored names.
 */
#include "SettingsValues.h"
#include "fakes/LogCapture.h"
#include "fakes/TempDir.h"
#include "platform/defaults/UserDefaults.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using nlohmann::json;
using testing::defaultSettingsValues;
using testing::settingsValues;

// label names the instantiated test; accepted says whether the stored value must replace the
// default.
struct LoadCase {
    const char* label;
    const char* key;
    const char* stored; // the value as JSON text
    bool accepted;
};

// Lets a failing case print as key, value and verdict instead of raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.key << " = " << c.stored << (c.accepted ? " (accepted)" : " (ignored)");
}

class StoredSetting : public ::testing::TestWithParam<LoadCase> {
protected:
    testing::TempDir m_dir;
};

// The file is laid out with spaces no writer produces, so a save of any kind shows in its bytes.
TEST_P(StoredSetting, IsTakenAndWrittenBackOnlyWhenValid) {
    const LoadCase& c = GetParam();
    const QByteArray file = QByteArray("{ \"") + c.key + "\" :  " + c.stored + " }";
    const QString path = m_dir.write(QStringLiteral("Defaults.json"), file);
    const testing::LogCapture log;

    UserDefaults defaults(path);
    const AppSettings settings(&defaults);

    // Expected values start at the defaults and take the parsed value only for an accepted case,
    // so a rejected value must leave its default in place.
    json expected = defaultSettingsValues;
    if (c.accepted) {
        expected[c.key] = json::parse(c.stored);
    }
    EXPECT_EQ(settingsValues(settings), expected);
    if (c.accepted) {
        // An accepted value is written back, so the bytes change, yet a fresh reader finds the
        // same value.
        EXPECT_NE(m_dir.read(QStringLiteral("Defaults.json")), file) << "not written back";
        EXPECT_EQ(UserDefaults(path).jsonValue(c.key), json::parse(c.stored));
    } else {
        EXPECT_EQ(m_dir.read(QStringLiteral("Defaults.json")), file);
    }
    // Neither taking nor ignoring a value may log anything.
    EXPECT_TRUE(log.messages().empty());
}

// CheckInterval and ScheduleDays take only certain numbers: 900, 1800.0 and 14 pass, while 120, 21
// and the string "300" fail. Enum strings must match case exactly. SnoozeEvening needs a multiple
// of 30 below 1440, so 1410 passes and 1035 and 1440 fail. UptimeDays spans 1 to 30 as a whole
// number, and 4294967297 is 2^32 + 1, which would read as 1 if truncated to 32 bits, yet it fails.
// Booleans must be JSON booleans. IgnoredApps must be an array of strings, duplicates kept.
INSTANTIATE_TEST_SUITE_P(Values, StoredSetting,
                         ::testing::Values(LoadCase{"CheckIntervalNotAChoice", "CheckInterval", "120", false},
                                           LoadCase{"CheckIntervalChoice", "CheckInterval", "900", true},
                                           LoadCase{"CheckIntervalAsFloat", "CheckInterval", "1800.0", true},
                                           LoadCase{"CheckIntervalAsText", "CheckInterval", "\"300\"", false},
                                           LoadCase{"AppearanceExact", "Appearance", "\"menuBar\"", true},
                                           LoadCase{"AppearanceOtherCase", "Appearance", "\"MenuBar\"", false},
                                           LoadCase{"AppearanceUnknown", "Appearance", "\"notch\"", false},
                                           LoadCase{"EveningLast", "SnoozeEvening", "1410", true},
                                           LoadCase{"EveningOffTheHalfHour", "SnoozeEvening", "1035", false},
                                           LoadCase{"EveningMidnight", "SnoozeEvening", "1440", false},
                                           LoadCase{"MorningLast", "SnoozeMorning", "720", true},
                                           LoadCase{"MorningTooLate", "SnoozeMorning", "750", false},
                                           LoadCase{"UptimeNone", "UptimeDays", "0", false},
                                           LoadCase{"UptimeLeast", "UptimeDays", "1", true},
                                           LoadCase{"UptimeMost", "UptimeDays", "30", true},
                                           LoadCase{"UptimeTooMany", "UptimeDays", "31", false},
                                           LoadCase{"UptimeFraction", "UptimeDays", "7.5", false},
                                           LoadCase{"UptimeHuge", "UptimeDays", "1e20", false},
                                           LoadCase{"UptimeWrappingToOne", "UptimeDays", "4294967297", false},
                                           LoadCase{"UptimeBoolean", "UptimeDays", "true", false},
                                           LoadCase{"PressureCritical", "PressureThreshold", "\"critical\"", true},
                                           LoadCase{"PressureOtherCase", "PressureThreshold", "\"Critical\"", false},
                                           LoadCase{"SwapMost", "SwapGigabytes", "32", true},
                                           LoadCase{"SwapTooMuch", "SwapGigabytes", "33", false},
                                           LoadCase{"CooldownTwoHours", "Cooldown", "7200", true},
                                           LoadCase{"CooldownThreeHours", "Cooldown", "10800", false},
                                           LoadCase{"StyleGlance", "ReminderStyle", "\"glance\"", true},
                                           LoadCase{"StyleOtherCase", "ReminderStyle", "\"Glance\"", false},
                                           LoadCase{"QuittingOff", "SuggestsQuitting", "false", true},
                                           LoadCase{"QuittingAsText", "SuggestsQuitting", "\"YES\"", false},
                                           LoadCase{"QuittingAsNumber", "SuggestsQuitting", "1", false},
                                           LoadCase{"DisplayAwakeOff", "WaitsForDisplayAwake", "false", true},
                                           LoadCase{"MicrophoneOff", "WaitsForMicrophone", "false", true},
                                           LoadCase{"CameraOff", "WaitsForCamera", "false", true},
                                           LoadCase{"IgnoredNone", "IgnoredApps", "[]", true},
                                           LoadCase{"IgnoredOwnList", "IgnoredApps", R"(["b", "a", "b"])", true},
                                           // an earlier default list, stored: the user's list, kept as it is
                                           LoadCase{"IgnoredEarlierDefaults", "IgnoredApps",
                                                    R"(["caffeinate", "com.if.Amphetamine",
                                                        "com.obsproject.obs-studio", "com.obsproject.Studio"])",
                                                    true},
                                           LoadCase{"IgnoredWithNumber", "IgnoredApps", R"(["a", 3])", false},
                                           LoadCase{"IgnoredBareString", "IgnoredApps", "\"a\"", false},
                                           LoadCase{"ScheduleOn", "RemindsOnSchedule", "true", true},
                                           LoadCase{"ScheduleDaysChoice", "ScheduleDays", "14", true},
                                           LoadCase{"ScheduleDaysNotAChoice", "ScheduleDays", "21", false}),
                         [](const auto& info) { return std::string(info.param.label); });

class SettingsFile : public ::testing::Test {
protected:
    // m_dir is declared before m_path, so it is constructed before m_path's initializer uses it.
    // The config subfolder does not exist yet.
    testing::TempDir m_dir;
    QString m_path = m_dir.file(QStringLiteral("config/Defaults.json"));
};

TEST_F(SettingsFile, AFirstStartWritesNothing) {
    UserDefaults defaults(m_path);
    const AppSettings settings(&defaults);
    EXPECT_EQ(settingsValues(settings), defaultSettingsValues);
    EXPECT_FALSE(m_dir.exists(QStringLiteral("config/Defaults.json")));
}

// The lower-case checkInterval is not a stored key, so the default holds, and both keys survive
// byte for byte.
TEST_F(SettingsFile, OtherKeysAreLeftAlone) {
    const QByteArray file = R"({ "ReminderState" : {"data": "e30="}, "checkInterval" : 900 })";
    m_dir.write(QStringLiteral("config/Defaults.json"), file);
    UserDefaults defaults(m_path);
    const AppSettings settings(&defaults);
    EXPECT_EQ(settingsValues(settings), defaultSettingsValues);
    EXPECT_EQ(m_dir.read(QStringLiteral("config/Defaults.json")), file);
}

// With a null UserDefaults the stored 900 and 3 are never read. After the edits and both resets
// every value is at its default, and the file keeps its original bytes.
TEST_F(SettingsFile, AStoreWithoutUserDefaultsNeverTouchesTheFile) {
    const QByteArray file = R"({ "CheckInterval" : 900, "UptimeDays" : 3 })";
    m_dir.write(QStringLiteral("config/Defaults.json"), file);

    AppSettings settings(nullptr);
    EXPECT_EQ(settingsValues(settings), defaultSettingsValues);
    settings.setCheckInterval(60);
    settings.setUptimeDays(12);
    settings.addIgnoredApp("x");
    settings.removeIgnoredApp("caffeinate");
    settings.resetGeneral();
    settings.resetReminders();
    EXPECT_EQ(settingsValues(settings), defaultSettingsValues);
    EXPECT_EQ(m_dir.read(QStringLiteral("config/Defaults.json")), file);
}

TEST(AppSettingsKey, IsTheStoredKeyExactly) {
    // Listed in Key's order, so casting index i gives the i-th key. Both directions must agree,
    // while a different case or a key that is no setting gives nullopt.
    const std::array<const char*, 16> keys{
        "CheckInterval",  "Appearance",        "SnoozeEvening",        "SnoozeMorning",
        "UptimeDays",     "PressureThreshold", "SwapGigabytes",        "Cooldown",
        "ReminderStyle",  "SuggestsQuitting",  "WaitsForDisplayAwake", "WaitsForMicrophone",
        "WaitsForCamera", "IgnoredApps",       "RemindsOnSchedule",    "ScheduleDays"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto key = static_cast<AppSettings::Key>(i);
        EXPECT_EQ(rawValue(key), keys[i]);
        EXPECT_EQ(appSettingsKeyFromRaw(keys[i]), key);
    }
    EXPECT_EQ(appSettingsKeyFromRaw("checkInterval"), std::nullopt);
    EXPECT_EQ(appSettingsKeyFromRaw("ReminderState"), std::nullopt);
}

} // namespace
} // namespace tolvenmark
