/*
 * Wraps the login item behind a table of functions: the XDG factory binds every operation to one
 * shared autostart entry, and LaunchAtLogin caches the status and refusal it reads through them.
 * The constructor reads both once; setEnabled and refresh read them again, and only a difference
 * from the cache emits statusChanged. Errors from the entry arrive as AutostartError and are
 * turned into their text, so the object only ever sees a QString.
 */
#include "settings/LaunchAtLogin.h"

#include "support/AppId.h"
#include "support/Log.h"
#include "support/Text.h"

#include <memory>

namespace tolvenmark {

LaunchAtLogin::Service LaunchAtLogin::Service::xdgAutostart() {
    return xdgAutostart(XdgAutostart(appId, "Tolvenmark", appComment));
}

LaunchAtLogin::Service LaunchAtLogin::Service::xdgAutostart(XdgAutostart entry) {
    // Shared so that every lambda below holds the same entry, which lives as long as any copy of
    // the Service.
    const auto autostart = std::make_shared<const XdgAutostart>(std::move(entry));
    const auto described = [](std::expected<void, AutostartError> result) -> std::expected<void, QString> {
        if (!result) {
            return std::unexpected(QString::fromStdString(result.error().text()));
        }
        return {};
    };
    return Service{
        [autostart] { return autostart->status(); },
        [autostart, described] { return described(autostart->registerEntry()); },
        [autostart, described] { return described(autostart->unregisterEntry()); },
        [autostart] { autostart->openFolder(); },
        [autostart]() -> std::optional<QString> {
            const auto refused = autostart->refusal();
            // Only an executable the desktop cannot launch earns words for the user; any other
            // refusal, or none, reports that this copy can open at login.
            if (!refused || refused->kind != AutostartError::Kind::executableNotLaunchable) {
                return std::nullopt;
            }
            //: Settings, under Open at login when Tolvenmark runs from a folder whose path holds a %
            return localized("LaunchAtLogin", "The desktop can’t start a program whose path holds “%”: move "
                                              "Tolvenmark to another folder to open it at login.");
        },
    };
}

LaunchAtLogin::LaunchAtLogin(Service service, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_status(m_service.status()), m_refusal(readRefusal()) {}

std::optional<QString> LaunchAtLogin::readRefusal() const {
    // A Service built without a refusal function counts as never refused.
    return m_service.refusal ? m_service.refusal() : std::nullopt;
}

bool LaunchAtLogin::canChange() const {
    return m_status != LoginItemStatus::requiresApproval && (!m_refusal || isEnabled());
}

void LaunchAtLogin::setEnabled(bool on) {
    const auto result = on ? m_service.registerItem() : m_service.unregisterItem();
    if (!result) {
        qCCritical(logLaunchAtLogin, "Couldn't turn launch at login %s: %s", on ? "on" : "off",
                   qUtf8Printable(result.error()));
    }
    // Read back even after a failure, so the cache follows whatever the desktop now holds.
    refresh();
    qCInfo(logLaunchAtLogin, "Launch at login: %s", qUtf8Printable(statusDescription()));
}

void LaunchAtLogin::refresh() {
    LoginItemStatus status = m_service.status();
    std::optional<QString> refusal = readRefusal();
    if (status == m_status && refusal == m_refusal) {
        return;
    }
    m_status = status;
    m_refusal = std::move(refusal);
    Q_EMIT statusChanged();
}

void LaunchAtLogin::openLoginItems() {
    m_service.openLoginItems();
}

QString LaunchAtLogin::description(LoginItemStatus status) {
    switch (status) {
    case LoginItemStatus::notRegistered:
        return QStringLiteral("not registered");
    case LoginItemStatus::enabled:
        return QStringLiteral("enabled");
    case LoginItemStatus::requiresApproval:
        return QStringLiteral("requires approval");
    case LoginItemStatus::notFound:
        return QStringLiteral("not found");
    }
    // Reached only for a value outside the four enumerators; its number goes to the log as is.
    return QStringLiteral("unknown (%1)").arg(static_cast<int>(status));
}

} // namespace tolvenmark
