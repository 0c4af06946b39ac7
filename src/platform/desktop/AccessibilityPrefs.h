#pragma once

#include "platform/desktop/AccessibilitySettings.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>

class QDBusPendingCallWatcher;

namespace tolvenmark {

// The desktop's contrast, motion and colour-scheme settings, read from the Settings portal
// (org.freedesktop.portal.Settings: ReadAll, then SettingChanged). Until the portal answers, and on a
// desktop without one, everything is off: no call waits longer than 250 ms, and a portal that appears later
// is read then.
//
//   AccessibilityPrefs prefs(QDBusConnection::sessionBus());
//   prefs.start();
//   connect(&prefs, &AccessibilityPrefs::changed, ...);
class AccessibilityPrefs : public QObject {
    Q_OBJECT

public:
    explicit AccessibilityPrefs(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~AccessibilityPrefs() override;

    // Subscribes and asks for the current values; once, later calls do nothing.
    void start();

    const AccessibilitySettings& settings() const { return m_settings; }
    bool increasesContrast() const { return m_settings.increasesContrast; }
    bool reducesMotion() const { return m_settings.reducesMotion; }
    // Linux has no such setting.
    bool reducesTransparency() const { return false; }
    std::optional<ColorScheme> colorScheme() const { return m_settings.colorScheme; }

    // True once the portal answered (with values or an error), so that a waiting caller may go on.
    bool hasAnswer() const { return m_hasAnswer; }

Q_SIGNALS:
    void changed();
    void answered();

private Q_SLOTS:
    void onSettingChanged(const QString& space, const QString& key, const QDBusVariant& value);

private:
    void readAll();
    void onReadAllReply(QDBusPendingCallWatcher* watcher);
    void onOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void apply();
    void markAnswered();

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    PortalSettings m_values;
    AccessibilitySettings m_settings;
    bool m_started = false;
    bool m_hasAnswer = false;
};

} // namespace tolvenmark
