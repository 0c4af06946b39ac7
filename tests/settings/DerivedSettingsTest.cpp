/*
 * Checks how AppSettings turns its separate settings into two derived values, HealthThresholds and
 * ReminderRules. It also checks that each derived value's signal fires only when that value really
 * changes, and that busySignals follows the wait switches and the ignored-app list. Each table
 * case starts from a fresh AppSettings(nullptr) and applies one change. The expected rules are
 * built by editing a default ReminderRules, so a case lists only the fields it moves. The notice
 * cases attach a SettingsSignals recorder after an optional setup step, so only the signals of the
 * change under test are counted.
 */
#include "SettingsValues.h"
#include "settings/AppSettings.h"

#include <QTime>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>

namespace tolvenmark {
namespace {

using testing::SettingsSignals;

// One derived-value case. The label names the generated test. The thresholds are compared whole,
// while ruleChanges edits a default-constructed ReminderRules, so the expected rules equal the
// defaults plus the listed edits.
struct DerivedCase {
    const char* label;
    std::function<void(AppSettings&)> change;
    HealthThresholds thresholds;
    std::function<void(ReminderRules&)> ruleChanges; // from the default rules
};

// Lets gtest print a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const DerivedCase& c, std::ostream* out) {
    *out << c.label;
}

class Derived : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(Derived, ThresholdsAndRulesFollowTheSettings) {
    const DerivedCase& c = GetParam();
    AppSettings settings(nullptr);
    c.change(settings);
    EXPECT_EQ(settings.healthThresholds(), c.thresholds);
    // The Defaults case, where both lambdas do nothing, pins down the rule: a default
    // ReminderRules must equal what AppSettings derives from its own default settings.
    ReminderRules expected;
    c.ruleChanges(expected);
    EXPECT_EQ(settings.reminderRules(), expected);
}

// A generic lambda, so the same value converts to both std::function<void(AppSettings&)> and
// std::function<void(ReminderRules&)>.
const auto noChange = [](auto&) {};

// The thresholds are in seconds and bytes. 604800 is 7 × 86400, from the default UptimeDays of 7.
// 4294967296 is 4 × 1073741824, from the default SwapGigabytes of 4. 32 gigabytes gives
// 34359738368 = 32 × 1073741824, and a negative gigabyte count is expected to give 0 rather than a
// wrapped or negative byte count.
INSTANTIATE_TEST_SUITE_P(Settings, Derived,
                         ::testing::Values(DerivedCase{"Defaults", noChange, {604800, 4294967296, true}, noChange},
                                           DerivedCase{"OnlyCriticalPressure",
                                                       [](AppSettings& s) {
                                                           // Raising the pressure threshold to critical turns
                                                           // the third threshold field false and clears
                                                           // countsHighPressure. Both derived values move
                                                           // together from this one setting.
                                                           s.setPressureThreshold(PressureThreshold::critical);
                                                       },
                                                       {604800, 4294967296, false},
                                                       [](ReminderRules& r) { r.countsHighPressure = false; }},
                                           DerivedCase{"OneDayUptimeLeavesTheSwapUptime",
                                                       [](AppSettings& s) { s.setUptimeDays(1); },
                                                       {86400, 4294967296, true},
                                                       [](ReminderRules& r) { r.pressureUptime = 86400; }},
                                           DerivedCase{"MostSwap",
                                                       [](AppSettings& s) { s.setSwapGigabytes(32); },
                                                       {604800, 34359738368, true},
                                                       [](ReminderRules& r) { r.swapUsed = 34359738368; }},
                                           DerivedCase{"NegativeSwapIsNone",
                                                       [](AppSettings& s) { s.setSwapGigabytes(-1); },
                                                       {604800, 0, true},
                                                       [](ReminderRules& r) { r.swapUsed = 0; }},
                                           DerivedCase{"ShortestCooldown",
                                                       [](AppSettings& s) { s.setCooldown(3600); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.cooldown = 3600; }},
                                           DerivedCase{"LongestCooldown",
                                                       [](AppSettings& s) { s.setCooldown(86400); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.cooldown = 86400; }},
                                           DerivedCase{"CooldownBeyondADay",
                                                       [](AppSettings& s) { s.setCooldown(172800); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) {
                                                           // Cooldowns of 3600 and 86400 change only cooldown.
                                                           // At 172800, longestCooldown is expected to rise to
                                                           // the same value, so a cooldown longer than a day
                                                           // also stretches that field.
                                                           r.cooldown = 172800;
                                                           r.longestCooldown = 172800;
                                                       }},
                                           DerivedCase{"LatestEveningEarliestMorning",
                                                       [](AppSettings& s) {
                                                           // Snooze times are given as minutes after midnight:
                                                           // 1410 / 60 = 23.5, which is 23:30, and 300 / 60 =
                                                           // 5, which is 05:00. The rules hold them as QTime.
                                                           s.setSnoozeEvening(1410);
                                                           s.setSnoozeMorning(300);
                                                       },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) {
                                                           r.snoozeEvening = QTime(23, 30);
                                                           r.snoozeMorning = QTime(5, 0);
                                                       }},
                                           DerivedCase{"NoQuitting",
                                                       [](AppSettings& s) { s.setSuggestsQuitting(false); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.suggestsQuitting = false; }},
                                           DerivedCase{"ShortestCheckKeepsTheQuitWatch",
                                                       [](AppSettings& s) { s.setCheckInterval(60); },
                                                       {604800, 4294967296, true},
                                                       noChange},
                                           DerivedCase{"QuarterHourCheck",
                                                       [](AppSettings& s) { s.setCheckInterval(900); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.quitWatch = 2700; }},
                                           DerivedCase{"HalfHourCheck",
                                                       [](AppSettings& s) { s.setCheckInterval(1800); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.quitWatch = 5400; }},
                                           DerivedCase{"ScheduleDaysWhileOff",
                                                       [](AppSettings& s) { s.setScheduleDays(30); },
                                                       {604800, 4294967296, true},
                                                       noChange},
                                           DerivedCase{"ScheduleOn",
                                                       [](AppSettings& s) { s.setRemindsOnSchedule(true); },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.schedule = 864000; }},
                                           DerivedCase{"ScheduleOnEveryThirtyDays",
                                                       [](AppSettings& s) {
                                                           // The schedule is derived only while
                                                           // remindsOnSchedule is on. The ScheduleDaysWhileOff
                                                           // case sets 30 days and expects the default rules.
                                                           // Once on, the default 10 days gives 10 × 86400 =
                                                           // 864000 and 30 days gives 2592000.
                                                           s.setRemindsOnSchedule(true);
                                                           s.setScheduleDays(30);
                                                       },
                                                       {604800, 4294967296, true},
                                                       [](ReminderRules& r) { r.schedule = 2592000; }}),
                         [](const auto& info) { return std::string(info.param.label); });

