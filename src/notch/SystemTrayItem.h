#pragma once

#include "notch/StatusItem.h"
#include "platform/desktop/TrayAvailability.h"
#include "platform/x11/X11TrayColors.h"

#include <QDBusConnection>
#include <memory>
#include <optional>
#include <string>

class QSystemTrayIcon;

namespace tolvenmark {

// The status item as the toolkit's tray icon. The tray it lives in is settled when this is made, so make it
// before anything else asks the toolkit about trays. The colours of an XEmbed tray are followed while the icon
// shows there, on a connection of their own to `x11Display`, the display the toolkit shows on.
class SystemTrayItem : public StatusItem {
    Q_OBJECT

public:
    SystemTrayItem(QDBusConnection sessionBus, std::optional<std::string> x11Display, QObject* parent = nullptr);
    // The session bus and the running desktop's display.
    SystemTrayItem();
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
    void followColours(bool shown);

    TrayAvailability m_availability;
    std::optional<std::string> m_x11Display;
    std::unique_ptr<X11TrayColors> m_colors; // only while the icon shows in an XEmbed tray
    std::unique_ptr<QSystemTrayIcon> m_icon;
};

} // namespace tolvenmark
