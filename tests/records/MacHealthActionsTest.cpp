/*
 * Tests the health actions of the status reporter (GetMacHealth, CheckNow and SnoozeReminders) and
 * the bus intent handlers built on it. They run on the StatusTest harness with its fake clock,
 * fake machine readers and FakeReminders. perform runs an action and keeps each answer together
 * with the status file as it stood at that moment, so a test can prove the file was written before
 * the answer came. Further tests cover MacHealth::make and properties, uptime rounding, snooze
 * answers and the snooze duration names.
 */
#include "records/MacHealthActions.h"

#include "StatusHarness.h"
#include "records/MacStatusFile.h"
#include "support/RawValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tolvenmark {
namespace {

using namespace testing;
using ::testing::IsEmpty;

// The fixture adds answer capture to StatusTest; every test that uses makeReporter must call it
// before perform.
class MacHealthActionsTest : public StatusTest {
public:
    // Runs a health action and keeps what it answers.
    template <class Action> void perform() {
        // The callback may run at once or only after settle, so tests check answers both before
        // and after settling.
        Action::perform(*reporter, [this](MacHealthResult result) {
            answers.push_back(std::move(result));
            // The snapshot is taken inside the callback, so it shows the file at answer time, or
            // nullopt if no file existed yet.
            fileWhenAnswered = fileExists() ? std::optional(statusFile()) : std::nullopt;
        });
    }
    // Each reading taken for an action logs a line starting "Snapshot (shortcut)", so counting
    // those lines counts the readings.
    long shortcutPolls() const { return linesStartingWith(QStringLiteral("Snapshot (shortcut)")); }

    // One answer, checked now, and "Status.json" already held that reading when it came.
    void expectOneAnswerWithTheReadingNowInTheFile() const {
        ASSERT_EQ(answers.size(), 1U);
        ASSERT_TRUE(answers.front().has_value());
        // checkedAt equal to the current fake time shows that the answer used a reading taken now,
        // not an older one.
        EXPECT_EQ(answers.front()->value.checkedAt, clock.now());
        ASSERT_TRUE(fileWhenAnswered.has_value());
        // updatedAt uses statusTimeText's format, so the file must already hold that same reading.
        EXPECT_EQ(fileWhenAnswered->at("updatedAt"), statusTimeText(clock.now()).toStdString());
    }

    std::vector<MacHealthResult> answers;
    // Stays nullopt when the status file did not exist at answer time.
    std::optional<json::Json> fileWhenAnswered;
};

// The reading is taken when the reporter is made and the clock then moves 120 s. The answer still
// carries the old time, comes without settle and takes no new reading.
TEST_F(MacHealthActionsTest, GetMacHealthAnswersFromTheLastReadingAtOnce) {
    makeReporter();
    const Date readAt = clock.now();
    clock.advance(120);
    perform<GetMacHealth>();
    ASSERT_EQ(answers.size(), 1U);
    ASSERT_TRUE(answers.front().has_value());
    EXPECT_EQ(answers.front()->value.checkedAt, readAt);
    EXPECT_EQ(shortcutPolls(), 0);
}

TEST_F(MacHealthActionsTest, GetMacHealthTakesOneReadingWhenThereIsNoneAndAnswersAfterItsObservers) {
    makeReporter(true, false);
    // No snapshot exists yet with the reporter made this way, so GetMacHealth has to take a
    // reading.
    ASSERT_FALSE(monitor->snapshot().has_value());
    perform<GetMacHealth>();
    EXPECT_THAT(answers, IsEmpty()); // not before the observers of the new reading
    EXPECT_EQ(shortcutPolls(), 1);
    settle();
    expectOneAnswerWithTheReadingNowInTheFile();
    // Settling answers the pending request without starting a second reading.
    EXPECT_EQ(shortcutPolls(), 1);
}

TEST_F(MacHealthActionsTest, WithoutAnyReadingBothActionsFailWithNoReading) {
    // A failing boot-time reader means no reading ever succeeds, so both actions fail with
    // noReading.
    machine.bootError = UptimeReader::ReadError{};
    makeReporter(true, false);
    perform<GetMacHealth>();
    perform<CheckNow>();
    settle();
    ASSERT_EQ(answers.size(), 2U);
    for (const auto& answer : answers) {
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), MacHealthError::noReading());
        EXPECT_EQ(answer.error().message(),
                  QStringLiteral("Tolvenmark hasn’t taken a reading yet. Try again in a moment."));
    }
    // Each failed poll logs "Couldn't read health signals" instead of a snapshot line, giving two
    // failure lines and no snapshot lines.
    EXPECT_EQ(shortcutPolls(), 0); // both polls failed before a snapshot
    EXPECT_EQ(linesStartingWith(QStringLiteral("Couldn't read health signals")), 2);
}

