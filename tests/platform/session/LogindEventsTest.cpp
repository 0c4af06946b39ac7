/*
 * Drives LogindEvents against a mock logind on a private bus and checks three things after each
 * announcement: the signal names that record collected in order, the inhibitor locks the mock
 * lists, and the state the object reports. The fixture starts the mock before the object, connects
 * every observer before start, and waits until both delay locks are listed, so each fixture test
 * begins with the sleep and the shutdown lock held. Signals and lock replies travel through the
 * event loop, so any check that follows an emission goes through waitUntil. Tests without the
 * fixture cover a bus with no logind, a logind that refuses every lock, and no bus at all.
 */
#include "platform/session/LogindEvents.h"

#include "fakes/LogindInhibitors.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using testing::DBusMock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ListedInhibitor;
using testing::listInhibitors;
using testing::PrivateBus;
using testing::shutdownLock;
using testing::sleepLock;
using ::testing::UnorderedElementsAre;
using testing::waitUntil;

// Interface on which the mock emits both PrepareForSleep and PrepareForShutdown; the fixture
// helpers and the refusing-logind test all send on it.
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

// Records every event in order, as the names of the signals.
void record(LogindEvents& events, QStringList& seen) {
    // Each lambda captures seen by reference and appends one name, so the order in seen is the
    // order in which the object emitted its signals.
    QObject::connect(&events, &LogindEvents::willSleep, &events, [&seen] { seen << QStringLiteral("willSleep"); });
    QObject::connect(&events, &LogindEvents::didWake, &events, [&seen] { seen << QStringLiteral("didWake"); });
    QObject::connect(&events, &LogindEvents::willPowerOff, &events,
                     [&seen] { seen << QStringLiteral("willPowerOff"); });
}

class LogindEventsTest : public ::testing::Test {
protected:
    // stateChanged is connected before start so the first transition is caught;
    // HoldsBothDelayLocksOnceStarted expects exactly one entry in states.
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        logind = bus.startLogind();
        ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
        events = std::make_unique<LogindEvents>(bus.connection());
        record(*events, seen);
        QObject::connect(events.get(), &LogindEvents::stateChanged, events.get(),
                         [this](SourceState state) { states.push_back(state); });
        events->start();
        // start returns before the locks are granted, so SetUp polls until the mock lists two
        // inhibitors and the object agrees it holds the sleep one; without this the tests would
        // race the lock replies.
        ASSERT_TRUE(waitUntil([&] { return listInhibitors(*logind).size() == 2 && events->holdsSleepInhibitor(); }));
    }

    // True announces the sleep and false the wake; a failed ASSERT here only leaves this helper,
    // so callers keep running after it.
    void prepareForSleep(bool starting) const {
        ASSERT_TRUE(logind->emitSignal(manager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), {starting}));
    }
    // True announces a power-off, false cancels it.
    void prepareForShutdown(bool starting) const {
        ASSERT_TRUE(logind->emitSignal(manager, QStringLiteral("PrepareForShutdown"), QStringLiteral("b"), {starting}));
    }

    PrivateBus bus;
    // Set from startLogind in SetUp; if it stays null the ASSERT there ends the test before any
    // use.
    DBusMock* logind = nullptr;
    std::unique_ptr<LogindEvents> events;
    QStringList seen;
    std::vector<SourceState> states;
};

TEST_F(LogindEventsTest, HoldsBothDelayLocksOnceStarted) {
    EXPECT_THAT(listInhibitors(*logind), UnorderedElementsAre(sleepLock, shutdownLock));
    EXPECT_TRUE(events->holdsShutdownInhibitor());
    EXPECT_EQ(events->state(), SourceState::available);
    // Only one stateChanged, to available, was emitted after start: the checking phase in between
    // produced no signal.
    EXPECT_THAT(states, ElementsAre(SourceState::available));
}

