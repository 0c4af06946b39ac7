/*
 * Checks buildMacStatus, which turns one set of inputs into a MacStatus. The inputs are a reading,
 * thresholds, interval, polling flag, reminder decision, active snooze, last-shown time, now,
 * calendar and locale. A table of reminder decisions fixes the verdict, which optional fields are
 * set and how the summary opens, and then checks that encodeMacStatus writes exactly those
 * optional keys. Further tests check that the reading passes through with only truncation to whole
 * seconds, that level and headline follow the thresholds, and that the whole-second conversion
 * saturates at the int64 limits.
 */
#include "records/MacStatusBuilder.h"

#include "StatusValues.h"
#include "records/MacStatusFile.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace tolvenmark {
namespace {

using namespace testing;
using Verdict = MacStatus::Verdict;
using Hold = ReminderDecision::Hold;

// One hour before now, so cooldown rows report it as remindedAt.
const Date lastShown = evening - 3600;
const Date eightPM = isoDate("2024-01-15T20:00:00Z");
const Date nineAMTomorrow = isoDate("2024-01-16T09:00:00Z");
// untilEight started a minute before now and ends at eight with no third field. tonight ends next
// morning and carries eightPM as its third field, which the phrase turns into the
// snoozed-for-tonight wording.
const Snooze untilEight{evening - 60, eightPM, std::nullopt};
const Snooze tonight{evening - 60, nineAMTomorrow, eightPM};

// Only the decision, active snooze and last-shown time vary between rows. The swap threshold of
// 1ULL << 62 is far above the reading's 5.3 GB, so the level stays green. The interval is 300,
// polling is on, and times are read in UTC with American English.
MacStatusInputs inputs(std::optional<ReminderDecision> decision, std::optional<Snooze> active = std::nullopt,
                       std::optional<Date> lastShownAt = lastShown) {
    return MacStatusInputs{yellowSnapshot(),
                           HealthThresholds{1e9, 1ULL << 62, false},
                           300,
                           true,
                           std::move(decision),
                           active,
                           lastShownAt,
                           evening,
                           Calendar(QTimeZone::utc()),
                           americanEnglish};
}

// One row of the table: the expected verdict, the three optional fields that should be set, and
// the text the summary should start with.
struct VerdictCase {
    std::string name;
    MacStatusInputs inputs;
    Verdict verdict;
    std::optional<QString> quitApp;
    std::optional<Date> snoozedUntil;
    std::optional<Date> remindedAt;
    QString phrase; // how the summary begins
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// The summary is the verdict phrase followed by the reading's part. That part is the same for
// every row because the snapshot never changes.
TEST_P(StatusVerdictTest, FollowsTheDecisionAndCarriesOnlyItsOwnFields) {
    const VerdictCase& c = GetParam();
    const MacStatus status = buildMacStatus(c.inputs);
    EXPECT_EQ(status.verdict, c.verdict);
    EXPECT_EQ(status.quitApp, c.quitApp);
    EXPECT_EQ(status.snoozedUntil, c.snoozedUntil);
    EXPECT_EQ(status.remindedAt, c.remindedAt);
    EXPECT_EQ(status.summary, c.phrase + QStringLiteral(": memory pressure yellow · up 12 days · swap 5.3 GB"));

    // Encodes and parses back: each optional field appears as a key only when it is set, and the
    // verdict is written as its raw word.
    const json::Json file = json::Json::parse(encodeMacStatus(status));
    EXPECT_EQ(file.contains("quitApp"), c.quitApp.has_value());
    EXPECT_EQ(file.contains("snoozedUntil"), c.snoozedUntil.has_value());
    EXPECT_EQ(file.contains("remindedAt"), c.remindedAt.has_value());
    EXPECT_EQ(file.at("verdict"), std::string(rawValue(c.verdict)));
}

// The app name expected in quitApp for rows whose decision names Safari.
const QString safari = QStringLiteral("Safari");

// A shown after-sleep decision names the culprit when there is one, and otherwise suggests a
// restart. A cooldown keeps the held decision's verdict and adds remindedAt only if something was
// shown before. A snooze reports the active snooze's end when one is given, and the decision's
// hold time otherwise. A quit watch names the app only for a quit that didn't help.
INSTANTIATE_TEST_SUITE_P(
    Decisions, StatusVerdictTest,
    ::testing::Values(
        VerdictCase{"NoDecisionYet", inputs(std::nullopt), Verdict::allGood, {}, {}, {}, QStringLiteral("All good")},
        VerdictCase{
            "Quiet", inputs(ReminderDecision::quiet()), Verdict::allGood, {}, {}, {}, QStringLiteral("All good")},
        VerdictCase{"ShownQuitSuggestion",
                    inputs(ReminderDecision::show(quitApp("Safari"))),
                    Verdict::quit,
                    safari,
                    {},
                    {},
                    QStringLiteral("Quit Safari suggested")},
        VerdictCase{"ShownAfterSleepWithCulprit",
                    inputs(ReminderDecision::show(afterSleep(culpritNamed("Xcode")))),
                    Verdict::quit,
                    QStringLiteral("Xcode"),
                    {},
                    {},
                    QStringLiteral("Quit Xcode suggested")},
        VerdictCase{"ShownAfterSleepWithoutCulprit",
                    inputs(ReminderDecision::show(afterSleep(std::nullopt))),
                    Verdict::restart,
                    {},
                    {},
                    {},
                    QStringLiteral("Restart suggested")},
        VerdictCase{"ShownHeavySwap",
                    inputs(ReminderDecision::show(heavySwap())),
                    Verdict::restart,
                    {},
                    {},
                    {},
                    QStringLiteral("Restart suggested")},
        VerdictCase{"CooldownQuitSuggestion",
                    inputs(ReminderDecision::held(quitApp("Safari"), Hold::cooldown, eightPM)),
                    Verdict::quit,
                    safari,
                    {},
                    lastShown,
                    QStringLiteral("Quit Safari suggested")},
        VerdictCase{"CooldownHeavySwap",
                    inputs(ReminderDecision::held(heavySwap(), Hold::cooldown, eightPM)),
                    Verdict::restart,
                    {},
                    {},
                    lastShown,
                    QStringLiteral("Restart suggested")},
        VerdictCase{"CooldownNeverShown",
                    inputs(ReminderDecision::held(heavySwap(), Hold::cooldown, eightPM), std::nullopt, std::nullopt),
                    Verdict::restart,
                    {},
                    {},
                    {},
                    QStringLiteral("Restart suggested")},
        VerdictCase{"SnoozedNamesNoApp",
                    inputs(ReminderDecision::held(quitApp("Safari"), Hold::snooze, nineAMTomorrow), untilEight),
                    Verdict::snoozed,
                    {},
                    eightPM,
                    {},
                    QStringLiteral("Snoozed until 8\u202FPM")},
        VerdictCase{"SnoozeEndedBeforeANewDecision",
                    inputs(ReminderDecision::held(heavySwap(), Hold::snooze, nineAMTomorrow)),
                    Verdict::snoozed,
                    {},
                    nineAMTomorrow,
                    {},
                    QStringLiteral("Snoozed until 9\u202FAM tomorrow")},
        VerdictCase{"SnoozedForTonight",
                    inputs(ReminderDecision::held(heavySwap(), Hold::snooze, eightPM), tonight),
                    Verdict::snoozed,
                    {},
                    nineAMTomorrow,
                    {},
                    QStringLiteral("Snoozed for tonight, when you’re away")},
        VerdictCase{"WatchingAQuitThatDidntHelp",
                    inputs(ReminderDecision::held(quitDidntHelp("Safari"), Hold::quitWatch, eightPM)),
                    Verdict::watching,
                    safari,
                    {},
                    {},
                    QStringLiteral("Waiting to see if quitting Safari helped")},
        VerdictCase{"WatchingWithoutAnApp",
                    inputs(ReminderDecision::held(quitApp("Safari"), Hold::quitWatch, eightPM)),
                    Verdict::watching,
                    {},
                    {},
                    {},
                    QStringLiteral("Waiting to see if quitting an app helped")}),
    [](const auto& info) { return info.param.name; });

// Uptime 86399.9 s truncates to 86399, one second short of a day, so the summary says 23 hours.
// The interval 300.9 becomes 300, polling off shows as paused, and the sampled time keeps its
// fraction.
TEST(StatusBuilderTest, TakesTheReadingAsItIs) {
    MacStatusInputs in = inputs(std::nullopt);
    in.snapshot.uptime = 86399.9;
    in.snapshot.sampledAt = Date{800000000.75};
    in.snapshot.pendingUpdate = QStringLiteral("Debian 12.5");
    in.interval = 300.9;
    in.isPolling = false;
    const MacStatus status = buildMacStatus(in);
    EXPECT_EQ(status.uptimeSeconds, 86399);
    EXPECT_EQ(status.checkIntervalSeconds, 300);
    EXPECT_TRUE(status.isPaused);
    EXPECT_EQ(status.updatedAt, Date{800000000.75});
    EXPECT_EQ(status.pendingUpdate, QStringLiteral("Debian 12.5"));
    EXPECT_EQ(status.pressure, MacStatus::Pressure::warning);
    EXPECT_EQ(status.swapUsedBytes, swap5_3GB);
    EXPECT_EQ(status.swapTotalBytes, 8 * 1'073'741'824ULL);
    EXPECT_EQ(status.summary, QStringLiteral("All good: memory pressure yellow · up 23 hours · swap 5.3 GB"));
}

// With the default thresholds the level is green. Lowering the swap threshold to 1e9 bytes, below
// the reading's 5.3 GB, makes it yellow. Critical pressure then makes it red, with a headline
// other than All good.
TEST(StatusBuilderTest, TheLevelAndHeadlineFollowTheThresholds) {
    MacStatusInputs in = inputs(std::nullopt);
    EXPECT_EQ(buildMacStatus(in).level, MacStatus::Level::green);
    EXPECT_EQ(buildMacStatus(in).headline, QStringLiteral("All good"));
    in.thresholds.swapUsed = 1'000'000'000;
    EXPECT_EQ(buildMacStatus(in).level, MacStatus::Level::yellow);

    in.snapshot.memoryPressure = MemoryPressure::critical;
    const MacStatus status = buildMacStatus(in);
    EXPECT_EQ(status.level, MacStatus::Level::red);
    EXPECT_EQ(status.pressure, MacStatus::Pressure::critical);
    EXPECT_NE(status.headline, QStringLiteral("All good"));
}

// Uptime 1e300 and an infinite interval both clamp to the int64 maximum instead of overflowing.
TEST(StatusBuilderTest, WholeSecondsSaturateInsteadOfOverflowing) {
    MacStatusInputs in = inputs(std::nullopt);
    in.snapshot.uptime = 1e300;
    in.interval = std::numeric_limits<double>::infinity();
    MacStatus status = buildMacStatus(in);
    EXPECT_EQ(status.uptimeSeconds, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(status.checkIntervalSeconds, std::numeric_limits<std::int64_t>::max());

    // A NaN uptime becomes 0, while an interval of -1e300 clamps to the int64 minimum, so negative
    // values are not floored at zero.
    in.snapshot.uptime = std::numeric_limits<double>::quiet_NaN();
    in.interval = -1e300;
    status = buildMacStatus(in);
    EXPECT_EQ(status.uptimeSeconds, 0);
    EXPECT_EQ(status.checkIntervalSeconds, std::numeric_limits<std::int64_t>::min());
}

} // namespace
} // namespace tolvenmark