// Although a reading only 90 s old exists, CheckNow takes a new one. The poll is counted before
// settle, while the answer comes after it.
TEST_F(MacHealthActionsTest, CheckNowAlwaysReadsAndTheStatusFileHasTheReadingWhenItAnswers) {
    makeReporter();
    clock.advance(90);
    perform<CheckNow>();
    EXPECT_EQ(shortcutPolls(), 1);
    settle();
    expectOneAnswerWithTheReadingNowInTheFile();
}

// The swap read fails on the new poll, so the answer falls back to the reading taken when the
// reporter was made.
TEST_F(MacHealthActionsTest, CheckNowAfterAFailedReadingAnswersFromThePreviousOne) {
    makeReporter();
    const Date readAt = clock.now();
    machine.swapError = SwapReader::ReadError{5};
    clock.advance(90);
    perform<CheckNow>();
    settle();
    ASSERT_EQ(answers.size(), 1U);
    ASSERT_TRUE(answers.front().has_value());
    EXPECT_EQ(answers.front()->value.checkedAt, readAt);
}

TEST_F(MacHealthActionsTest, TheDialogSumsUpUptimePressureSwapAndVerdict) {
    yellowMachine();
    reminders.setDecision(ReminderDecision::show(heavySwap()));
    makeReporter();
    perform<GetMacHealth>();
    ASSERT_EQ(answers.size(), 1U);
    ASSERT_TRUE(answers.front().has_value());
    EXPECT_EQ(answers.front()->dialog,
              QStringLiteral("Up 12 days. Memory pressure yellow, swap 5.3 GB. Restart suggested."));
    const MacHealth& health = answers.front()->value;
    EXPECT_EQ(health.verdict, MacHealthVerdict::restart);
    EXPECT_EQ(health.uptimeDays, 12);
    EXPECT_EQ(health.pressure, MacHealthPressure::yellow);
    EXPECT_EQ(health.swapUsed, 5'690'831'667.0);

    MacStatus bare;
    // A MacStatus with nothing filled in has no spoken summary.
    EXPECT_EQ(reporter->spokenSummary(bare), std::nullopt);
}

TEST_F(MacHealthActionsTest, CriticalPressureIsRed) {
    // The kernel's critical memory pressure maps to red in both the value and the dialog text.
    machine.kernelPressure = rawValue(MemoryPressure::critical);
    makeReporter();
    perform<GetMacHealth>();
    ASSERT_TRUE(answers.at(0).has_value());
    EXPECT_EQ(answers.at(0)->value.pressure, MacHealthPressure::red);
    EXPECT_THAT(answers.at(0)->dialog.toStdString(), ::testing::HasSubstr("Memory pressure red, swap"));
}

struct UptimeCase {
    const char* name;
    std::int64_t seconds;
    std::int64_t days;
};

class UptimeDaysTest : public ::testing::TestWithParam<UptimeCase> {};

// Days are whole days of 86,400 s, rounded down. 86,399 s gives 0, and 172,800 + 82,800 = 255,600
// s is still 2.
TEST_P(UptimeDaysTest, RoundsDown) {
    MacStatus status;
    status.uptimeSeconds = GetParam().seconds;
    status.pressure = MacStatus::Pressure::normal;
    status.swapUsedBytes = 0;
    EXPECT_EQ(MacHealth::make(status)->uptimeDays, GetParam().days);
}

INSTANTIATE_TEST_SUITE_P(Uptimes, UptimeDaysTest,
                         ::testing::Values(UptimeCase{"ASecondShortOfADay", 86399, 0}, UptimeCase{"TwoDays", 172800, 2},
                                           UptimeCase{"TwoDaysAndTwentyThreeHours", 172800 + 82800, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// make needs uptime, pressure and swap together. Dropping swap, or pressure, gives nullopt.
TEST(MacHealthTest, NeedsUptimePressureAndSwap) {
    MacStatus status;
    status.uptimeSeconds = 1;
    status.pressure = MacStatus::Pressure::normal;
    EXPECT_EQ(MacHealth::make(status), std::nullopt);
    status.swapUsedBytes = 1;
    status.pressure.reset();
    EXPECT_EQ(MacHealth::make(status), std::nullopt);
}

// A QVariantMap keeps its keys sorted, hence the alphabetical list. checkedAt is written without
// fractions, so 19:10:00.5 becomes 19:10:00Z. uptimeDays is a LongLong and swapUsed a Double.
TEST(MacHealthTest, PropertiesCarryTheirNamesAndLeaveOutWhatIsAbsent) {
    MacHealth health;
    health.verdict = MacHealthVerdict::quit;
    health.uptimeDays = 12;
    health.pressure = MacHealthPressure::yellow;
    health.swapUsed = 5'690'831'667.0;
    health.headline = QStringLiteral("Memory pressure high");
    health.summary = QStringLiteral("Quit Safari suggested: …");
    health.quitApp = QStringLiteral("Safari");
    health.checkedAt = isoDate("2024-01-15T19:10:00.5Z");

    const QVariantMap properties = health.properties();
    EXPECT_EQ(properties.keys(),
              (QStringList{QStringLiteral("checkedAt"), QStringLiteral("headline"), QStringLiteral("pressure"),
                           QStringLiteral("quitApp"), QStringLiteral("summary"), QStringLiteral("swapUsed"),
                           QStringLiteral("uptimeDays"), QStringLiteral("verdict")}));
    EXPECT_EQ(properties.value(QStringLiteral("verdict")), QStringLiteral("quit"));
    EXPECT_EQ(properties.value(QStringLiteral("pressure")), QStringLiteral("yellow"));
    EXPECT_EQ(properties.value(QStringLiteral("uptimeDays")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(properties.value(QStringLiteral("swapUsed")).typeId(), QMetaType::Double);
    EXPECT_EQ(properties.value(QStringLiteral("checkedAt")), QStringLiteral("2024-01-15T19:10:00Z"));

    // With quitApp reset, its key disappears, and the snooze end and pending update appear only
    // once they are set.
    health.quitApp.reset();
    health.snoozedUntil = isoDate("2024-01-15T20:00:00Z");
    health.pendingUpdate = QStringLiteral("Debian 12.5");
    const QVariantMap snoozed = health.properties();
    EXPECT_FALSE(snoozed.contains(QStringLiteral("quitApp")));
    EXPECT_EQ(snoozed.value(QStringLiteral("snoozedUntil")), QStringLiteral("2024-01-15T20:00:00Z"));
    EXPECT_EQ(snoozed.value(QStringLiteral("pendingUpdate")), QStringLiteral("Debian 12.5"));
}

struct SnoozeCase {
    const char* name;
    SnoozeDuration duration;
    const char* at;
    QString answer;
};

// Prints just the case name so that parameter dumps stay short.
void PrintTo(const SnoozeCase& c, std::ostream* out) {
    *out << c.name;
}

class SnoozeRemindersTest : public StatusTest, public ::testing::WithParamInterface<SnoozeCase> {};

// The reporter passes the duration on as the matching SnoozeOption, and the answer names when the
// snooze ends.
TEST_P(SnoozeRemindersTest, SaysUntilWhen) {
    clock.set(isoDate(GetParam().at));
    makeReporter();
    EXPECT_EQ(SnoozeReminders::perform(*reporter, GetParam().duration), GetParam().answer);
    EXPECT_EQ(reminders.snoozed, std::vector<SnoozeOption>{snoozeOption(GetParam().duration)});
}

// In these rows the clock text matches the Z time and uses a narrow no-break space before AM or
// PM. "tomorrow" is added when the end falls on the next day: 23:30 plus one hour is 12:30 AM.
// Asking for tomorrow at 01:00 ends at 9 AM that same day, so no "tomorrow" is added.
INSTANTIATE_TEST_SUITE_P(
    Durations, SnoozeRemindersTest,
    ::testing::Values(SnoozeCase{"OneHourAtTenPastSeven", SnoozeDuration::oneHour, "2024-01-15T19:10:00Z",
                                 QStringLiteral("Snoozed until 8:10\u202FPM")},
                      SnoozeCase{"OneHourLateInTheEvening", SnoozeDuration::oneHour, "2024-01-15T23:30:00Z",
                                 QStringLiteral("Snoozed until 12:30\u202FAM tomorrow")},
                      SnoozeCase{"Tonight", SnoozeDuration::tonight, "2024-01-15T19:10:00Z",
                                 QStringLiteral("Snoozed for tonight, when you’re away")},
                      SnoozeCase{"TomorrowInTheEvening", SnoozeDuration::tomorrow, "2024-01-15T19:10:00Z",
                                 QStringLiteral("Snoozed until 9\u202FAM tomorrow")},
                      SnoozeCase{"TomorrowAfterMidnight", SnoozeDuration::tomorrow, "2024-01-16T01:00:00Z",
                                 QStringLiteral("Snoozed until 9\u202FAM")}),
    [](const auto& info) { return std::string(info.param.name); });

// Even when the snooze does not survive to be read, the answer comes from the option made now.
// With no duration given, the answer matches one hour: 19:10 gives 8:10 PM.
TEST_F(MacHealthActionsTest, SnoozeWithoutAnActiveSnoozeSaysWhatTheOptionMakesNow) {
    clock.set(isoDate("2024-01-15T19:10:00Z"));
    makeReporter();
    reminders.keepsSnoozes = false;
    EXPECT_EQ(SnoozeReminders::perform(*reporter), QStringLiteral("Snoozed until 8:10\u202FPM"));
    EXPECT_EQ(reminders.activeSnooze(), std::nullopt);
}

// Raw names match exactly: "OneHour" and "" find nothing. allSnoozeDurations and allSnoozeOptions
// correspond index by index.
TEST(SnoozeDurationTest, NamesAreTheCaseNamesInTheOrderOfTheOptions) {
    EXPECT_EQ(caseWithRawValue(allSnoozeDurations, "oneHour"), SnoozeDuration::oneHour);
    EXPECT_EQ(caseWithRawValue(allSnoozeDurations, "tonight"), SnoozeDuration::tonight);
    EXPECT_EQ(caseWithRawValue(allSnoozeDurations, "tomorrow"), SnoozeDuration::tomorrow);
    EXPECT_EQ(caseWithRawValue(allSnoozeDurations, "OneHour"), std::nullopt);
    EXPECT_EQ(caseWithRawValue(allSnoozeDurations, ""), std::nullopt);
    EXPECT_EQ(rawValue(MacHealthPressure::yellow), "yellow");
    for (std::size_t i = 0; i < allSnoozeDurations.size(); ++i) {
        EXPECT_EQ(snoozeOption(allSnoozeDurations[i]), allSnoozeOptions[i]);
    }
}

TEST_F(MacHealthActionsTest, TheBusHandlersRejectAnUnknownDurationAndChangeNothing) {
    makeReporter();
    // The handlers reach the reporter only through this getter, so they never own it.
    const IntentHandlers handlers = intentHandlers([this] { return reporter.get(); });
    const ReminderEngine before = reminders.engine();
    // An unknown name fails as invalidArgs with a message listing the valid names. It records no
    // snooze and leaves the engine state as it was.
    const auto rejected = handlers.snoozeReminders(QStringLiteral("forever"));
    ASSERT_FALSE(rejected.has_value());
    EXPECT_EQ(rejected.error().kind, IntentError::Kind::invalidArgs);
    EXPECT_EQ(rejected.error().message,
              QStringLiteral("Unknown snooze duration “forever”: use oneHour, tonight or tomorrow."));
    EXPECT_THAT(reminders.snoozed, IsEmpty());
    EXPECT_EQ(reminders.engine().state, before.state);

    const auto accepted = handlers.snoozeReminders(QStringLiteral("tonight"));
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(*accepted, QStringLiteral("Snoozed for tonight, when you’re away"));
}

TEST_F(MacHealthActionsTest, TheBusHandlersKeepNothingAlive) {
    makeReporter();
    IntentHandlers handlers = intentHandlers([this] { return reporter.get(); });
    // Once the reporter is gone, the getter yields nothing to act on.
    reporter.reset();
    bool answered = false;
    handlers.getMacHealth([&](const HealthResult&) { answered = true; });
    settle();
    // The reply callback is never called, even after settling.
    EXPECT_FALSE(answered); // the dropped reply is the bus service's to answer
    const auto snoozed = handlers.snoozeReminders(QStringLiteral("oneHour"));
    ASSERT_FALSE(snoozed.has_value());
    // The synchronous snooze handler reports unavailable instead of acting.
    EXPECT_EQ(snoozed.error().kind, IntentError::Kind::unavailable);
}

} // namespace
} // namespace tolvenmark
