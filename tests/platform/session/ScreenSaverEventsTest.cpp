/*
 * Drives ScreenSaverEvents against a mock screen saver whose GetActive answers the starting state
 * and whose ActiveChanged signals are turned into screensDidSleep and screensDidWake, which record
 * lists by name. The fixture builds the object before any service exists; each test decides
 * whether a service appears, and with what methods, before calling start. A repeated value or one
 * equal to the starting state produces no event, and a service that leaves while active produces a
 * wake.
 */
#include "platform/session/ScreenSaverEvents.h"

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
using testing::PrivateBus;
using testing::waitUntil;

// Used as bus name and as interface, both for the mock and for the signals it emits.
const QString screenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

void record(ScreenSaverEvents& events, QStringList& seen) {
    // Lambdas append by reference, so seen lists the events in emission order.
    QObject::connect(&events, &ScreenSaverEvents::screensDidSleep, &events,
                     [&seen] { seen << QStringLiteral("screensDidSleep"); });
    QObject::connect(&events, &ScreenSaverEvents::screensDidWake, &events,
                     [&seen] { seen << QStringLiteral("screensDidWake"); });
}

class ScreenSaverEventsTest : public ::testing::Test {
protected:
    // A screen saver whose GetActive answers `activeAtStart`.
    void startScreenSaver(bool activeAtStart) {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        // The mock must be on the bus before start, so the object's first query reaches it.
        screenSaver = bus.startMock(screenSaverName, screenSaverPath, screenSaverName);
        ASSERT_NE(screenSaver, nullptr) << qPrintable(bus.error());
        // The code string sets the reply of GetActive, which the object reads as the starting
        // state.
        ASSERT_TRUE(
            screenSaver->addMethod({}, QStringLiteral("GetActive"), {}, QStringLiteral("b"),
                                   activeAtStart ? QStringLiteral("ret = True") : QStringLiteral("ret = False")));
        events.start();
        // Available only once GetActive has answered, so later changes are compared against the
        // starting state.
        ASSERT_TRUE(waitUntil([&] { return events.state() == SourceState::available; }));
    }

    void activeChanged(bool active) const {
        ASSERT_TRUE(
            screenSaver->emitSignal(screenSaverName, QStringLiteral("ActiveChanged"), QStringLiteral("b"), {active}));
    }

    PrivateBus bus;
    DBusMock* screenSaver = nullptr;
    // Built from bus in its initializer, which works only because bus is declared above it and so
    // is constructed first.
    ScreenSaverEvents events{bus.connection()};
    QStringList seen;

    // Only records; starting is left to each test so it can set up the service first.
    void SetUp() override { record(events, seen); }
};

struct ActiveSequence {
    const char* name;
    bool activeAtStart;
    std::vector<bool> changes;
    QStringList expected;
    friend void PrintTo(const ActiveSequence& row, std::ostream* out) { *out << row.name; }
};

class ScreenSaverSequence : public ScreenSaverEventsTest, public ::testing::WithParamInterface<ActiveSequence> {};

TEST_P(ScreenSaverSequence, MapsActiveChangesToDisplaySleepAndWake) {
    ASSERT_NO_FATAL_FAILURE(startScreenSaver(GetParam().activeAtStart));
    for (const bool active : GetParam().changes) {
        activeChanged(active);
    }
    // The last change of every row reports something, so once it arrived everything before it has.
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= GetParam().expected.size(); }));
    EXPECT_EQ(seen, GetParam().expected);
    // isActive ends equal to the last value sent, whether or not that value produced an event.
    EXPECT_EQ(events.isActive(), GetParam().changes.back());
}

// Trace of RepeatsAreNoChange: true sleeps, true again nothing, false wakes, false again nothing,
// true sleeps, giving three events; in ActiveAtStartIsNoChange the first true matches the start
// and only false reports.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScreenSaverSequence,
    ::testing::Values(
        ActiveSequence{
            "OnAndOff", false, {true, false}, {QStringLiteral("screensDidSleep"), QStringLiteral("screensDidWake")}},
        ActiveSequence{
            "RepeatsAreNoChange",
            false,
            {true, true, false, false, true},
            {QStringLiteral("screensDidSleep"), QStringLiteral("screensDidWake"), QStringLiteral("screensDidSleep")}},
        ActiveSequence{"ActiveAtStartIsNoChange", true, {true, false}, {QStringLiteral("screensDidWake")}}),
    [](const ::testing::TestParamInfo<ActiveSequence>& info) { return std::string(info.param.name); });

TEST_F(ScreenSaverEventsTest, AScreenSaverLeavingWhileActiveWakesTheDisplays) {
    ASSERT_NO_FATAL_FAILURE(startScreenSaver(false));
    activeChanged(true);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));

    // The service leaves while the screens are asleep; the object reports unavailable and closes
    // the open sleep with a wake.
    ASSERT_TRUE(bus.stopMock(screenSaver));
    ASSERT_TRUE(waitUntil([&] { return events.state() == SourceState::unavailable; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("screensDidSleep"), QStringLiteral("screensDidWake")));
}

TEST_F(ScreenSaverEventsTest, AServiceWithoutGetActiveIsUnavailable) {
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    // Some desktops own the name only to take inhibit calls, with no state and no signal.
    ASSERT_NE(bus.startMock(screenSaverName, screenSaverPath, screenSaverName), nullptr) << qPrintable(bus.error());
    // The name is owned but GetActive is absent, so the query fails and the source ends
    // unavailable.
    events.start();
    EXPECT_TRUE(waitUntil([&] { return events.state() == SourceState::unavailable; }));
}

TEST_F(ScreenSaverEventsTest, NoScreenSaverIsUnavailableWithoutWaiting) {
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    events.start();
    // start does not block: the state stays checking until the failed lookup comes back through
    // the event loop.
    EXPECT_EQ(events.state(), SourceState::checking);
    EXPECT_TRUE(waitUntil([&] { return events.state() == SourceState::unavailable; }));
    EXPECT_THAT(seen, IsEmpty());
}

} // namespace
} // namespace tolvenmark
