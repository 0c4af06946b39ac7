#pragma once

#include "notch/Hello.h"

#include <QObject>
#include <QString>
#include <optional>

namespace tolvenmark {

class LaunchAtLogin;

// What one opening of the welcome window shows and lets the user choose: the place it speaks of, and the
// "Open at login" box, which is applied only when the window closes. Main thread only.
class WelcomeModel : public QObject {
    Q_OBJECT

public:
    // The box starts ticked on the first showing, as the login item stands on later ones, and unticked
    // while the desktop keeps the item switched off or cannot start this copy at login at all.
    WelcomeModel(WelcomePlace place, const LaunchAtLogin& launchAtLogin, bool isFirstShow, QObject* parent = nullptr);

    WelcomePlace place() const { return m_place; }
    bool opensAtLogin() const { return m_opensAtLogin; }
    // Notifies only on a change.
    void setOpensAtLogin(bool opens);
    // The desktop keeps the login item switched off: the window leaves it alone.
    bool isTurnedOffInSystemSettings() const { return m_isTurnedOff; }
    // Why the desktop cannot start this copy at login, as the settings say it; none when it can.
    const std::optional<QString>& refusal() const { return m_refusal; }
    // Whether the box may be changed, as the settings' toggle may.
    bool canChange() const { return m_canChange; }

Q_SIGNALS:
    void opensAtLoginChanged();

private:
    WelcomePlace m_place;
    bool m_isTurnedOff;
    std::optional<QString> m_refusal;
    bool m_canChange;
    bool m_opensAtLogin;
};

} // namespace tolvenmark
