#pragma once

#include "platform/desktop/LoginItemStatus.h"
#include "platform/desktop/XdgAutostart.h"

#include <QObject>
#include <QString>
#include <expected>
#include <functional>
#include <optional>

namespace tolvenmark {

// Whether the application opens when the user logs in. The desktop, not the application, stores that: this
// object only caches the login item's status for the windows that show it, and turns it on or off on request.
// Main thread only.
class LaunchAtLogin : public QObject {
    Q_OBJECT

public:
    // The operations through which the login item is reached. A failure carries its description.
    struct Service {
        std::function<LoginItemStatus()> status;
        std::function<std::expected<void, QString>()> registerItem;
        std::function<std::expected<void, QString>()> unregisterItem;
        std::function<void()> openLoginItems;
        // Why this copy cannot open at login at all, in words for the user; none when it can. Empty: it can.
        std::function<std::optional<QString>()> refusal;

        // Our XDG autostart entry, in this user's folders.
        static Service xdgAutostart();
        static Service xdgAutostart(XdgAutostart autostart);
    };

    // Reads the status once.
    explicit LaunchAtLogin(Service service = Service::xdgAutostart(), QObject* parent = nullptr);

    LoginItemStatus status() const { return m_status; }
    // Why the login item cannot be turned on here, for the user; read with the status.
    const std::optional<QString>& refusal() const { return m_refusal; }
    // Requires approval counts as off.
    bool isEnabled() const { return m_status == LoginItemStatus::enabled; }
    // Whether the user may switch it: not while the desktop keeps it off, and for a refused copy only off again,
    // since an entry it wrote before may be in force.
    bool canChange() const;
    // Turns the login item on or off. A failure is logged and goes no further; the status is read back either way.
    void setEnabled(bool on);
    // Reads the status and the refusal again, to see a change made outside the application.
    void refresh();
    void openLoginItems();
    QString statusDescription() const { return description(m_status); }

    // "not registered", "enabled", "requires approval", "not found", else "unknown (<n>)". Not localised: it is
    // for the log.
    static QString description(LoginItemStatus status);

Q_SIGNALS:
    // The status or the refusal changed.
    void statusChanged();

private:
    std::optional<QString> readRefusal() const;

    Service m_service;
    LoginItemStatus m_status;
    std::optional<QString> m_refusal;
};

} // namespace tolvenmark
