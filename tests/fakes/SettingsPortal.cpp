/*
 * Mocks the desktop portal's Settings interface on a private bus. startSettingsPortal must run
 * first: it starts the mock and adds a ReadAll method whose Python body returns the given
 * dictionary text. portalSettingChanged emits SettingChanged on that mock, and colorSchemeAnswer
 * builds a ReadAll answer to pass in.
 */
#include "fakes/SettingsPortal.h"

#include "fakes/DBusMock.h"
#include "fakes/PrivateBus.h"

namespace tolvenmark::testing {

namespace {
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
}

DBusMock* startSettingsPortal(PrivateBus& bus, const QString& readAllResult) {
    DBusMock* portal = bus.startMock(QStringLiteral("org.freedesktop.portal.Desktop"),
                                     QStringLiteral("/org/freedesktop/portal/desktop"), settingsInterface);
    // If ReadAll cannot be added, the mock is not handed out, so the caller sees null just as when
    // it failed to start.
    if (portal != nullptr &&
        !portal->addMethod({}, QStringLiteral("ReadAll"), QStringLiteral("as"), QStringLiteral("a{sa{sv}}"),
                           QStringLiteral("ret = ") + readAllResult)) {
        return nullptr;
    }
    return portal;
}

bool portalSettingChanged(const DBusMock& portal, const QString& space, const QString& key, const QVariant& value) {
    return portal.emitSignal(settingsInterface, QStringLiteral("SettingChanged"), QStringLiteral("ssv"),
                             {space, key, value});
}

QString colorSchemeAnswer(unsigned scheme) {
    // variant_level=1 wraps the number in a variant, matching the v in a{sa{sv}}; scheme 1 gives
    // dbus.UInt32(1, variant_level=1).
    return QStringLiteral("{'org.freedesktop.appearance': {'color-scheme': dbus.UInt32(%1, variant_level=1)}}")
        .arg(scheme);
}

} // namespace tolvenmark::testing
