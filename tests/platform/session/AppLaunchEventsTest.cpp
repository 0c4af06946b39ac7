/*
 * Tests AppLaunchEvents, which watches a systemd user manager on D-Bus and reports units that are
 * app launches. A parameterised suite checks isAppLaunchUnit against unit names. The fixture
 * starts a dbusmock manager on a private bus, optionally with a scripted Subscribe, and emits
 * UnitNew signals from it. The tests check that start() subscribes once, that only matching units
 * reach appLaunched in the order sent, and how each Subscribe outcome, or a missing manager, sets
 * the source state.
 */
#include "platform/session/AppLaunchEvents.h"

#include "fakes/PrivateBus.h"
#include "fakes/WaitUntil.h"

#include <QDBusObjectPath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using testing::DBusMock;
using ::testing::ElementsAre;
using testing::PrivateBus;
using testing::waitUntil;

struct UnitRow {
    const char* name;
    const char16_t* unit;
    bool isLaunch;
    // Prints only the row's label, so gtest names a failing row by it instead of dumping its
    // bytes.
    friend void PrintTo(const UnitRow& row, std::ostream* out) { *out << row.name; }
};

class AppLaunchUnitRule : public ::testing::TestWithParam<UnitRow> {};

TEST_P(AppLaunchUnitRule, TellsAppUnitsFromTheRest) {
    EXPECT_EQ(isAppLaunchUnit(QStringView(GetParam().unit)), GetParam().isLaunch);
}

// Per these rows, an "app-" name with something after the prefix, ending in .scope or .service, is
// a launch, as is a template service with an instance after "@". Slices, timers, "app-.scope",
// "app-foo@.service", other prefixes, an upper-case "App-" and the empty name are not.
INSTANTIATE_TEST_SUITE_P(
    Rows, AppLaunchUnitRule,
    ::testing::Values(UnitRow{"LaunchedScope", u"app-gnome-org.gnome.Terminal-4242.scope", true},
                      UnitRow{"LaunchedService", u"app-org.kde.konsole@0c1f2a.service", true},
                      UnitRow{"AutostartedService", u"app-nextcloud@autostart.service", true},
                      UnitRow{"EscapedName", u"app-flatpak-org.mozilla.firefox-7731.scope", true},
                      UnitRow{"AppSlice", u"app.slice", false},
                      UnitRow{"LauncherSlice", u"app-gnome\\x2dsession\\x2dmanager.slice", false},
                      UnitRow{"NothingAfterPrefix", u"app-.scope", false},
                      UnitRow{"TemplateWithoutInstance", u"app-foo@.service", false},
                      UnitRow{"LoginSession", u"session-2.scope", false},
                      UnitRow{"DBusActivated", u"dbus-:1.2-org.freedesktop.Notifications@0.service", false},
                      UnitRow{"PlainService", u"xdg-desktop-portal.service", false},
                      UnitRow{"CaseMatters", u"App-foo.scope", false}, UnitRow{"TimerOfAnApp", u"app-foo.timer", false},
                      UnitRow{"Empty", u"", false}),
    [](const ::testing::TestParamInfo<UnitRow>& info) { return std::string(info.param.name); });

const QString managerName = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");

class AppLaunchEventsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error()); }

    // A user manager whose Subscribe runs `subscribeCode` (Python; empty for a plain success).
    void startManager(const std::optional<QString>& subscribeCode) {
        manager = bus.startMock(managerName, managerPath, managerInterface);
        ASSERT_NE(manager, nullptr) << qPrintable(bus.error());
        if (subscribeCode) {
            ASSERT_TRUE(manager->addMethod({}, QStringLiteral("Subscribe"), {}, {}, *subscribeCode));
        }
    }

    // Builds the unit's object path by turning each character that is not a letter or digit into
    // '_', e.g. "app.slice" becomes ".../unit/app_slice", then emits UnitNew with the name and
    // path ("so").
    void unitNew(const QString& unit) const {
        QString path = managerPath + QStringLiteral("/unit/");
        for (const QChar c : unit) {
            path += c.isLetterOrNumber() ? c : QChar(u'_');
        }
        ASSERT_TRUE(manager->emitSignal(managerInterface, QStringLiteral("UnitNew"), QStringLiteral("so"),
                                        {unit, QVariant::fromValue(QDBusObjectPath(path))}));
    }

    PrivateBus bus;
    DBusMock* manager = nullptr;
    // Declared after bus, so it is built from an already running connection.
    AppLaunchEvents events{bus.connection()};
};

