#include "notch/SystemTrayItem.h"

#include "platform/x11/X11Environment.h"

#include <QSystemTrayIcon>

namespace tolvenmark {

namespace {

StatusItem::Click clickOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return StatusItem::Click::primary;
    case QSystemTrayIcon::Context:
        return StatusItem::Click::secondary;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
    return StatusItem::Click::other;
}

} // namespace

SystemTrayItem::SystemTrayItem()
    : SystemTrayItem(QDBusConnection::sessionBus(), desktopX11Display(X11Environment::current())) {}

SystemTrayItem::SystemTrayItem(QDBusConnection sessionBus, std::optional<std::string> x11Display, QObject* parent)
    : StatusItem(parent), m_availability(std::move(sessionBus)), m_x11Display(std::move(x11Display)) {
    // Our answer first, then the toolkit's own first query, which it keeps for good.
    m_availability.settleKind();
    QSystemTrayIcon::isSystemTrayAvailable();
    m_icon = std::make_unique<QSystemTrayIcon>();
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { Q_EMIT clicked(clickOf(reason)); });
    // The toolkit makes its own XEmbed icon from the same tray event, after our filter saw it: told in the next
    // task, the icon has a place by the time its owner asks where it is.
    connect(&m_availability, &TrayAvailability::availabilityChanged, this, &StatusItem::availabilityChanged,
            Qt::QueuedConnection);
    if (m_availability.kind() == TrayKind::xembed) {
        const X11TraySelection& tray = m_availability.xembed();
        connect(&tray, &X11TraySelection::ownerChanged, this, [this, &tray] {
            if (m_colors) {
                m_colors->follow(tray.owner());
            }
        });
    }
}

SystemTrayItem::~SystemTrayItem() = default;

void SystemTrayItem::show() {
    m_icon->show();
    followColours(true);
}

void SystemTrayItem::hide() {
    m_icon->hide();
    followColours(false);
}

void SystemTrayItem::followColours(bool shown) {
    // A status-notifier host draws the icon in colours of its own, and a hidden icon is drawn by nobody: neither
    // needs an X connection.
    const bool follow = shown && m_availability.kind() == TrayKind::xembed;
    if (follow == (m_colors != nullptr)) {
        return;
    }
    const bool hadForeground = trayForeground().has_value();
    if (!follow) {
        m_colors.reset();
        if (hadForeground) {
            Q_EMIT trayForegroundChanged();
        }
        return;
    }
    m_colors = std::make_unique<X11TrayColors>(m_x11Display);
    connect(m_colors.get(), &X11TrayColors::foregroundChanged, this, &StatusItem::trayForegroundChanged);
    m_colors->follow(m_availability.xembed().owner());
}

bool SystemTrayItem::isShown() const {
    return m_icon->isVisible();
}

void SystemTrayItem::setIcon(const QIcon& icon) {
    m_icon->setIcon(icon);
}

void SystemTrayItem::setToolTip(const QString& text) {
    m_icon->setToolTip(text);
}

void SystemTrayItem::setContextMenu(QMenu* menu) {
    m_icon->setContextMenu(menu);
}

std::optional<QColor> SystemTrayItem::trayForeground() const {
    return m_colors ? m_colors->foreground() : std::nullopt;
}

std::optional<QRect> SystemTrayItem::geometry() const {
    const QRect rect = m_icon->geometry();
    if (rect.isEmpty()) {
        return std::nullopt;
    }
    return rect;
}

} // namespace tolvenmark