// A notice case. before runs before the recorder is attached, so its signals are not counted. The
// two counts are how often each derived signal is expected to fire during change.
struct NoticeCase {
    const char* label;
    std::function<void(AppSettings&)> before;
    std::function<void(AppSettings&)> change;
    int thresholdNotices;
    int ruleNotices;
};

void PrintTo(const NoticeCase& c, std::ostream* out) {
    *out << c.label;
}

class DerivedNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(DerivedNotice, ComesOnlyWhenTheDerivedValueChanges) {
    const NoticeCase& c = GetParam();
    AppSettings settings(nullptr);
    c.before(settings);
    // Attached only after before, so setup changes such as switching the schedule on do not add to
    // the counts.
    SettingsSignals signals(settings);
    c.change(settings);
    const auto fired = signals.fired();
    // fired() is sorted, but counting occurrences does not depend on order anyway.
    EXPECT_EQ(std::ranges::count(fired, "healthThresholds"), c.thresholdNotices);
    EXPECT_EQ(std::ranges::count(fired, "reminderRules"), c.ruleNotices);
}

// The check-interval cases follow the Derived table: 60 seconds leaves quitWatch at its default,
// so reminderRules stays silent, while 1800 gives 3 × 1800 = 5400 and fires once. Cooldown, snooze
// and schedule changes touch only the rules, so healthThresholds stays silent. Uptime, swap and
// pressure feed both derived values.
INSTANTIATE_TEST_SUITE_P(
    Settings, DerivedNotice,
    ::testing::Values(
        NoticeCase{"UptimeDays", noChange, [](AppSettings& s) { s.setUptimeDays(1); }, 1, 1},
        NoticeCase{"SwapGigabytes", noChange, [](AppSettings& s) { s.setSwapGigabytes(8); }, 1, 1},
        NoticeCase{"PressureThreshold", noChange,
                   [](AppSettings& s) { s.setPressureThreshold(PressureThreshold::critical); }, 1, 1},
        NoticeCase{"Cooldown", noChange, [](AppSettings& s) { s.setCooldown(3600); }, 0, 1},
        NoticeCase{"SnoozeEvening", noChange, [](AppSettings& s) { s.setSnoozeEvening(1230); }, 0, 1},
        NoticeCase{"SnoozeMorning", noChange, [](AppSettings& s) { s.setSnoozeMorning(600); }, 0, 1},
        NoticeCase{"SuggestsQuitting", noChange, [](AppSettings& s) { s.setSuggestsQuitting(false); }, 0, 1},
        NoticeCase{"CheckIntervalWithinTheQuitWatch", noChange, [](AppSettings& s) { s.setCheckInterval(60); }, 0, 0},
        NoticeCase{"CheckIntervalBeyondTheQuitWatch", noChange, [](AppSettings& s) { s.setCheckInterval(1800); }, 0, 1},
        NoticeCase{"RemindsOnSchedule", noChange, [](AppSettings& s) { s.setRemindsOnSchedule(true); }, 0, 1},
        NoticeCase{"ScheduleDaysWhileOff", noChange, [](AppSettings& s) { s.setScheduleDays(30); }, 0, 0},
        NoticeCase{"ScheduleDaysWhileOn", [](AppSettings& s) { s.setRemindsOnSchedule(true); },
                   [](AppSettings& s) { s.setScheduleDays(30); }, 0, 1},
        NoticeCase{"SettingsTheEnginesDoNotRead", noChange,
                   [](AppSettings& s) {
                       // Each of these settings fires its own signal, but none of them feeds
                       // thresholds or rules, so both derived counts must stay at zero.
                       s.setAppearance(AppearanceMode::menuBar);
                       s.setReminderStyle(ReminderStyle::panel);
                       s.setWaitsForCamera(false);
                       s.setWaitsForMicrophone(false);
                       s.setWaitsForDisplayAwake(false);
                       s.addIgnoredApp("x");
                   },
                   0, 0},
        NoticeCase{"ChangedAndBackWithinOneInput", noChange,
                   [](AppSettings& s) {
                       // Each setter recomputes and signals on its own. Going from 7 to 1 and back
                       // to 7 therefore yields two notices of each derived value, not zero.
                       s.setUptimeDays(1);
                       s.setUptimeDays(7);
                   },
                   2, 2}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DerivedBusySignals, FollowTheWaitsAndTheIgnoredAppsWithThePlatformReaders) {
    AppSettings settings(nullptr);
    const BusySignals defaults = settings.busySignals();
    // By default the ignored apps are defaultIgnoredApps as a set, and all three waits are on.
    EXPECT_EQ(defaults.ignoredApps, std::set<std::string>(defaultIgnoredApps.begin(), defaultIgnoredApps.end()));
    EXPECT_TRUE(defaults.checksDisplayAwake);
    EXPECT_TRUE(defaults.checksMicrophone);
    EXPECT_TRUE(defaults.checksCamera);
    // Each platform reader in the default busy signals must test true, so every check has a reader
    // to call.
    EXPECT_TRUE(defaults.readers.displayAssertions && defaults.readers.microphoneUsers && defaults.readers.isCameraOn &&
                defaults.readers.app);

    // The list holds a duplicate. The derived set keeps one copy, in sorted order, as the next
    // expectation shows.
    settings.setIgnoredApps({"org.example.Player", "caffeinate", "org.example.Player"});
    settings.setWaitsForDisplayAwake(false);
    settings.setWaitsForCamera(false);
    const BusySignals changed = settings.busySignals();
    EXPECT_EQ(changed.ignoredApps, (std::set<std::string>{"caffeinate", "org.example.Player"}));
    EXPECT_FALSE(changed.checksDisplayAwake);
    // The microphone wait was not touched, so it alone stays on.
    EXPECT_TRUE(changed.checksMicrophone);
    EXPECT_FALSE(changed.checksCamera);
}

} // namespace
} // namespace tolvenmark