TEST_F(LogindEventsTest, SleepReleasesTheLockAfterTheHandlersRanAndWakeTakesItAgain) {
    std::vector<ListedInhibitor> listedDuringHandler;
    bool heldDuringHandler = false;
    // Connected after record, and Qt calls slots in connection order, so this handler runs after
    // willSleep is already in seen and snapshots the locks while handlers are still running.
    QObject::connect(events.get(), &LogindEvents::willSleep, events.get(), [&] {
        listedDuringHandler = listInhibitors(*logind);
        heldDuringHandler = events->holdsSleepInhibitor();
    });

    prepareForSleep(true);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willSleep")));
    EXPECT_TRUE(heldDuringHandler);
    EXPECT_THAT(listedDuringHandler, UnorderedElementsAre(sleepLock, shutdownLock));
    // The lock was held inside the handler but is gone right after the emission returns: it is let
    // go only once every willSleep handler has finished.
    EXPECT_FALSE(events->holdsSleepInhibitor());
    // The release reaches the mock asynchronously, so the listing is polled until just the
    // shutdown lock remains.
    EXPECT_TRUE(waitUntil([&] { return listInhibitors(*logind) == std::vector{shutdownLock}; }));

    prepareForSleep(false);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willSleep"), QStringLiteral("didWake")));
    // The sleep lock is requested again at the wake and granted later through the event loop,
    // hence the poll.
    EXPECT_TRUE(waitUntil([&] { return events->holdsSleepInhibitor(); }));
    EXPECT_THAT(listInhibitors(*logind), UnorderedElementsAre(sleepLock, shutdownLock));
}

TEST_F(LogindEventsTest, PowerOffReleasesItsLockAfterTheHandlersRanAndACancelTakesItAgain) {
    bool heldDuringHandler = false;
    QObject::connect(events.get(), &LogindEvents::willPowerOff, events.get(),
                     [&] { heldDuringHandler = events->holdsShutdownInhibitor(); });

    prepareForShutdown(true);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willPowerOff")));
    EXPECT_TRUE(heldDuringHandler);
    EXPECT_FALSE(events->holdsShutdownInhibitor());
    EXPECT_TRUE(waitUntil([&] { return listInhibitors(*logind) == std::vector{sleepLock}; }));

    prepareForShutdown(false);
    // A cancelled power-off takes the shutdown lock back but emits nothing, which is why seen
    // still ends at willPowerOff below.
    EXPECT_TRUE(waitUntil([&] { return events->holdsShutdownInhibitor(); }));
    EXPECT_THAT(listInhibitors(*logind), UnorderedElementsAre(sleepLock, shutdownLock));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willPowerOff")));
}

TEST_F(LogindEventsTest, SleepingAgainBeforeTheLockCameBackLeavesNoLockBehind) {
    // The three announcements go out back to back, so the sleep lock requested at the wake can be
    // granted only after the second sleep began.
    prepareForSleep(true);
    prepareForSleep(false);
    prepareForSleep(true);
    // Three events: willSleep, didWake, willSleep.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    // The lock asked for at the wake may arrive after the second sleep began; it must not hold logind up.
    EXPECT_TRUE(waitUntil([&] { return listInhibitors(*logind) == std::vector{shutdownLock}; }));
    EXPECT_FALSE(events->holdsSleepInhibitor());
}

TEST_F(LogindEventsTest, LogindLeavingWhileTheSystemSleepsCountsAsAWake) {
    prepareForSleep(true);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));

    // Logind vanishes while a sleep is open; the object reports unavailable, emits didWake to
    // close that sleep and no longer counts the shutdown lock as held.
    ASSERT_TRUE(bus.stopMock(logind));
    ASSERT_TRUE(waitUntil([&] { return events->state() == SourceState::unavailable; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willSleep"), QStringLiteral("didWake")));
    EXPECT_FALSE(events->holdsShutdownInhibitor());
}

// Each row sends PrepareForSleep with these values, in order.
struct SleepSequence {
    // Used by PrintTo and by the naming lambda of the suite, so it must be a valid gtest test
    // name: letters, digits and underscores only.
    const char* name;
    std::vector<bool> announced;
    QStringList expected;
    // Without this, gtest would print the row as raw bytes in failure messages.
    friend void PrintTo(const SleepSequence& row, std::ostream* out) { *out << row.name; }
};

// Rows run on the full fixture, so each starts with both locks held and the object available.
class LogindSleepSequence : public LogindEventsTest, public ::testing::WithParamInterface<SleepSequence> {};

TEST_P(LogindSleepSequence, ReportsEachSleepOnceAndAWakeOnlyAfterASleep) {
    // Values are sent without waiting between them, so the object sees them in quick succession.
    for (const bool starting : GetParam().announced) {
        prepareForSleep(starting);
    }
    // The last value of every row reports something, so once it arrived everything before it has.
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= GetParam().expected.size(); }));
    // The whole list is compared, so an extra event after the awaited count also fails.
    EXPECT_EQ(seen, GetParam().expected);
}

