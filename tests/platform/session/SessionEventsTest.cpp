/*
 * SessionEvents merges three sources, logind, the screen saver and app launches from the systemd
 * manager, keeps a state for each and re-emits their events through its own signals. The
 * constructor takes two connections; here both are the same private bus, so every mock is
 * reachable through either. One test runs all three mocks and checks the forwarded order and the
 * final locks, the others check that an empty bus and a missing bus leave every source unavailable
 * and silent.
 */
#include "platform/session/SessionEvents.h"

#include "fakes/LogindInhibitors.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"

#include <QDBusObjectPath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::DBusMock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::PrivateBus;
using ::testing::UnorderedElementsAre;
using testing::waitUntil;

void record(SessionEvents& events, QStringList& seen) {
    QObject::connect(&events, &SessionEvents::willSleep, &events, [&seen] { seen << QStringLiteral("willSleep"); });
    QObject::connect(&events, &SessionEvents::didWake, &events, [&seen] { seen << QStringLiteral("didWake"); });
    QObject::connect(&events, &SessionEvents::screensDidSleep, &events,
                     [&seen] { seen << QStringLiteral("screensDidSleep"); });
    QObject::connect(&events, &SessionEvents::screensDidWake, &events,
                     [&seen] { seen << QStringLiteral("screensDidWake"); });
    QObject::connect(&events, &SessionEvents::appLaunched, &events,
                     [&seen](const QString& unit) { seen << QStringLiteral("appLaunched ") + unit; });
    QObject::connect(&events, &SessionEvents::willPowerOff, &events,
                     [&seen] { seen << QStringLiteral("willPowerOff"); });
}

// True only when all three sources report the same state.
bool allAre(const SessionEvents& events, SourceState state) {
    return events.state(SessionSource::logind) == state && events.state(SessionSource::screenSaver) == state &&
           events.state(SessionSource::appLaunches) == state;
}

TEST(SessionEvents, ForwardsEverySourceInOrder) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    DBusMock* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    const QString screenSaverName = QStringLiteral("org.freedesktop.ScreenSaver");
    DBusMock* screenSaver =
        bus.startMock(screenSaverName, QStringLiteral("/org/freedesktop/ScreenSaver"), screenSaverName);
    ASSERT_NE(screenSaver, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(screenSaver->addMethod({}, QStringLiteral("GetActive"), {}, QStringLiteral("b"),
                                       QStringLiteral("ret = False")));
    const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
    // Mock of the systemd manager; Subscribe takes no arguments and returns nothing, which is
    // enough for the app-launch source to turn available.
    DBusMock* manager = bus.startMock(QStringLiteral("org.freedesktop.systemd1"),
                                      QStringLiteral("/org/freedesktop/systemd1"), managerInterface);
    ASSERT_NE(manager, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(manager->addMethod({}, QStringLiteral("Subscribe"), {}, {}, {}));

    SessionEvents events(bus.connection(), bus.connection());
    QStringList seen;
    record(events, seen);
    std::vector<std::pair<SessionSource, SourceState>> states;
    // Connected before start so each source's first transition is caught.
    QObject::connect(&events, &SessionEvents::stateChanged, &events,
                     [&](SessionSource source, SourceState state) { states.emplace_back(source, state); });
    events.start();
    // Also waits for the sleep lock, so the later sleep announcement finds it held.
    ASSERT_TRUE(waitUntil([&] { return allAre(events, SourceState::available) && events.holdsSleepInhibitor(); }));
    // Unordered because the sources answer independently; exactly one transition per source, each
    // to available.
    EXPECT_THAT(states, UnorderedElementsAre(std::pair{SessionSource::logind, SourceState::available},
                                             std::pair{SessionSource::screenSaver, SourceState::available},
                                             std::pair{SessionSource::appLaunches, SourceState::available}));

    const QString login1 = QStringLiteral("org.freedesktop.login1.Manager");
    const auto send = [](DBusMock* mock, const QString& interface, const char* name, const char* signature,
                         const QVariantList& arguments) {
        return mock->emitSignal(interface, QString::fromLatin1(name), QString::fromLatin1(signature), arguments);
    };
    ASSERT_TRUE(send(logind, login1, "PrepareForSleep", "b", {true}));
    ASSERT_TRUE(send(logind, login1, "PrepareForSleep", "b", {false}));
    ASSERT_TRUE(send(screenSaver, screenSaverName, "ActiveChanged", "b", {true}));
    ASSERT_TRUE(send(screenSaver, screenSaverName, "ActiveChanged", "b", {false}));
    // UnitNew carries the unit name and its object path; only the name is forwarded.
    ASSERT_TRUE(send(manager, managerInterface, "UnitNew", "so",
                     {QStringLiteral("app-firefox-1.scope"),
                      QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/unit/app_1")))}));
    // The shutdown announcement goes out only after the first five arrived, so willPowerOff is
    // surely last even though the mocks emit independently; on failure the message shows what was
    // seen.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 5; })) << qPrintable(seen.join(u','));
    ASSERT_TRUE(send(logind, login1, "PrepareForShutdown", "b", {true}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 6; }));

    EXPECT_THAT(seen, ElementsAre(QStringLiteral("willSleep"), QStringLiteral("didWake"),
                                  QStringLiteral("screensDidSleep"), QStringLiteral("screensDidWake"),
                                  QStringLiteral("appLaunched app-firefox-1.scope"), QStringLiteral("willPowerOff")));
    // willPowerOff released the shutdown lock, and the sleep lock was taken back after didWake, so
    // only the sleep lock remains.
    EXPECT_TRUE(waitUntil([&] { return listInhibitors(*logind) == std::vector{testing::sleepLock}; }));
}

TEST(SessionEvents, AnEmptyBusLeavesEverySourceUnavailableAndSilent) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    SessionEvents events(bus.connection(), bus.connection());
    QStringList seen;
    record(events, seen);
    events.start();
    // Right after start nothing has answered, so all three sources still report checking.
    EXPECT_TRUE(allAre(events, SourceState::checking));
    EXPECT_TRUE(waitUntil([&] { return allAre(events, SourceState::unavailable); }));
    EXPECT_THAT(seen, IsEmpty());
}

TEST(SessionEvents, NoBusesAtAllAreUnavailableAtOnce) {
    // A connection by a name that was never opened is not connected, so every source turns
    // unavailable inside start itself.
    const QDBusConnection none(QStringLiteral("tolvenmark-test-no-bus"));
    SessionEvents events(none, none);
    events.start();
    EXPECT_TRUE(allAre(events, SourceState::unavailable));
}

} // namespace
} // namespace tolvenmark
