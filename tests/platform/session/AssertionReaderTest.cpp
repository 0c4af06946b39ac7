/*
 * Tests readAssertionsByProcess, which gathers power assertions from logind's inhibitor locks and
 * from the session manager's idle inhibitors and groups them by holder pid. Mocks of both services
 * run on a private bus, and a fake /proc tree supplies the holder's command name. The tests cover
 * which locks and inhibitors are kept, the name used when the holder is gone, an empty result when
 * neither service runs, and a reader deadline that holds when logind stops answering.
 */
#include "platform/session/AssertionReader.h"

#include "fakes/FakeProcTree.h"
#include "fakes/PrivateBus.h"
#include "fakes/SessionManagerMock.h"
#include "fakes/TextPrinter.h"
#include "fakes/WaitUntil.h"

#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <atomic>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace tolvenmark {

// Declared in the namespace of PowerAssertion, so gtest finds it by argument-dependent lookup when
// printing failures.
void PrintTo(const PowerAssertion& a, std::ostream* out);

namespace {

using testing::DBusMock;
using ::testing::ElementsAre;
using testing::FakeProcTree;
using ::testing::IsEmpty;
using ::testing::Pair;
using testing::PrivateBus;
using testing::waitUntil;

// The pid dbusmock's logind gives every lock.
constexpr pid_t mockedHolder = 123456;

// The kind every expected assertion in these tests carries, whether it comes from a logind lock or
// a session inhibitor.
const QString display = QString::fromUtf16(PowerAssertion::preventDisplaySleep);

class AssertionReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error()); }

    AssertionSources sources() const {
        // The same private connection fills both bus slots; the 250 ms deadline is what the
        // stalled-logind test measures against.
        return AssertionSources{bus.connection(), bus.connection(), tree.root(), std::chrono::milliseconds(250)};
    }

    // Takes a lock from the mock; it lasts while the test holds the descriptor.
    void inhibit(DBusMock& logind, const char* what, const char* why, const char* mode) {
        const QDBusMessage reply = logind.call(
            logind.mainPath(), QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"),
            {QString::fromUtf8(what), QStringLiteral("Videos"), QString::fromUtf8(why), QString::fromUtf8(mode)});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
        // The first reply argument is the lock's descriptor; keeping it in locks holds the lock
        // until the fixture is destroyed.
        locks.push_back(reply.arguments().value(0).value<QDBusUnixFileDescriptor>());
    }

    PrivateBus bus;
    FakeProcTree tree;
    std::vector<QDBusUnixFileDescriptor> locks;
};

// Only the idle lock in block mode shows up; the sleep lock in delay mode is left out. Its name
// comes from the holder's comm "totem", and once the holder leaves the tree, from the lock's "who"
// argument, "Videos".
TEST_F(AssertionReaderTest, ReadsLogindsBlockLocksWithTheHoldersCommandName) {
    DBusMock* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    tree.add({.pid = mockedHolder, .comm = "totem"});
    inhibit(*logind, "idle", "Playing a film", "block");
    inhibit(*logind, "sleep", "Take the last reading", "delay");

    EXPECT_THAT(readAssertionsByProcess(sources()),
                ElementsAre(Pair(mockedHolder, ElementsAre(PowerAssertion{display, QStringLiteral("Playing a film"),
                                                                          std::nullopt, QStringLiteral("totem")}))));

    tree.remove(mockedHolder);
    EXPECT_THAT(readAssertionsByProcess(sources()),
                ElementsAre(Pair(mockedHolder, ElementsAre(PowerAssertion{display, QStringLiteral("Playing a film"),
                                                                          std::nullopt, QStringLiteral("Videos")}))));
}

TEST_F(AssertionReaderTest, AddsTheSessionsIdleInhibitors) {
    DBusMock* session = testing::startSessionManager(bus);
    ASSERT_NE(session, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(
        testing::addSessionInhibitor(*session, QStringLiteral("org.gnome.Totem"), QStringLiteral("Playing a film"), 8));
    ASSERT_TRUE(
        testing::addSessionInhibitor(*session, QStringLiteral("firefox"), QStringLiteral("Download in progress"), 4));

    // No logind on this bus: the session's list stands alone.
    EXPECT_THAT(readAssertionsByProcess(sources()),
                ElementsAre(Pair(0, ElementsAre(PowerAssertion{display, QStringLiteral("Playing a film"), std::nullopt,
                                                               QStringLiteral("org.gnome.Totem")}))));
}

TEST_F(AssertionReaderTest, GivesNothingWithoutEitherService) {
    EXPECT_THAT(readAssertionsByProcess(sources()), IsEmpty());
}

TEST_F(AssertionReaderTest, GivesNothingWithinItsDeadlineWhenLogindNeverAnswers) {
    DBusMock* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    inhibit(*logind, "idle", "Playing a film", "block");
    const auto pid = static_cast<pid_t>(logind->process().processId());
    // SIGSTOP freezes the mock logind, so its lock is held but no call to it is ever answered.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    // The reader runs on its own thread so the wait below can give up; read starts non-empty, so
    // IsEmpty proves the call returned and overwrote it.
    std::atomic<bool> done{false};
    AssertionsByProcess read{{1, {}}};
    std::thread reader([&, sources = sources()] {
        read = readAssertionsByProcess(sources);
        done = true;
    });
    // Far below the bus's own default of 25 s, far above the reader's 250 ms.
    const bool returned = waitUntil([&] { return done.load(); }, std::chrono::milliseconds(5000));
    reader.join();
    ::kill(pid, SIGCONT);
    EXPECT_TRUE(returned);
    EXPECT_THAT(read, IsEmpty());
}

} // namespace
} // namespace tolvenmark