// Traces: in WakeWithoutSleepIsNotReported the false comes with no sleep open and is dropped, then
// true gives one willSleep; in RepeatedAnnouncementIsOneSleep the second true adds nothing, so two
// events result.
INSTANTIATE_TEST_SUITE_P(
    Rows, LogindSleepSequence,
    ::testing::Values(
        SleepSequence{"OneCycle", {true, false}, {QStringLiteral("willSleep"), QStringLiteral("didWake")}},
        SleepSequence{"WakeWithoutSleepIsNotReported", {false, true}, {QStringLiteral("willSleep")}},
        SleepSequence{"RepeatedAnnouncementIsOneSleep",
                      {true, true, false},
                      {QStringLiteral("willSleep"), QStringLiteral("didWake")}},
        SleepSequence{"TwoCycles",
                      {true, false, true, false},
                      {QStringLiteral("willSleep"), QStringLiteral("didWake"), QStringLiteral("willSleep"),
                       QStringLiteral("didWake")}}),
    [](const ::testing::TestParamInfo<SleepSequence>& info) { return std::string(info.param.name); });

// Logind is absent at start and appears later; the object must notice it without being restarted.
TEST(LogindEventsWithoutLogind, ReportsUnavailableWithoutWaitingAndFollowsALogindThatComesLater) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    LogindEvents events(bus.connection());
    QStringList seen;
    record(events, seen);

    events.start();
    // Nothing was waited for: the answer comes later, through the event loop.
    EXPECT_EQ(events.state(), SourceState::checking);
    ASSERT_TRUE(waitUntil([&] { return events.state() == SourceState::unavailable; }));
    EXPECT_FALSE(events.holdsSleepInhibitor());
    EXPECT_FALSE(events.holdsShutdownInhibitor());

    // The object follows the new logind: it takes both locks and turns available, yet emits no
    // sleep or power event.
    DBusMock* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(waitUntil([&] { return events.holdsSleepInhibitor() && events.holdsShutdownInhibitor(); }));
    EXPECT_EQ(events.state(), SourceState::available);
    // The object's own flags can be set before the mock lists both locks, so the listing is polled
    // on its own.
    EXPECT_TRUE(waitUntil([&] { return listInhibitors(*logind).size() == 2; }));
    EXPECT_THAT(listInhibitors(*logind), UnorderedElementsAre(sleepLock, shutdownLock));
    EXPECT_THAT(seen, IsEmpty());
}

TEST(LogindEventsRefused, ALogindThatRefusesTheLocksStillReportsSleep) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    DBusMock* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    // Every Inhibit call now fails with AccessDenied, so no lock can ever be taken.
    ASSERT_TRUE(logind->addMethod(manager, QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"),
                                  QStringLiteral("raise dbus.exceptions.DBusException('Not allowed.', "
                                                 "name='org.freedesktop.DBus.Error.AccessDenied')")));
    LogindEvents events(bus.connection());
    QStringList seen;
    record(events, seen);
    events.start();
    // Waits for any answer, then requires available: a refused lock does not make the source
    // unavailable.
    ASSERT_TRUE(waitUntil([&] { return events.state() != SourceState::checking; }));
    EXPECT_EQ(events.state(), SourceState::available);
    EXPECT_FALSE(events.holdsSleepInhibitor());

    // Both announcements are still turned into willSleep and didWake even though no lock was ever
    // held.
    ASSERT_TRUE(logind->emitSignal(manager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), {true}));
    ASSERT_TRUE(logind->emitSignal(manager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"), {false}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willSleep"), QStringLiteral("didWake")));
    EXPECT_THAT(listInhibitors(*logind), IsEmpty());
}

TEST(LogindEventsWithoutLogind, ANoBusIsUnavailableAtOnce) {
    // A QDBusConnection built from a name that was never opened is not connected, so start decides
    // at once, unlike the empty-bus case where the answer comes through the event loop.
    LogindEvents events(QDBusConnection(QStringLiteral("tolvenmark-test-no-bus")));
    events.start();
    EXPECT_EQ(events.state(), SourceState::unavailable);
    EXPECT_FALSE(events.holdsSleepInhibitor());
}

} // namespace
} // namespace tolvenmark
