/*
 * Exercises MacStatusReporter through the StatusTest harness, which wires a fake machine, clock,
 * events and reminders to a monitor and owns a temporary folder holding the status file. The
 * reporter builds a status from the monitor's reading and the reminder state, and writes it when
 * it differs from the one last written. It exposes build() and written() so tests can compare what
 * it would write with what it did write. Tests delete the file after a write and watch whether a
 * change makes it reappear, which shows whether a new write happened.
 */
#include "StatusHarness.h"
#include "records/MacStatusFile.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tolvenmark {
namespace {

using namespace testing;
using ::testing::IsEmpty;
using Hold = ReminderDecision::Hold;

class MacStatusReporterTest : public StatusTest {};

TEST_F(MacStatusReporterTest, NothingIsWrittenBeforeTheFirstReadingWhichIsWrittenAtOnce) {
    // A failing swap read leaves the monitor without a reading, so build has nothing to return and
    // no file is written.
    machine.swapError = SwapReader::ReadError{12};
    MacStatusReporter& r = makeReporter();
    EXPECT_EQ(r.build(), std::nullopt);
    EXPECT_FALSE(fileExists());

    machine.swapError.reset();
    clock.advance(5);
    // Once a poll succeeds, the reporter writes straight away, stamped with the advanced clock.
    monitor->poll(QStringLiteral("check now"));
    settle();
    ASSERT_TRUE(fileExists());
    EXPECT_EQ(statusFile().at("updatedAt"), statusTimeText(clock.now()).toStdString());
    EXPECT_EQ(r.written(), r.build());
}

// The status is only ever written: its writer takes away what an interrupted write left, and only that.
TEST_F(MacStatusReporterTest, CopiesLeftByAnInterruptedWriteGoWhenItStarts) {
    // The name with the six-character suffix looks like one an interrupted write leaves, so it is
    // removed. The five-character one does not match and stays, so exactly one removal is logged.
    dir.write(QStringLiteral("Status.json.tmp-AbC123"), "{\"half\":");
    dir.write(QStringLiteral("Status.json.tmp-AbC12"), "someone else's");
    makeReporter();
    ASSERT_TRUE(fileExists());
    EXPECT_FALSE(dir.exists(QStringLiteral("Status.json.tmp-AbC123")));
    EXPECT_TRUE(dir.exists(QStringLiteral("Status.json.tmp-AbC12")));
    EXPECT_EQ(log.count(QStringLiteral("tolvenmark.status"), QStringLiteral("Removed ")), 1);
}

TEST_F(MacStatusReporterTest, TheSameStatusIsWrittenOnce) {
    MacStatusReporter& r = makeReporter();
    ASSERT_TRUE(fileExists());
    removeFile();
    r.refresh();
    // An engine change that alters nothing yields the same status as the one last written. Nothing
    // is rewritten, so the deleted file stays gone.
    reminders.changeEngine([](ReminderEngine&) {}); // a change that leaves the status as it was
    settle();
    EXPECT_FALSE(fileExists());
}

// One input the reporter watches. It holds an optional setup run before the reporter exists, the
// change itself, and the file key with the value the change should produce.
struct InputCase {
    std::string name;
    std::function<void(StatusTest&)> before; // at the start, before the reporter exists
    std::function<void(StatusTest&)> change;
    std::string key; // where the change shows in the file
    json::Json value;
};

void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusInputTest : public StatusTest, public ::testing::WithParamInterface<InputCase> {};

// After the change, the file holds the new value and matches build. Deleting it and settling again
// must not bring it back, which shows that one change causes exactly one write.
TEST_P(StatusInputTest, EachChangeIsWrittenOnce) {
    const InputCase& c = GetParam();
    // The harness is made and the monitor started by hand, so that before can adjust the reminders
    // ahead of makeReporter taking its first status.
    make();
    monitor->start();
    if (c.before) {
        c.before(*this);
    }
    MacStatusReporter& r = makeReporter();
    ASSERT_TRUE(fileExists());
    removeFile();

    c.change(*this);
    settle();
    ASSERT_TRUE(fileExists());
    EXPECT_EQ(statusFile().value(c.key, json::Json()), c.value);
    EXPECT_EQ(r.written(), r.build());
    removeFile();
    settle();
    EXPECT_FALSE(fileExists());
}

// The fake clock's starting time, from which expected timestamps are computed.
const Date start = FakeClock().now();

INSTANTIATE_TEST_SUITE_P(
    Inputs, StatusInputTest,
    ::testing::Values(
        InputCase{"NewReading",
                  {},
                  [](StatusTest& t) {
                      // 61.5 s after start: updatedAt drops the half second, giving start + 61.
                      t.clock.advance(61.5);
                      t.monitor->poll(QStringLiteral("check now"));
                  },
                  "updatedAt",
                  statusTimeText(start + 61).toStdString()},
        InputCase{"Thresholds",
                  {},
                  [](StatusTest& t) {
                      t.monitor->setThresholds(HealthThresholds{3600, 1, true});
                  },
                  "level",
                  "yellow"},
        InputCase{"Interval", {}, [](StatusTest& t) { t.monitor->setInterval(600); }, "checkIntervalSeconds", 600},
        InputCase{"Polling", {}, [](StatusTest& t) { Q_EMIT t.events.screensDidSleep(); }, "isPaused", true},
        InputCase{"Decision",
                  {},
                  [](StatusTest& t) { t.reminders.setDecision(ReminderDecision::show(heavySwap())); },
                  "verdict",
                  "restart"},
        InputCase{"Snooze",
                  [](StatusTest& t) {
                      // A snooze hold is set first, so the one-hour snooze from the unmoved clock
                      // shows as snoozedUntil start + 3600.
                      t.reminders.setDecision(ReminderDecision::held(heavySwap(), Hold::snooze, start + 60));
                  },
                  [](StatusTest& t) { t.reminders.snooze(SnoozeOption::oneHour); }, "snoozedUntil",
                  statusTimeText(start + 3600).toStdString()},
        InputCase{"LastShown",
                  [](StatusTest& t) {
                      t.reminders.setDecision(ReminderDecision::held(heavySwap(), Hold::cooldown, start + 3600));
                  },
                  [](StatusTest& t) {
                      // Only the last-shown time changes, and under the cooldown hold it appears
                      // as remindedAt.
                      t.reminders.changeEngine([](ReminderEngine& e) { e.state.lastShownAt = start - 600; });
                  },
                  "remindedAt", statusTimeText(start - 600).toStdString()}),
    [](const auto& info) { return info.param.name; });

TEST_F(MacStatusReporterTest, AFailedWriteIsLoggedAndTriedAgainWithTheSameStatus) {
    // A plain file named blocked stands where the folder should be, so the first write fails. The
    // error is logged once, and nothing counts as written.
    file = dir.file(QStringLiteral("blocked/Status.json"));
    dir.write(QStringLiteral("blocked"), "a file where the folder should be");
    MacStatusReporter& r = makeReporter();
    EXPECT_EQ(r.written(), std::nullopt);
    ASSERT_EQ(statusErrors().size(), 1U);
    EXPECT_TRUE(statusErrors().front().startsWith(QStringLiteral("Couldn't write the status: ")));

    // With the obstacle gone, refresh writes the same status that failed before.
    QFile::remove(dir.file(QStringLiteral("blocked")));
    r.refresh();
    EXPECT_TRUE(dir.exists(QStringLiteral("blocked/Status.json")));
    EXPECT_EQ(r.written(), r.build());
}

// The clock moves 100 s, but sleeping takes no new reading, so apart from isPaused the file is
// unchanged.
TEST_F(MacStatusReporterTest, APauseIsWrittenWithTheLastReading) {
    makeReporter();
    const json::Json before = statusFile();
    clock.advance(100);
    Q_EMIT events.willSleep();
    settle();
    json::Json after = statusFile();
    EXPECT_EQ(after.at("isPaused"), true);
    after["isPaused"] = false;
    EXPECT_EQ(after, before);
}

TEST_F(MacStatusReporterTest, WithoutAFileNothingIsWrittenButTheStatusIsBuilt) {
    // With no file path, the reporter gets nullopt for its file. It still builds a status, but
    // writes nothing and logs no error.
    file.clear();
    make();
    monitor->start();
    reporter = std::make_unique<MacStatusReporter>(*monitor, reminders, std::nullopt, reporterDependencies());
    reporter->start();
    EXPECT_TRUE(reporter->build().has_value());
    EXPECT_EQ(reporter->written(), std::nullopt);
    EXPECT_THAT(statusErrors(), IsEmpty());
}

} // namespace
} // namespace tolvenmark
