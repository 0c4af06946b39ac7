#pragma once

#include "notch/StatusItem.h"
#include "platform/desktop/TrayAvailability.h"
#include "platform/x11/X11TrayColors.h"

#include <QDBusConnection>
#include <memory>

class QSystemTrayIcon;

namespace tolvenmark {

// The status item as the toolkit's tray icon. The tray it lives in is settled when this is made, so make it
// before anything else asks the toolkit about trays.
class SystemTrayItem : public StatusItem {
    Q_OBJECT

public:
    explicit SystemTrayItem(QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~SystemTrayItem() override;

    bool isAvailable() const override { return m_availability.isAvailable(); }
    void show() override;
    void hide() override;
    bool isShown() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setContextMenu(QMenu* menu) override;
    bool tellsGeometry() const override { return m_availability.kind() == TrayKind::xembed; }
    std::optional<QRect> geometry() const override;
    std::optional<QColor> trayForeground() const override;

    const TrayAvailability& availability() const { return m_availability; }

private:
    TrayAvailability m_availability;
    X11TrayColors m_colors;
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace tolvenmark
