/*
 * Tests the readers TonightWatcher builds for the real machine, and its helper that runs the
 * restart checklist off the main thread. Idle time is checked against a fake logind on a private
 * D-Bus and against a virtual X display. The checklist helper is checked for the threads it reads
 * and answers on, and for not tying up the global thread pool.
 */
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"
#include "fakes/XvfbDisplay.h"
#include "platform/session/LoginSession.h"
#include "platform/session/SessionEvents.h"
#include "platform/x11/X11IdleTime.h"
#include "platform/x11/X11Session.h"
#include "reminders/TonightWatcher.h"

#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <future>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::PrivateBus;
using testing::waitUntil;

// The checklist reader passed where no blocker matters: it returns an empty RestartBlockers.
RestartBlockers nothingRuns() {
    return {};
}

// The machine's readers: idle from the X server, else from logind's idle hint, else never "just typed".
TEST(TonightReadersTest, IdleComesFromTheXServerElseFromLogindsHint) {
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    auto* logind = bus.startLogind();
    ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    // Adds session c1 on seat0 for uid 1000 and keeps the object path logind answers with.
    const QString path = logind
                             ->control(QStringLiteral("AddSession"), {QStringLiteral("c1"), QStringLiteral("seat0"),
                                                                      1000U, QStringLiteral("ada"), true})
                             .arguments()
                             .value(0)
                             .toString();
    ASSERT_FALSE(path.isEmpty());
    // IdleSinceHintMonotonic is in microseconds, so the hint says the session has been idle since
    // 4400 s on the monotonic clock.
    ASSERT_EQ(logind
                  ->control(QStringLiteral("UpdateProperties"),
                            {QStringLiteral("org.freedesktop.login1.Session"),
                             QVariantMap{{QStringLiteral("IdleHint"), true},
                                         {QStringLiteral("IdleSinceHintMonotonic"),
                                          QVariant::fromValue(qulonglong(4400'000000ULL))}}},
                            path)
                  .type(),
              QDBusMessage::ReplyMessage);
    // The session's monotonic clock reads 5000 s, so the hint gives 5000 − 4400 = 600 s idle.
    LoginSession session(LoginSession::Sources{bus.connection(), bus.connection(), QStringLiteral("c1"), 1000,
                                               [] { return 5000.0; }, std::chrono::milliseconds(5000)});
    SessionEvents wake(bus.connection(), bus.connection());
    session.start();
    ASSERT_TRUE(waitUntil([&] { return session.idleSeconds().has_value(); }));

    // An X session with no display name gives no X idle, so idle falls back to the logind hint.
    const auto noDisplay = TonightWatcher::systemReaders(
        session, wake, X11IdleTime(std::make_shared<X11Session>(std::nullopt)), nothingRuns);
    EXPECT_EQ(noDisplay.idle(), 600.0);
    EXPECT_FALSE(noDisplay.isLocked());

    testing::XvfbDisplay xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << "Xvfb is not available";
    const auto onX11 = TonightWatcher::systemReaders(
        session, wake, X11IdleTime(std::make_shared<X11Session>(xvfb.name()), std::chrono::milliseconds(5000)),
        nothingRuns);
    // The X server's idle is taken over the hint: a display just started reports less than 600 s.
    EXPECT_LT(onX11.idle(), 600.0);

    // A bus name with no connection and no session ID, so logind cannot be asked.
    LoginSession unknown(LoginSession::Sources{QDBusConnection(QStringLiteral("tonight-no-bus")),
                                               QDBusConnection(QStringLiteral("tonight-no-bus")), std::nullopt, 0,
                                               [] { return 5000.0; }, std::chrono::milliseconds(250)});
    const auto nothing = TonightWatcher::systemReaders(
        unknown, wake, X11IdleTime(std::make_shared<X11Session>(std::nullopt)), nothingRuns);
    // Infinite rather than zero, so the user never looks present.
    EXPECT_EQ(nothing.idle(), INFINITY);
}

TEST(TonightReadersTest, TheChecklistIsReadOffTheMainThreadAndAnsweredOnIt) {
    QObject context;
    std::atomic<bool> readOnMain = true;
    // Records whether the read ran on the context's thread, here the main one.
    const auto read = TonightWatcher::offMain([&] {
        readOnMain = QThread::currentThread() == context.thread();
        return RestartBlockers{.downloadInProgress = true};
    });
    std::optional<RestartBlockers> answered;
    bool answeredOnMain = false;
    // The answer must come back on the context's thread, where answered is then read.
    read(&context, [&](RestartBlockers blockers) {
        answered = blockers;
        answeredOnMain = QThread::currentThread() == context.thread();
    });
    ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }));
    EXPECT_FALSE(readOnMain);
    EXPECT_TRUE(answeredOnMain);
    EXPECT_EQ(answered, RestartBlockers{.downloadInProgress = true});
}

// A read that stalls holds up the watcher's own deadline only: quitting, which waits for the global thread
// pool, does not wait for it, and a late answer still clears the way for the next read.
TEST(TonightReadersTest, AStalledChecklistReadHoldsNoThreadQuittingWaitsFor) {
    QObject context;
    std::promise<void> release;
    auto released = release.get_future().share();
    // The read blocks on the shared future until the test sets release.
    const auto read = TonightWatcher::offMain([released] {
        released.wait();
        return RestartBlockers{.backupRunning = true};
    });
    std::optional<RestartBlockers> answered;
    read(&context, [&](RestartBlockers blockers) { answered = blockers; });
    // A wait of zero returns true only if the global pool is idle, so the blocked read is not
    // running on it.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(0));
    EXPECT_FALSE(answered.has_value());
    release.set_value();
    // Once released, the late answer is still delivered.
    ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(answered, RestartBlockers{.backupRunning = true});
}

} // namespace
} // namespace tolvenmark
