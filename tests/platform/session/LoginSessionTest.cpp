/*
 * Tests LoginSession against a dbusmock logind on a private bus. The fixture adds session c7 for
 * one uid, changes its LockedHint and idle properties, and starts a LoginSession whose clock reads
 * the fixture's monotonic field; locked and unlocked signals are recorded in seen. The tests cover
 * following the lock hint without repeats, a lock present at start, finding the user's display
 * session when no id is given, idle time from logind's hints, and falling back to the
 * ScreenSaver's ActiveChanged when the session cannot be found.
 */
#include "platform/session/LoginSession.h"

#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::DBusMock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::PrivateBus;
using testing::waitUntil;

const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c7");
// The same uid is used to add the mock session and to build the LoginSession, so the two refer to
// one user.
constexpr uint uid = 4242;

class LoginSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        logind = bus.startLogind();
        ASSERT_NE(logind, nullptr) << qPrintable(bus.error());
    }

    void addSession() const {
        // The session id "c7" here is what gives sessionPath its last segment.
        const auto reply = logind->control(QStringLiteral("AddSession"), {QStringLiteral("c7"), QStringLiteral("seat0"),
                                                                          uid, QStringLiteral("ada"), true});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    void setLockedHint(bool locked) const {
        const auto reply = logind->call(sessionPath, sessionInterface, QStringLiteral("SetLockedHint"), {locked});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    void updateSession(const QVariantMap& properties) const {
        // UpdateProperties on the session path lets one test change IdleHint and
        // IdleSinceHintMonotonic together.
        const auto reply =
            logind->control(QStringLiteral("UpdateProperties"), {sessionInterface, properties}, sessionPath);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
    }

    std::unique_ptr<LoginSession> started(std::optional<QString> sessionId) {
        auto made = std::make_unique<LoginSession>(
            LoginSession::Sources{bus.connection(), bus.connection(), std::move(sessionId), uid,
                                  [this] { return monotonic; }, std::chrono::milliseconds(5000)});
        QObject::connect(made.get(), &LoginSession::locked, made.get(), [this] { seen << QStringLiteral("locked"); });
        QObject::connect(made.get(), &LoginSession::unlocked, made.get(),
                         [this] { seen << QStringLiteral("unlocked"); });
        made->start();
        // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(waitUntil([&] { return made->state() != SourceState::checking; }));
        return made;
    }

    PrivateBus bus;
    DBusMock* logind = nullptr;
    QStringList seen;
    // Seconds on the monotonic clock handed to LoginSession.
    double monotonic = 5000;
};

TEST_F(LoginSessionTest, FollowsTheLockedHintOfItsSession) {
    addSession();
    const auto session = started(QStringLiteral("c7"));
    ASSERT_EQ(session->state(), SourceState::available);
    EXPECT_EQ(session->sessionPath(), sessionPath);
    EXPECT_FALSE(session->isLocked());

    setLockedHint(true);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_TRUE(session->isLocked());
    // A repeated true must emit nothing: seen must end with exactly one "locked" and one
    // "unlocked".
    setLockedHint(true); // no change
    setLockedHint(false);
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("locked"), QStringLiteral("unlocked")));
    EXPECT_FALSE(session->isLocked());
}

TEST_F(LoginSessionTest, ALockFoundAtStartIsTheStateNotAChange) {
    addSession();
    setLockedHint(true);
    const auto session = started(QStringLiteral("c7"));
    EXPECT_TRUE(session->isLocked());
    // A lock already set when the session starts is reported by isLocked but emits no signal.
    EXPECT_THAT(seen, IsEmpty());
}

TEST_F(LoginSessionTest, WithoutASessionIdTheUsersDisplaySessionIsFollowed) {
    addSession();
    // The template's GetUser cannot build the path of a numeric uid.
    ASSERT_TRUE(logind->addMethod(QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetUser"),
                                  QStringLiteral("u"), QStringLiteral("o"),
                                  QStringLiteral("ret = '/org/freedesktop/login1/user/%d' % args[0]")));
    // User.Display is a (so) structure of session id and path, set through Properties.Set wrapped
    // in a variant.
    QDBusArgument display;
    display.beginStructure();
    display << QStringLiteral("c7") << QDBusObjectPath(sessionPath);
    display.endStructure();
    const auto reply = logind->call(QStringLiteral("/org/freedesktop/login1/user/%1").arg(uid),
                                    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                                    {QStringLiteral("org.freedesktop.login1.User"), QStringLiteral("Display"),
                                     QVariant::fromValue(QDBusVariant(QVariant::fromValue(display)))});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());

    const auto session = started(std::nullopt);
    ASSERT_EQ(session->state(), SourceState::available);
    EXPECT_EQ(session->sessionPath(), sessionPath);
}

TEST_F(LoginSessionTest, TellsTheIdleTimeByLogindsHint) {
    addSession();
    const auto session = started(QStringLiteral("c7"));
    EXPECT_EQ(session->idleSeconds(), 0.0);

    updateSession({{QStringLiteral("IdleHint"), true},
                   {QStringLiteral("IdleSinceHintMonotonic"), QVariant::fromValue(qulonglong(4400'000000ULL))}});
    ASSERT_TRUE(waitUntil([&] { return session->idleSeconds() != 0.0; }));
    EXPECT_EQ(session->idleSeconds(), 600.0);
    monotonic += 30;
    EXPECT_EQ(session->idleSeconds(), 630.0);

    updateSession({{QStringLiteral("IdleHint"), false}});
    // Clearing IdleHint brings the idle time back to zero.
    ASSERT_TRUE(waitUntil([&] { return session->idleSeconds() == 0.0; }));
}

TEST_F(LoginSessionTest, WithoutALogindSessionTheScreenSaverStandsInForTheLock) {
    const QString name = QStringLiteral("org.freedesktop.ScreenSaver");
    DBusMock* screenSaver = bus.startMock(name, QStringLiteral("/org/freedesktop/ScreenSaver"), name);
    ASSERT_NE(screenSaver, nullptr) << qPrintable(bus.error());
    ASSERT_TRUE(screenSaver->addMethod({}, QStringLiteral("GetActive"), {}, QStringLiteral("b"),
                                       QStringLiteral("ret = False")));

    const auto session = started(QStringLiteral("no-such-session"));
    // Session "no-such-session" is not in the mock, so the source is unavailable and there is no
    // idle time, yet the lock is still followed through the screen saver.
    EXPECT_EQ(session->state(), SourceState::unavailable);
    EXPECT_EQ(session->idleSeconds(), std::nullopt);
    // The change comes after the answer to the first question, as a real screen saver sends them; the mock's
    // answer is fixed, so a change that overtook it would be undone by it.
    ASSERT_TRUE(waitUntil([&] { return !screenSaver->calls(QStringLiteral("GetActive")).empty(); }));
    ASSERT_TRUE(screenSaver->emitSignal(name, QStringLiteral("ActiveChanged"), QStringLiteral("b"), {true}));
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_TRUE(session->isLocked());
    EXPECT_THAT(seen, ElementsAre(QStringLiteral("locked")));
}

} // namespace
} // namespace tolvenmark
