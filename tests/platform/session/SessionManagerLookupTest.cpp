// Which desktop session manager a restart would go through: the names on the bus, what their owners offer,
// and a bus that cannot tell.
#include "fakes/LogCapture.h"
#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"
#include "platform/session/RebootRequests.h"
#include "platform/session/SessionManagerWatch.h"

#include <QObject>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::DBusMock;
using ::testing::ElementsAre;
using testing::PrivateBus;
using testing::waitUntil;

const QString gnomeName = QStringLiteral("org.gnome.SessionManager");

struct IntrospectionCase {
    const char* name;
    const char* xml;
    std::optional<QStringList> methods;
};

void PrintTo(const IntrospectionCase& row, std::ostream* out) {
    *out << row.name;
}

class IntrospectedMethodsTest : public ::testing::TestWithParam<IntrospectionCase> {};

TEST_P(IntrospectedMethodsTest, ListsTheMethodsOfTheInterfaceAskedFor) {
    EXPECT_EQ(introspectedMethods(QString::fromUtf8(GetParam().xml), gnomeName), GetParam().methods);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, IntrospectedMethodsTest,
    ::testing::Values(
        IntrospectionCase{
            "mate",
            R"(<!DOCTYPE node PUBLIC "-//freedesktop//DTD D-BUS Object Introspection 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd">
<node>
  <interface name="org.freedesktop.DBus.Introspectable"><method name="Introspect"><arg type="s" direction="out"/></method></interface>
  <interface name="org.gnome.SessionManager">
    <method name="Shutdown"/>
    <method name="Logout"><arg name="mode" type="u" direction="in"/></method>
    <method name="RequestReboot"/>
    <signal name="SessionOver"/>
  </interface>
  <node name="Inhibitor1"/>
</node>)",
            QStringList{QStringLiteral("Shutdown"), QStringLiteral("Logout"), QStringLiteral("RequestReboot")}},
        // A method of the same name on another interface is not the manager's.
        IntrospectionCase{"otherInterfaceOnly",
                          R"(<node><interface name="org.gnome.SessionManager.Client"><method name="Reboot"/>
</interface></node>)",
                          QStringList{}},
        IntrospectionCase{"empty", "", std::nullopt}, IntrospectionCase{"notXml", "Reboot RequestReboot", std::nullopt},
        IntrospectionCase{"cutShort", R"(<node><interface name="org.gnome.SessionManager"><method name="Reboot"/>)",
                          std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class SessionManagerLookupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error()); }

    // A manager that offers only `methods`, none of which takes an argument.
    DBusMock* startManager(const QString& busName, const QString& path, const QString& interface,
                           const QStringList& methods) {
        DBusMock* manager = bus.startMock(busName, path, interface);
        EXPECT_NE(manager, nullptr) << qPrintable(bus.error());
        for (const QString& method : methods) {
            if (manager != nullptr) {
                EXPECT_TRUE(manager->addMethod({}, method, {}, {}, {}));
            }
        }
        return manager;
    }
    DBusMock* startGnomeNamed(const QStringList& methods) {
        return startManager(gnomeName, QStringLiteral("/org/gnome/SessionManager"), gnomeName, methods);
    }
    DBusMock* startKde() {
        return startManager(QStringLiteral("org.kde.Shutdown"), QStringLiteral("/Shutdown"),
                            QStringLiteral("org.kde.Shutdown"), {QStringLiteral("logoutAndReboot")});
    }

    std::optional<SessionManagerLookup> lookUp() {
        std::optional<SessionManagerLookup> found;
        findSessionManager(bus.connection(), 5000, &context, [&](SessionManagerLookup answer) { found = answer; });
        EXPECT_TRUE(waitUntil([&] { return found.has_value(); }));
        return found;
    }

    PrivateBus bus;
    QObject context;
};

TEST_F(SessionManagerLookupTest, FindsTheFirstManagerThatOffersARestart) {
    // MATE's manager under GNOME's name; then GNOME's own, which RequestReboot beside Reboot does not hide.
    DBusMock* gnomeNamed = startGnomeNamed({QStringLiteral("Shutdown"), QStringLiteral("RequestReboot")});
    ASSERT_NE(gnomeNamed, nullptr);
    EXPECT_EQ(lookUp(), SessionManagerLookup(SessionManager::mate));
    ASSERT_TRUE(bus.stopMock(gnomeNamed));

    gnomeNamed = startGnomeNamed({QStringLiteral("RequestReboot"), QStringLiteral("Reboot")});
    ASSERT_NE(gnomeNamed, nullptr);
    EXPECT_EQ(lookUp(), SessionManagerLookup(SessionManager::gnome));
    ASSERT_TRUE(bus.stopMock(gnomeNamed));

    // A name held without a restart hides neither the next manager nor, without one, logind.
    ASSERT_NE(startGnomeNamed({QStringLiteral("Shutdown")}), nullptr);
    EXPECT_EQ(lookUp(), SessionManagerLookup(std::nullopt));
    ASSERT_NE(startKde(), nullptr);
    EXPECT_EQ(lookUp(), SessionManagerLookup(SessionManager::kde));
}

TEST_F(SessionManagerLookupTest, ABusThatCannotListItsNamesIsNoAnswerAndNoneWithoutABusIs) {
    ASSERT_NE(startGnomeNamed({QStringLiteral("Reboot")}), nullptr);
    ASSERT_TRUE(bus.denyBusMethods({QStringLiteral("ListNames")})) << qPrintable(bus.error());
    const auto found = lookUp();
    ASSERT_TRUE(found.has_value());
    ASSERT_FALSE(found->has_value());
    EXPECT_EQ(found->error().errorName, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));

    std::optional<SessionManagerLookup> withoutBus;
    findSessionManager(QDBusConnection(QStringLiteral("tolvenmark-no-bus")), 5000, &context,
                       [&](SessionManagerLookup answer) { withoutBus = answer; });
    ASSERT_TRUE(waitUntil([&] { return withoutBus.has_value(); }));
    EXPECT_EQ(*withoutBus, SessionManagerLookup(std::nullopt));
}

// The watch decides what the restart confirmation promises: a look that fails is tried again, and keeps what
// was known meanwhile rather than promise logind's restart.
TEST_F(SessionManagerLookupTest, TheWatchTriesAFailedLookAgainAndKeepsWhatItKnew) {
    testing::LogCapture log;
    ASSERT_NE(startGnomeNamed({QStringLiteral("Reboot")}), nullptr);
    ASSERT_TRUE(bus.denyBusMethods({QStringLiteral("ListNames")})) << qPrintable(bus.error());
    SessionManagerWatch watch(bus.connection());
    watch.start();
    // Its first look went out before this on the same connection, so it was refused.
    ASSERT_TRUE(bus.denyBusMethods({})) << qPrintable(bus.error());
    ASSERT_TRUE(waitUntil([&] { return watch.current() == SessionManager::gnome; }));

    // A manager comes while the bus cannot list its names: GNOME's stays.
    ASSERT_TRUE(bus.denyBusMethods({QStringLiteral("ListNames")})) << qPrintable(bus.error());
    ASSERT_NE(startKde(), nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return log.count(QStringLiteral("tolvenmark.restart"), QStringLiteral("Cannot tell")) > 0; }));
    EXPECT_EQ(watch.current(), SessionManager::gnome);
}

} // namespace
} // namespace tolvenmark
