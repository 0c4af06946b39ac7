/*
 * Checks how desktop accessibility preferences are read. A table drives the pure
 * AccessibilitySettings::from mapping with portal setting snapshots. The fixture then runs an
 * AccessibilityPrefs object against a mocked settings portal on a private bus. Each live test
 * starts the portal, calls start() and polls hasAnswer() before reading any setting. Later updates
 * arrive as change emissions from the mock, and a counter on the changed signal shows that each
 * effective update notifies once and that unrelated namespaces notify nothing.
 */
#include "platform/desktop/AccessibilityPrefs.h"

#include "fakes/PrivateBus.h"
#include "fakes/SettingsPortal.h"
#include "fakes/WaitUntil.h"

#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {
namespace {

using testing::DBusMock;
using testing::PrivateBus;
using testing::waitUntil;

// These are the namespaces the mapping reads. A freedesktop appearance key decides whenever it is
// present, and the GNOME and KDE keys count only where it is absent.
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

// One table row holds a portal snapshot keyed by namespace and key, and the settings expected from
// it as contrast, reduced motion and colour scheme, in that order.
struct SettingsCase {
    const char* name;
    PortalSettings settings;
    AccessibilitySettings expected;
    // Makes gtest print only the row's name for a failing row, instead of a byte dump of the whole
    // struct.
    friend void PrintTo(const SettingsCase& row, std::ostream* out) { *out << row.name; }
};

class FromPortal : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(FromPortal, PrefersTheFreedesktopKeysThenTheDesktopsOwn) {
    EXPECT_EQ(AccessibilitySettings::from(GetParam().settings), GetParam().expected);
}

// Value 0 counts as no preference. Freedesktop 1 turns contrast and motion on and picks dark,
// while 2 picks light. A freedesktop 0 still beats GNOME's true. GNOME high-contrast true and
// enable-animations false turn both on. A KDE AnimationDurationFactor of 0, even given as text,
// reduces motion, but 0.5 does not. A value of the wrong type counts as absent, such as contrast
// given as the text "1".
INSTANTIATE_TEST_SUITE_P(
    Rows, FromPortal,
    ::testing::Values(
        SettingsCase{"NothingIsOff", {}, {false, false, std::nullopt}},
        SettingsCase{"FreedesktopKeys",
                     {{appearance,
                       {{QStringLiteral("contrast"), 1u},
                        {QStringLiteral("reduced-motion"), 1u},
                        {QStringLiteral("color-scheme"), 1u}}}},
                     {true, true, ColorScheme::dark}},
        SettingsCase{"NoPreferenceIsOff",
                     {{appearance,
                       {{QStringLiteral("contrast"), 0u},
                        {QStringLiteral("reduced-motion"), 0u},
                        {QStringLiteral("color-scheme"), 0u}}}},
                     {false, false, std::nullopt}},
        SettingsCase{
            "LightScheme", {{appearance, {{QStringLiteral("color-scheme"), 2u}}}}, {false, false, ColorScheme::light}},
        SettingsCase{"FreedesktopWinsOverGnome",
                     {{appearance, {{QStringLiteral("contrast"), 0u}, {QStringLiteral("reduced-motion"), 0u}}},
                      {gnomeAccessibility, {{QStringLiteral("high-contrast"), true}}},
                      {gnomeInterface, {{QStringLiteral("enable-animations"), false}}}},
                     {false, false, std::nullopt}},
        SettingsCase{"GnomeKeys",
                     {{gnomeAccessibility, {{QStringLiteral("high-contrast"), true}}},
                      {gnomeInterface, {{QStringLiteral("enable-animations"), false}}}},
                     {true, true, std::nullopt}},
        SettingsCase{"GnomeAnimationsOn",
                     {{gnomeInterface, {{QStringLiteral("enable-animations"), true}}}},
                     {false, false, std::nullopt}},
        SettingsCase{"KdeFactorZeroAsText",
                     {{kdeGlobals, {{QStringLiteral("AnimationDurationFactor"), QStringLiteral("0")}}}},
                     {false, true, std::nullopt}},
        SettingsCase{"KdeFactorSlowed",
                     {{kdeGlobals, {{QStringLiteral("AnimationDurationFactor"), 0.5}}}},
                     {false, false, std::nullopt}},
        SettingsCase{"WrongTypesAreAbsent",
                     {{appearance, {{QStringLiteral("contrast"), QStringLiteral("1")}}},
                      {gnomeInterface, {{QStringLiteral("enable-animations"), 0u}}},
                      {kdeGlobals, {{QStringLiteral("AnimationDurationFactor"), QStringLiteral("fast")}}}},
                     {false, false, std::nullopt}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// Members are built in declaration order, so the bus exists before prefs takes its connection. The
// portal pointer stays null until startPortal succeeds.
class AccessibilityPrefsTest : public ::testing::Test {
protected:
    // A portal whose ReadAll answers the given Python dictionary.
    void startPortal(const QString& readAllResult) {
        // An ASSERT inside a void helper only leaves the helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
        portal = startSettingsPortal(bus, readAllResult);
        ASSERT_NE(portal, nullptr) << qPrintable(bus.error());
    }

    // Dereferences the portal pointer, so startPortal must have succeeded before this is called.
    void settingChanged(const QString& space, const QString& key, const QVariant& value) const {
        ASSERT_TRUE(portalSettingChanged(*portal, space, key, value));
    }

    PrivateBus bus;
    DBusMock* portal = nullptr;
    AccessibilityPrefs prefs{bus.connection()};
};

TEST_F(AccessibilityPrefsTest, ReadsThePortalAndFollowsItsChanges) {
    // variant_level=1 makes dbus-python wrap each value in a variant. Only the colour scheme comes
    // from freedesktop here, so contrast and motion are decided by the GNOME keys.
    ASSERT_NO_FATAL_FAILURE(startPortal(QStringLiteral(
        "{'org.freedesktop.appearance': {'color-scheme': dbus.UInt32(1, variant_level=1)},"
        " 'org.gnome.desktop.interface': {'enable-animations': dbus.Boolean(False, variant_level=1)},"
        " 'org.gnome.desktop.a11y.interface': {'high-contrast': dbus.Boolean(True, variant_level=1)}}")));
    // Settings are read only after hasAnswer() turns true, which is why the test polls for it
    // before checking values.
    prefs.start();
    ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswer(); }));
    EXPECT_TRUE(prefs.increasesContrast());
    EXPECT_TRUE(prefs.reducesMotion());
    EXPECT_EQ(prefs.colorScheme(), ColorScheme::dark);

    int changes = 0;
    // Connected after the first answer, so the count covers only the three emissions below.
    QObject::connect(&prefs, &AccessibilityPrefs::changed, &prefs, [&changes] { ++changes; });
    // A freedesktop contrast of 0 now outranks GNOME's high-contrast true, so contrast turns off.
    settingChanged(appearance, QStringLiteral("contrast"), 0u);
    ASSERT_TRUE(waitUntil([&] { return !prefs.increasesContrast(); }));
    // No freedesktop reduced-motion key exists, so the GNOME key alone decides motion.
    settingChanged(gnomeInterface, QStringLiteral("enable-animations"), true);
    ASSERT_TRUE(waitUntil([&] { return !prefs.reducesMotion(); }));
    settingChanged(appearance, QStringLiteral("color-scheme"), 2u);
    ASSERT_TRUE(waitUntil([&] { return prefs.colorScheme() == ColorScheme::light; }));
    // Each of the three effective changes emits changed exactly once.
    EXPECT_EQ(changes, 3);
}

TEST_F(AccessibilityPrefsTest, ANamespaceItDoesNotReadChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(startPortal(QStringLiteral("{}")));
    prefs.start();
    ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswer(); }));
    int changes = 0;
    QObject::connect(&prefs, &AccessibilityPrefs::changed, &prefs, [&changes] { ++changes; });
    // This namespace is not one the prefs read, so only the second emission should raise the
    // count, giving 1.
    settingChanged(QStringLiteral("org.example.other"), QStringLiteral("reduced-motion"), 1u);
    settingChanged(appearance, QStringLiteral("reduced-motion"), 1u);
    ASSERT_TRUE(waitUntil([&] { return prefs.reducesMotion(); }));
    EXPECT_EQ(changes, 1);
}

// No portal is running here, yet hasAnswer() must still turn true within two seconds, leaving the
// defaults.
TEST_F(AccessibilityPrefsTest, AnEmptyBusLeavesEverythingOffWithinTheTimeout) {
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    prefs.start();
    ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswer(); }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(prefs.settings(), AccessibilitySettings{});
}

TEST_F(AccessibilityPrefsTest, APortalThatNeverAnswersLeavesEverythingOff) {
    // The method only returns after far longer than the call may wait.
    ASSERT_NO_FATAL_FAILURE(startPortal(QStringLiteral("(__import__('time').sleep(5), {})[1]")));
    prefs.start();
    // Two seconds is well under the mock's five-second sleep, so the answer can only come from the
    // call giving up, which leaves every setting off.
    ASSERT_TRUE(waitUntil([&] { return prefs.hasAnswer(); }, std::chrono::milliseconds(2000)));
    EXPECT_EQ(prefs.settings(), AccessibilitySettings{});
}

} // namespace
} // namespace tolvenmark