TEST_F(AppLaunchEventsTest, SubscribesAndReportsOnlyNewAppUnits) {
    ASSERT_NO_FATAL_FAILURE(startManager(QString()));
    QStringList launched;
    QObject::connect(&events, &AppLaunchEvents::appLaunched, &events, [&](const QString& unit) { launched << unit; });
    events.start();
    ASSERT_TRUE(waitUntil([&] { return events.state() == SourceState::available; }));
    // Subscribe must have been called exactly once by the time the source is available.
    EXPECT_EQ(manager->callCount(QStringLiteral("Subscribe")), 1);

    // Of these four units only the scope and the konsole service pass the rule; waiting for
    // exactly two and matching them in order also shows that emission order is kept.
    unitNew(QStringLiteral("session-2.scope"));
    unitNew(QStringLiteral("app-gnome-org.gnome.Terminal-4242.scope"));
    unitNew(QStringLiteral("app.slice"));
    unitNew(QStringLiteral("app-org.kde.konsole@0c1f2a.service"));
    ASSERT_TRUE(waitUntil([&] { return launched.size() == 2; }));
    EXPECT_THAT(launched, ElementsAre(QStringLiteral("app-gnome-org.gnome.Terminal-4242.scope"),
                                      QStringLiteral("app-org.kde.konsole@0c1f2a.service")));
}

struct SubscribeRow {
    const char* name;
    std::optional<QString> subscribeCode; // absent: the manager has no Subscribe at all
    SourceState expected;
    friend void PrintTo(const SubscribeRow& row, std::ostream* out) { *out << row.name; }
};

class AppLaunchSubscription : public AppLaunchEventsTest, public ::testing::WithParamInterface<SubscribeRow> {};

TEST_P(AppLaunchSubscription, IsAvailableOnlyWhenSubscribed) {
    ASSERT_NO_FATAL_FAILURE(startManager(GetParam().subscribeCode));
    events.start();
    // Waits only for the state to leave checking, so each row's final state is read as soon as it
    // settles.
    ASSERT_TRUE(waitUntil([&] { return events.state() != SourceState::checking; }));
    EXPECT_EQ(events.state(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AppLaunchSubscription,
    ::testing::Values(SubscribeRow{"Granted", QString(), SourceState::available},
                      SubscribeRow{
                          "AlreadySubscribed",
                          QStringLiteral("raise dbus.exceptions.DBusException('Client is already subscribed.', "
                                         "name='org.freedesktop.systemd1.AlreadySubscribed')"),
                          SourceState::available},
                      SubscribeRow{"Refused",
                                   QStringLiteral("raise dbus.exceptions.DBusException('No.', "
                                                  "name='org.freedesktop.DBus.Error.AccessDenied')"),
                                   SourceState::unavailable},
                      SubscribeRow{"NoSubscribeMethod", std::nullopt, SourceState::unavailable}),
    [](const ::testing::TestParamInfo<SubscribeRow>& info) { return std::string(info.param.name); });

// No manager is started here. The state is still checking right after start() and only later turns
// unavailable, so start() returns before the check completes.
TEST_F(AppLaunchEventsTest, NoUserManagerIsUnavailableWithoutWaiting) {
    events.start();
    EXPECT_EQ(events.state(), SourceState::checking);
    EXPECT_TRUE(waitUntil([&] { return events.state() == SourceState::unavailable; }));
}

} // namespace
} // namespace tolvenmark
