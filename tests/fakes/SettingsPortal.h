#pragma once

#include <QString>
#include <QVariant>

namespace tolvenmark::testing {

class DBusMock;
class PrivateBus;

// The desktop portal's settings on a private bus: ReadAll answers `readAllResult`, a Python dictionary of
// a{sa{sv}}. Null with bus.error() when the mock does not start.
DBusMock* startSettingsPortal(PrivateBus& bus, const QString& readAllResult);

// The portal announces that one of its settings changed. True once sent.
bool portalSettingChanged(const DBusMock& portal, const QString& space, const QString& key, const QVariant& value);

// The ReadAll answer of a desktop that states its colour scheme (0 none, 1 prefers dark, 2 prefers light).
QString colorSchemeAnswer(unsigned scheme);

} // namespace tolvenmark::testing
